#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

#include <vector>

namespace nopalia::bench {

// How large a shop to make. The defaults are the large shop the benchmarks
// measure; tests pass tiny figures.
struct ShopScale
{
    qint64 products = 1'000'000;
    int families = 500;
    int suppliers = 50;
    int customers = 5'000;
    qint64 sales = 2'000'000;
    qint64 lines = 5'000'000; // at least one per sale
    int users = 8;
    int days = 365;
    // Every n-th sale is sold on credit; every other credit is paid later.
    int creditEvery = 20;
    QDate lastDay = QDate::currentDate();
    // Only the rows of the last (uncut) shift of each user, with the same
    // numbers they have in the full history: the small side of the cut
    // comparison.
    bool uncutOnly = false;

    qint64 credits() const { return sales / creditEvery; }
};

// One line of a generated sale.
struct SaleLine
{
    qint64 id;
    qint64 product;
    double quantity;
    core::Money priceWithoutTax;
    core::Money price;
    core::Money tax;
    core::Money subtotal;
    double taxRate;
};

// One generated sale and what it says about time, cashier and payment.
struct Sale
{
    qint64 id;
    int day; // 0 .. days-1; days-1 is the uncut shift
    int secondOfDay;
    int user;
    bool onCredit;
    bool byCard;
    int customer; // 0: general public
    core::Money total;
    core::Money cash;
    core::Money change;
    std::vector<SaleLine> lines;
};

// The payment of one credit document, when it is paid within the history.
struct CreditPayment
{
    qint64 id; // receipt number (Tbl_App_SaldosCredito)
    int day;
};

// Everything the generator writes is a pure function of the scale and a
// row's number, so the full history and its uncut-only copy agree row for
// row, and benchmarks can name existing bar codes and prices without
// reading them back.
class ShopModel
{
public:
    explicit ShopModel(const ShopScale& scale) : m_scale(scale) {}
    const ShopScale& scale() const { return m_scale; }

    static QString barcode(qint64 product);
    static QString supplierCode(qint64 product);
    QString productName(qint64 product) const;
    int family(qint64 product) const;
    int supplier(qint64 product) const;
    core::Money cost(qint64 product) const;
    core::Money price1(qint64 product) const;
    bool bearsTax(qint64 product) const;
    static constexpr double InitialStock = 1000.0;
    static constexpr double TaxRate = 16.0;

    QString customerName(int customer) const;

    qint64 firstSaleOfDay(int day) const; // 0-based sale index
    Sale sale(qint64 index) const;        // index 0 .. sales-1; Id = index + 1
    bool isCreditSale(qint64 index) const;
    qint64 creditSaleIndex(qint64 credit) const; // credit 0 .. credits-1

    // Whether credit `credit` (0-based) is paid, and when, within the history.
    bool creditPaid(qint64 credit, int saleDay, int* payDay) const;

    QDate dateOf(int day) const { return m_scale.lastDay.addDays(day - (m_scale.days - 1)); }
    // "yyyy-MM-dd HH:mm:ss" of a day and a second of that day.
    QString timestamp(int day, int secondOfDay) const;

private:
    ShopScale m_scale;
};

quint64 mix(quint64 x);

} // namespace nopalia::bench
