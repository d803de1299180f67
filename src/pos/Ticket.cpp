/*
 * Builds the counter's sale ticket in memory. AgregaProducto checks a typed code and quantity
 * against the catalogue, the settings and the stock, then passes a TicketLine to appendLine. Every
 * change to the lines, the discount or the prices ends in RecalculaTicket. It rewrites each line's
 * shown price and total, and the ticket totals, from the stored base prices, so callers never set
 * those fields. Its own queries only read products' warehouse stock, kit components and discount
 * offers.
 */
#include "pos/Ticket.h"

#include "inventory/StockBatch.h"

namespace nopalia::pos {

namespace {
using core::Money;
using core::Quantity;
using core::Rate;

const QString ZeroQuantity = QStringLiteral("La cantidad debe ser mayor que cero, gracias");

AddOutcome refused(QString message)
{
    // Kind is Refused and the message is the text to show; the other flags stay at their defaults.
    AddOutcome o;
    o.kind = AddOutcome::Kind::Refused;
    o.message = std::move(message);
    return o;
}
} // namespace

TicketSettings TicketSettings::from(const data::SettingsStore& settings)
{
    return {Rate::fromDouble(settings.decimal(data::Setting::IVA)),
            settings.flag(data::Setting::NoBloquearSinExistencias)};
}

Ticket::Ticket(data::Connection& db, TicketSettings settings)
    : m_db(db), m_products(db), m_settings(settings)
{}

Rate Ticket::ivaOf(const TicketLine& line) const
{
    return line.bearsIva ? m_settings.iva : Rate();
}

double Ticket::stockShown(const Product& product) const
{
    // Without the warehouse option the product's own Existencia is shown. With it, the warehouse
    // row's stock is shown, or 0 when that warehouse has no row for the product.
    if (!m_warehouse.ticked)
        return product.existencia;
    const data::Rows rows = m_db.query(
        QStringLiteral(
            "select Existencia from tbl_app_existencias where producto = ? and Almacen = ?"),
        {product.id, m_warehouse.warehouseId});
    return rows.isEmpty() ? 0 : rows.first().real("Existencia");
}

std::optional<QString> Ticket::componentShort(qint64 kitId, Quantity quantity) const
{
    const data::Rows components = m_db.query(
        QStringLiteral("select c.Cantidad, p.Nombre, p.Existencia from Tbl_App_Componentes c "
                       "join tbl_app_productos p on p.Id = c.Componente "
                       "where c.Producto = ? order by c.Id desc"),
        {kitId});
    // Returns the first component, in descending component Id order, whose main-store Existencia
    // is below what the typed kit quantity needs; nullopt when all have enough or there are none.
    for (const data::Row& c : components)
        if (Quantity::fromDouble(c.real("Existencia")) <
            inventory::StockBatch::componentQuantity(quantity,
                                                     Quantity::fromDouble(c.real("Cantidad"))))
            return c.text("Nombre");
    return std::nullopt;
}

AddOutcome Ticket::AgregaProducto(const QString& typedCode, const QString& quantityBox,
                                  bool byPrice)
{
    // Checked before the code, so AgregaProducto adds no line at all, not even a generic one,
    // while the option is ticked without a warehouse.
    if (m_warehouse.ticked && m_warehouse.warehouseId == 0)
        return refused(QStringLiteral("Por favor selecciona un almacen! Gracias!"));

    const QString code = typedCode.trimmed();
    if (code.isEmpty()) {
        AddOutcome o;
        o.kind = AddOutcome::Kind::OpenSearch;
        return o;
    }
    const std::optional<Quantity> typed = Quantity::fromText(quantityBox);
    if (!typed)
        return refused(
            QStringLiteral("La cantidad \"%1\" no es un número, gracias").arg(quantityBox));
    const Quantity q = *typed;
    // A line of nothing would post a sale line that sells nothing.
    if (q.isZero() || q.isNegative())
        return refused(ZeroQuantity);

    // Code 0 adds a generic line with productId 0 and a default base price. It skips the
    // catalogue, stock and fraction checks.
    if (code == u"0") {
        TicketLine line;
        line.quantityText = quantityBox.trimmed();
        line.quantity = q;
        line.name = QString::fromUtf8(GenericName);
        line.code = QStringLiteral("0");
        appendLine(line);
        AddOutcome o;
        o.kind = AddOutcome::Kind::GenericAdded;
        return o;
    }

    const std::optional<Product> product = m_products.byCode(code);
    using K = data::ProductKind;
    // A missing product maps to kind 0, so a fractional quantity for an unknown code gets the
    // fraction refusal rather than "No existe".
    const K type = K(product ? product->tipoProducto : 0);

    // Kits are checked through their components here, which is why the product stock check below
    // leaves Compuesto out.
    if (product && type == K::Compuesto && !m_settings.sellWithoutStock) {
        if (const auto component = componentShort(product->id, q)) {
            AddOutcome o =
                refused(QStringLiteral("No hay existencias suficientes del insumo: ") + *component);
            o.resetQuantity = true;
            return o;
        }
    }

    const Money price = product ? product->price(m_priceLevel) : Money();

    // Only Fraccional and Compuesto products take a fractional quantity: 1.5 of a unit product is
    // refused.
    if (!q.isWhole() && type != K::Fraccional && type != K::Compuesto)
        return refused(QStringLiteral("Este producto no se puede vender en fracciones, gracias"));

    Quantity n = q;
    QString shownQuantity = quantityBox.trimmed();
    // In by-price mode the box holds money. n becomes the quantity that amount buys at the
    // price-level price, with IVA when the product bears it, and the shown text switches to the
    // fixed form.
    if (byPrice) {
        // A price of 0 would make the quantity infinite; refused below.
        n = core::quantityForAmount(Money::fromText(quantityBox.trimmed()).value_or(Money()), price,
                                    product && product->grabable ? m_settings.iva : Rate());
        shownQuantity = n.toFixedText();
    }

    if (!product)
        return refused(QStringLiteral("No existe el producto"));
    // tiempoResurtido works as the minimum purchase here: with 3 there, a typed quantity of 2 is
    // refused.
    if (q < Quantity::fromWhole(product->tiempoResurtido))
        return refused(
            QStringLiteral(
                "Este producto cuenta con mínimo de compra, por favor introducir mínimo: ") +
            QString::number(product->tiempoResurtido));
    if (type == K::Insumo)
        return refused(QStringLiteral("El producto es un insumo"));
    // Compares the computed n, so a by-price amount is checked in units. The message tells an
    // empty stock apart from a short one.
    if (Quantity::fromDouble(product->existencia) < n && type != K::Compuesto &&
        !m_settings.sellWithoutStock)
        return refused(product->existencia != 0
                           ? QStringLiteral("No hay suficientes productos en existencia")
                           : QStringLiteral("El producto esta agotado"));

    AddOutcome outcome;
    // Every by-price outcome unticks the box. The two refusals built from outcome keep its default
    // Refused kind and carry only the message.
    if (byPrice) {
        outcome.untickByPrice = true;
        if (type != K::Fraccional) {
            outcome.message = QStringLiteral(
                "Este producto no se puede vender por precio, ya que no es fraccional");
            return outcome;
        }
        if (price.isNegative() || price.isZero()) {
            outcome.message =
                QStringLiteral("Este producto no tiene precio, no se puede vender por precio");
            return outcome;
        }
        // A tiny amount rounds to no quantity at all.
        if (n.isZero() || n.isNegative())
            return refused(ZeroQuantity);
        outcome.quantityText = shownQuantity;
    }

    TicketLine line;
    line.quantityText = shownQuantity;
    line.quantity = n;
    line.name = product->nombre;
    line.code = QString::number(product->id) + u'/' + product->codigoDeBarras;
    line.stock = stockShown(*product);
    line.basePrice = price;
    line.productId = product->id;
    line.bearsIva = product->grabable;
    line.productType = int(type);
    appendLine(line);
    outcome.kind = AddOutcome::Kind::Added;
    return outcome;
}

bool Ticket::addSavedLine(Quantity quantity, qint64 productId, core::BasePrice basePrice)
{
    // Returns false and adds nothing when the product is gone. The stock shown is the product's
    // main Existencia, whatever the warehouse option.
    const std::optional<Product> product = m_products.byId(productId);
    if (!product)
        return false;
    TicketLine line;
    line.quantityText = quantity.toText();
    line.quantity = quantity;
    line.name = product->nombre;
    line.code = QString::number(product->id) + u'/' + product->codigoDeBarras;
    line.stock = product->existencia;
    line.basePrice = basePrice;
    line.productId = product->id;
    line.bearsIva = product->grabable;
    line.productType = product->tipoProducto;
    appendLine(line);
    return true;
}

void Ticket::appendLine(TicketLine line)
{
    m_lines.append(std::move(line));
    RecalculaTicket();
}

void Ticket::RecalculaTicket()
{
    const Rate percent = m_discount ? Rate::percent(m_discount->percent) : Rate();
    Money total;
    Money discount;
    // Each line's shown price and total are rebuilt from basePrice, so an edit of price, quantity
    // or discount only needs this call.
    for (TicketLine& line : m_lines) {
        // A generic line bears no IVA and the ticket takes no discount from it.
        const core::LinePrice price =
            line.isGeneric() ? core::linePrice(line.basePrice, Rate(), Rate(), line.quantity)
                             : core::linePrice(line.basePrice, percent, ivaOf(line), line.quantity);
        line.shownPrice = price.precio;
        line.total = price.subtotal;
        total += line.total;
        if (m_discount && !line.isGeneric()) {
            // The shown price before the discount, times quantity and percentage.
            const Money undiscounted =
                core::linePrice(line.basePrice, Rate(), ivaOf(line), Quantity::fromWhole(1)).precio;
            // With 10 % off, a unit shown at 116.00 before the discount and a quantity of 2 add
            // 23.20 to TotalDescuento.
            discount += undiscounted.times(line.quantity, percent);
        }
    }
    m_totalTicket = total;
    m_totalDescuento = discount;
}

void Ticket::AplicaDescuento(int discountId)
{
    // NoDiscount is the sentinel that clears the discount.
    if (discountId == NoDiscount) {
        m_discount.reset();
    } else {
        const data::Rows rows = m_db.query(
            QStringLiteral("select Descuento from tbl_app_descuentos where id = ?"), {discountId});
        // An id with no row still puts a discount in force, at 0 %, so discount() reports it.
        m_discount =
            TicketDiscount{discountId, rows.isEmpty() ? 0 : rows.first().toInt("Descuento")};
    }
    RecalculaTicket();
}

void Ticket::LimpiaTicket()
{
    m_lines.clear();
    // Back to price level 0. The discount and the customer are kept, so the next ticket has them
    // unless reset is used.
    m_priceLevel = 0;
    RecalculaTicket();
}

void Ticket::reset()
{
    LimpiaTicket();
    AplicaDescuento(NoDiscount);
}

void Ticket::setPriceAsShown(int line, Money typed)
{
    if (line < 0 || line >= m_lines.size())
        return;
    // Indices outside the list are ignored silently, as in the other line editors below.
    TicketLine& l = m_lines[line];
    // Kept as typed over (1 + IVA), so the shown price comes back exactly.
    l.basePrice =
        l.bearsIva ? core::BasePrice::fromShown(typed, m_settings.iva) : core::BasePrice(typed);
    RecalculaTicket();
}

void Ticket::setLineName(int line, const QString& name)
{
    if (line >= 0 && line < m_lines.size())
        m_lines[line].name = name;
}

void Ticket::increment(int line)
{
    if (line < 0 || line >= m_lines.size())
        return;
    TicketLine& l = m_lines[line];
    l.quantity = l.quantity + Quantity::fromWhole(1);
    // quantityText is rewritten from the number, replacing the text as typed.
    l.quantityText = l.quantity.toText();
    RecalculaTicket();
}

void Ticket::decrement(int line)
{
    // Stops only at 1 or below: 1.5 drops to 0.5, which then stays.
    if (line < 0 || line >= m_lines.size() || m_lines[line].quantity <= Quantity::fromWhole(1))
        return;
    TicketLine& l = m_lines[line];
    l.quantity = l.quantity - Quantity::fromWhole(1);
    l.quantityText = l.quantity.toText();
    RecalculaTicket();
}

void Ticket::removeLine(int line)
{
    if (line < 0 || line >= m_lines.size())
        return;
    m_lines.removeAt(line);
    RecalculaTicket();
}

} // namespace nopalia::pos
