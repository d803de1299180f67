#pragma once

#include "core/Money.h"
#include "data/ConnectionFwd.h"
#include "data/SettingsStore.h"
#include "pos/ProductLookup.h"
#include "pos/TicketLine.h"

#include <QList>
#include <QString>

#include <optional>

namespace nopalia::pos {

// The settings the ticket obeys.
struct TicketSettings
{
    core::Rate iva;                // 70, percentage
    bool sellWithoutStock = false; // 18

    static TicketSettings from(const data::SettingsStore& settings);
};

// The ticket-wide discount in force: a Tbl_App_Descuentos offer.
struct TicketDiscount
{
    int id = 0;
    int percent = 0; // whole percentage
};

// The "Almacén" option: sell from a warehouse instead of the main store.
struct WarehouseOption
{
    bool ticked = false;
    int warehouseId = 0; // 0: none chosen
};

// What AgregaProducto did. A refusal carries the exact text to show.
struct AddOutcome
{
    enum class Kind
    {
        Added,        // a product line was appended
        GenericAdded, // a generic line was appended: its name and price are typed next
        OpenSearch,   // the code was empty: the product search should open
        Refused
    };
    Kind kind = Kind::Refused;
    QString message;
    bool resetQuantity = false; // the quantity box goes back to "1"
    bool untickByPrice = false; // the "Por Precio" box is unticked
    QString quantityText;       // sold by amount: the quantity to show in the box

    bool added() const { return kind == Kind::Added || kind == Kind::GenericAdded; }
};

// The sale ticket being built at the counter, in memory only. It holds the
// lines, the totals, the discount in force, the price level, the warehouse
// option and the customer; nothing is written to the database here. Checkout
// reads it through lines(), TotalTicket(), discount() and the other getters.
class Ticket
{
public:
    static constexpr int NoDiscount = 99999;
    static constexpr const char* GenericName = "Producto Genérico";

    Ticket(data::Connection& db, TicketSettings settings);

    // Adds the product of `code` (trimmed) with the quantity box text
    // `quantityText` ('.' as the decimal point). With `byPrice` the quantity
    // is an amount of money to sell of a fractional product.
    AddOutcome AgregaProducto(const QString& code, const QString& quantityText,
                              bool byPrice = false);
    // A line from a saved document (a quotation): the product's current name
    // and stock, the given base price.
    bool addSavedLine(core::Quantity quantity, qint64 productId, core::BasePrice basePrice);

    // Recomputes shown prices, line totals, TotalTicket and TotalDescuento.
    void RecalculaTicket();
    // NoDiscount removes the discount in force; any other id applies that
    // offer (0 % when it does not exist) to every line.
    void AplicaDescuento(int discountId);
    // Empties the lines and returns to "Precio 1"; the discount and the
    // customer stay.
    void LimpiaTicket();
    // Cancel and after a posted document: LimpiaTicket and no discount.
    void reset();

    // Price typed as the cashier sees it (with IVA when the line bears it,
    // before discount); stored without IVA.
    void setPriceAsShown(int line, core::Money typed);
    void setLineName(int line, const QString& name);
    // Keypad plus and minus: one more; one less while above 1.
    void increment(int line);
    void decrement(int line);
    void removeLine(int line);

    void setPriceLevel(int level) { m_priceLevel = qBound(0, level, 4); }
    int priceLevel() const { return m_priceLevel; }
    void setWarehouse(WarehouseOption option) { m_warehouse = option; }
    const WarehouseOption& warehouse() const { return m_warehouse; }
    void setIdCliente(int id) { m_idCliente = id; }
    int IdCliente() const { return m_idCliente; }

    const QList<TicketLine>& lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    core::Money TotalTicket() const { return m_totalTicket; }
    core::Money TotalDescuento() const { return m_totalDescuento; }
    const std::optional<TicketDiscount>& discount() const { return m_discount; }
    const TicketSettings& settings() const { return m_settings; }

private:
    core::Rate ivaOf(const TicketLine& line) const;
    double stockShown(const Product& product) const;
    std::optional<QString> componentShort(qint64 kitId, core::Quantity quantity) const;
    void appendLine(TicketLine line);

    data::Connection& m_db;
    ProductLookup m_products;
    TicketSettings m_settings;
    QList<TicketLine> m_lines;
    core::Money m_totalTicket;
    core::Money m_totalDescuento;
    std::optional<TicketDiscount> m_discount;
    int m_priceLevel = 0;
    WarehouseOption m_warehouse;
    int m_idCliente = 0;
};

} // namespace nopalia::pos
