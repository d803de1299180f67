/*
 * Posts a captured purchase. It checks the right, the warehouse and the draft, recomputes the
 * landed costs, then in one retried transaction writes the purchase header, its kardex lines, the
 * stock increase, and either a payable for credit or a finance outflow for cash. The checks and
 * the supplier lookup run before the transaction, and only the writes run inside it. raiseStock
 * sends every line through one StockBatch that is applied at the end. lowPricedLines is a separate
 * check that reads product kinds and writes nothing.
 */
#include "purchasing/PurchasePosting.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/Retry.h"
#include "data/StoredCodes.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/StockBatch.h"

namespace nopalia::purchasing {

using core::Money;
using core::Quantity;

const QString PurchasePosting::ChooseWarehouse =
    QStringLiteral("Por favor selecciona un almacén, gracias!");
const QString PurchasePosting::ChooseSupplier =
    QStringLiteral("Por favor selecciona un proveedor, gracias");
const QString PurchasePosting::TypeDocument =
    QStringLiteral("Por favor teclea el número de factura, remisión o alguna descripción");
const QString PurchasePosting::DocumentNotWhole =
    QStringLiteral("En una compra a crédito el documento debe ser un número entero, sin punto "
                   "decimal y menor a 2147483648, gracias");
const QString PurchasePosting::UnknownWarehouse =
    QStringLiteral("El almacén seleccionado ya no existe, por favor selecciona otro, gracias!");
const QString PurchasePosting::NoLines =
    QStringLiteral("La compra no tiene productos, por favor agrega al menos uno, gracias!");
const QString PurchasePosting::Titulo = QStringLiteral("Compra de Mercancía");

namespace {

QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

PurchasePosting::PurchasePosting(const data::Workstation& ws) : m_ws(ws), m_db(ws.cnn())
{}

QDateTime PurchasePosting::now() const
{
    // An invalid m_now means no instant has been fixed, so the clock is read.
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

QString PurchasePosting::warehouseRefusal(const PurchaseDraft& draft)
{
    // Refuses only when the purchase goes to a warehouse and none is chosen.
    return draft.toWarehouse && !draft.almacen ? ChooseWarehouse : QString();
}

QStringList PurchasePosting::draftRefusals(const PurchaseDraft& draft)
{
    // Collects every problem instead of stopping at the first, and post joins them with new lines.
    // On credit the document must parse as an int: "1234" passes, while "12.5", "A-15" and
    // "2147483648" fail.
    QStringList refusals;
    if (!draft.proveedor)
        refusals << ChooseSupplier;
    if (draft.documento.isEmpty()) {
        refusals << TypeDocument;
    } else if (draft.credito) {
        bool whole = false;
        draft.documento.toInt(&whole);
        if (!whole)
            refusals << DocumentNotWhole;
    }
    if (draft.lines.isEmpty())
        refusals << NoLines;
    return refusals;
}

QStringList PurchasePosting::lowPricedLines(const PurchaseDraft& draft)
{
    QStringList names;
    for (const PurchaseLine& l : draft.lines) {
        // Only lines priced below the suggested price are looked up, one query per line. Products
        // of kind Insumo are left out. precioSugerido is taken from the draft as it stands, not
        // recomputed.
        if (l.precioVenta >= l.precioSugerido)
            continue;
        const QVariant kind = m_db.scalar(
            QStringLiteral("select TipoProducto from Tbl_App_Productos where Id = ?"), {l.codigo});
        if (kind.toInt() != int(data::ProductKind::Insumo))
            names << l.nombre;
    }
    return names;
}

PostingOutcome PurchasePosting::post(const PurchaseDraft& draft, bool includeFreight)
{
    // Checks run in order: right, warehouse choice, draft, then whether the warehouse still
    // exists. The first failure is returned with Id 0.
    if (QString refusal = m_ws.refusedWithout({data::Right::CapturaDeCompras}); !refusal.isEmpty())
        return {0, refusal};
    if (QString refusal = warehouseRefusal(draft); !refusal.isEmpty())
        return {0, refusal};
    if (const QStringList refusals = draftRefusals(draft); !refusals.isEmpty())
        return {0, refusals.join(u'\n')};
    // warehouseRefusal has already required almacen whenever toWarehouse is set.
    if (draft.toWarehouse &&
        m_db.query(QStringLiteral("select Id from tbl_app_almacenes where Id = ?"),
                   {*draft.almacen})
            .isEmpty())
        return {0, UnknownWarehouse};

    // The copy leaves the caller's draft untouched while recalculate fills in costoReal and
    // precioSugerido.
    QList<PurchaseLine> lines = draft.lines;
    const PurchaseFigures figures = PurchaseCosting::recalculate(lines, draft.charges);
    // The freight is added to the header and payable total only when includeFreight is set.
    const Money total = PurchaseCosting::savedTotal(figures, draft.charges, includeFreight);
    const data::Rows supplier =
        m_db.query(QStringLiteral("select Nombre, Dias_Credito from Tbl_App_Proveedores "
                                  "where Id = ?"),
                   {*draft.proveedor});
    // A missing supplier gives an empty name and zero credit days, so a credit note then falls due
    // on the purchase date itself.
    const QString nombre = supplier.isEmpty() ? QString() : supplier.first().text("Nombre");
    const int dias = supplier.isEmpty() ? 0 : supplier.first().toInt("Dias_Credito");
    // One instant stamps every line's Fecha, while the header, payable and finance rows use
    // draft.fecha.
    const QDateTime stamp = now();
    PurchaseDraft saved = draft;
    // raiseStock gets the recalculated lines, so the catalogue receives the new costoReal.
    saved.lines = lines;

    const int compra = data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        const int id = int(m_db.insertRow(
            QStringLiteral("Tbl_App_SaldosCompras"),
            {{"Total", money(total)},
             {"Fecha", draft.fecha},
             {"Tipo", QStringLiteral("Compra")},
             {"Proveedor", *draft.proveedor},
             {"Documento", draft.documento},
             {"TipoPago", draft.credito ? QStringLiteral("Crédito") : QStringLiteral("Contado")},
             {"Almacen", draft.toWarehouse ? QVariant(*draft.almacen) : QVariant()}}));
        // One fixed statement for every line, no key asked back.
        const QString lineSql = QStringLiteral(
            "INSERT INTO Tbl_App_KardexCompras (Codigo, Nombre, Precio, Cantidad, Subtotal, "
            "Total, Fecha, Tipo, Saldo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Every line's Total column holds the invoice subtotal, while its Subtotal is costoReal
        // times quantity: 12.00 times 3 stores 36.00.
        const QVariant subtotal = money(figures.subtotal);
        const QVariant tipo = QStringLiteral("Compra");
        for (const PurchaseLine& l : lines)
            m_db.exec(lineSql, {l.codigo, l.nombre, money(l.costoReal), l.cantidad.toDouble(),
                                money(l.costoReal.times(l.cantidad)), subtotal, stamp, tipo, id});
        // The batch writes through the same connection, inside this transaction.
        raiseStock(saved);
        if (draft.credito) {
            // Document is stored as an int, which draftRefusals has checked. The due date is fecha
            // plus the supplier's credit days, the balance starts at the full total, and Compra
            // links the payable to the header.
            m_db.insertRow(QStringLiteral("TblCtrl_CuentasxPagar"),
                           {{"Proveedor", *draft.proveedor},
                            {"Cantidad", money(total)},
                            {"Documento", draft.documento.toInt()},
                            {"Fecha", draft.fecha},
                            {"Pagado", false},
                            {"FechaVencimiento", draft.fecha.addDays(dias)},
                            {"Saldo", money(total)},
                            {"Status", QStringLiteral("Nota sin pago")},
                            {"Compra", id}});
        } else {
            // A cash purchase is recorded as money going out, with a negative amount and a
            // description built from the supplier name and the document.
            m_db.insertRow(
                QStringLiteral("Tbl_App_MovimientosFinanzas"),
                {{"Titulo", Titulo},
                 {"Categoria", FinanceCategory},
                 {"Cantidad", money(-total)},
                 {"Tipo", FinanceOutflow},
                 {"Descripcion", nombre + QStringLiteral(" - Documento: ") + draft.documento},
                 {"Fecha", draft.fecha}});
        }
        tx.commit();
        return id;
    });
    return {compra, {}};
}

// Two lines of the same product are two additions; the later line's cost and
// price are the ones the catalogue keeps.
void PurchasePosting::raiseStock(const PurchaseDraft& draft)
{
    // All lines go into one batch, applied once after the loop.
    inventory::StockBatch moves(m_db);
    for (const PurchaseLine& l : draft.lines) {
        if (draft.toWarehouse) {
            // A warehouse purchase raises only that warehouse's quantity. Cost and price are set
            // only when stock is raised outside a warehouse.
            moves.raiseInWarehouse(int(l.codigo), *draft.almacen, l.cantidad);
        } else {
            moves.raise(int(l.codigo), l.cantidad);
            moves.setCostAndPrice(int(l.codigo), l.costoReal, l.precioVenta);
        }
    }
    moves.apply();
}

} // namespace nopalia::purchasing
