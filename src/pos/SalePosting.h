#pragma once

#include "inventory/StockBatch.h"

#include "core/Money.h"
#include "pos/Instalments.h"
#include "pos/SaleDraft.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::pos {

// How a sale is posted: "Efectivo" from the payment box, "Credito" from the
// credit button (the whole ticket owed by the customer).
enum class SaleKind
{
    Efectivo,
    Credito
};

// What the payment box hands over when it is accepted.
struct Payment
{
    std::optional<core::Money> cash;   // empty box: nothing
    std::optional<core::Money> card;   // "Tarjeta"
    std::optional<core::Money> cheque; // "Cheque/Transferencia"
    bool credit = false;               // "Crédito": the unpaid part is owed by the customer
    std::optional<int> planId;         // a plan other than "Un Solo Pago" (only with credit)
    std::optional<int> bankAccountId;  // "Afectar Bancos" with its account
    bool invoiceWithoutTicket = false; // "Imprimir Factura Sin Ticket"
    std::optional<int> vendedorId;     // the salesperson, none when not chosen

    core::Money paid() const;
    // Card or cheque hold an amount other than zero.
    bool usesCardOrCheque() const;
};

// The figures of the payment box for a ticket and a payment.
struct PaymentFigures
{
    core::Money totalConIntereses; // the total with the plan's interest (= total without plan)
    core::Money due;               // amount due
    core::Money diferencia;        // paid - due: change when positive, still owed when negative

    static PaymentFigures of(core::Money totalTicket, const Payment& payment,
                             const std::optional<Plan>& plan);
};

struct PostedSale
{
    int noteNumber = 0;            // Tbl_App_Saldos.Id
    bool creditNote = false;       // printed with the credit-sale note
    bool invoiceRequested = false; // hand the sale to invoicing instead of printing
};

// A posted sale, or the refusal text shown to the cashier.
struct PostingOutcome
{
    std::optional<PostedSale> sale;
    QString refusal;

    bool posted() const { return sale.has_value(); }
    static PostingOutcome refused(QString text) { return {std::nullopt, std::move(text)}; }
};

// Writes a sale: the header, its credit documents, one line per ticket
// line, the stock moves and the bank deposit, all in one transaction, so a
// failure anywhere leaves no trace. Database failures throw DbError; a
// conflict with another register is tried again first.
class SalePosting
{
public:
    // Posts on the workstation's business connection as its signed-in user,
    // asking for the rights at each posting: "C&obrar" (Right::Cobrar) for a
    // paid sale, "C&rédito" (Right::VentaACredito) for a sale left owed,
    // whether by that button or by the payment box's "Crédito".
    explicit SalePosting(data::Workstation& ws);

    // Lines must carry their product facts (SaleDraft::lookUpProducts).
    PostingOutcome post(const SaleDraft& draft, const Payment& payment, SaleKind kind);

    // Fixes "now" for tests of due dates; the current time otherwise.
    void setClock(QDateTime now) { m_fixedNow = std::move(now); }

    // The refusal of a payment short of the amount due, naming what is missing.
    static QString shortPayment(core::Money shortfall, const QLocale& locale);

    static const QString NoCustomerOrNothingOwed;
    static const QString NoChangeWithCardOrCheque;
    static const QString ChooseCustomerForBank;
    static const QString StatusSinPago;
    static const QString StatusPartial;

private:
    struct Customer
    {
        QString nombre;
        int diasCredito = 0;
        QString frecuencia;
    };

    QDateTime now() const;
    std::optional<Customer> customer(int id);
    int writeHeader(const SaleDraft& draft, const Payment& payment, SaleKind kind,
                    const PaymentFigures& figures, const QDateTime& now);
    void writeCredit(int note, const SaleDraft& draft, SaleKind kind, const PaymentFigures& figures,
                     const std::optional<Plan>& plan, const Customer& customer,
                     const QDateTime& now);
    void writeLine(int note, const SaleDraft& draft, const SaleLine& line, const Payment& payment,
                   const std::optional<Plan>& plan, const QDateTime& now,
                   inventory::StockBatch& moves);
    void moveStock(const SaleDraft& draft, const SaleLine& line, core::Money precio,
                   inventory::StockBatch& moves);
    void deposit(int note, int account, core::Money amount, const QString& customerName,
                 const QDateTime& now);

    data::Workstation& m_ws;
    data::Connection& m_db;
    int m_idUsuario;
    QLocale m_locale;
    std::optional<QDateTime> m_fixedNow;
};

} // namespace nopalia::pos
