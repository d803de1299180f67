/*
 * Keeps the sales screen's ticket as a named quotation and brings it back. save writes one header
 * row and one line row per ticket line in a single transaction. load replays those lines into an
 * empty ticket, and empties it again at the first line it cannot add. printRows refills the shared
 * temporary ticket table and hands the print template the rows as written, plus the company view.
 * Each write and load first asks the workstation for the right it needs and returns that refusal
 * text unchanged, so an empty string means the work was done.
 */
#include "pos/Quotations.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "pos/DbValues.h"
#include "pos/Ticket.h"

namespace nopalia::pos {

using core::Money;
using data::Right;

const QString Quotations::NoProducts =
    QStringLiteral("No hay productos seleccionados en la pantalla de ventas, gracias");
const QString Quotations::NameRequired = QStringLiteral("Por favor introduce un nombre, gracias");
const QString Quotations::Saved = QStringLiteral("La cotización ha sido guardada, gracias");
const QString Quotations::SelectOne =
    QStringLiteral("Por favor selecciona una cotización de la lista, gracias");
const QString Quotations::TicketNotEmpty =
    QStringLiteral("Hay productos pendientes en la pantalla de ventas, por favor retiralos antes "
                   "de abrir una cotización, gracias");
const QString Quotations::DeleteCommentQuestion =
    QStringLiteral("Estas seguro de querer boirrar el comentario seleccionado?");
const QStringList Quotations::Statuses{QStringLiteral("Activa"), QStringLiteral("Postergada"),
                                       QStringLiteral("Aceptada"), QStringLiteral("Cancelada")};

namespace {

// A ticket the quotation commands accept: some product at a price.
bool hasProducts(const Ticket& ticket)
{
    // Both tests are needed: a ticket that has lines but whose total is not above zero is refused
    // as if it held no products.
    return !ticket.isEmpty() && ticket.TotalTicket() > Money();
}

// The product's name comes first and its Id follows in brackets; for a generic line the Id shown
// is 0.
QString missingProduct(qint64 id, const QString& name)
{
    return QStringLiteral("El producto %1 (%2) de la cotización ya no existe en el catálogo")
        .arg(name)
        .arg(id);
}

} // namespace

// listText is the item's text as listItems builds it, quoted verbatim in the question.
QString Quotations::deleteQuestion(const QString& listText)
{
    return QStringLiteral("Estas seguro(a) de querer borrar la cotización: ") + listText + u'?';
}

// Pages run newest first on Fecha, with Id breaking ties so rows of the same date-time keep a
// fixed order across pages. Headers with a null Fecha are left out. The left join keeps quotations
// without a customer, listing them with an empty name.
data::PagedQuery Quotations::listPages(int pageSize) const
{
    return data::PagedQuery(
        m_ws.cnn(),
        QStringLiteral(
            "select s.Id, s.Nombre, s.Fecha, coalesce(c.Nombre, '') as Cliente "
            "from Tbl_App_SaldosCotizaciones s "
            "left join Tbl_App_Clientes c on c.Id = s.Cliente where s.Fecha is not null"),
        {},
        {{QStringLiteral("s.Fecha"), QStringLiteral("Fecha")},
         {QStringLiteral("s.Id"), QStringLiteral("Id")}},
        data::PagedQuery::Direction::Descending, pageSize);
}

QList<QuotationListItem> Quotations::listItems(const data::Rows& rows)
{
    QList<QuotationListItem> out;
    // Each item reads as name, " - ", date-time as dd/MM/yyyy HH:mm:ss, a space, then the
    // customer; with no customer the text ends in that space.
    for (const data::Row& r : rows)
        out.append({r.integer("Id"),
                    r.text("Nombre") + QStringLiteral(" - ") +
                        r.dateTime("Fecha").toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u' ' +
                        r.text("Cliente")});
    return out;
}

data::PagedQuery Quotations::summaryPages(std::optional<int> vendedor, int pageSize) const
{
    // The where 1 = 1 lets the optional salesperson filter be appended as " and ..." with its one
    // parameter. Unlike listPages, headers without a Fecha are included here.
    QString sql = QStringLiteral("select s.Id, coalesce(s.Nombre, '') as Nombre, s.Fecha, s.Total, "
                                 "s.Tipo, s.Vendedor, "
                                 "coalesce(v.Nombre, '') as NombreVendedor, "
                                 "coalesce(c.Nombre, '') as NombreCliente "
                                 "from Tbl_App_SaldosCotizaciones s "
                                 "left join Tbl_App_Vendedores v on v.Id = s.Vendedor "
                                 "left join Tbl_App_Clientes c on c.Id = s.Cliente where 1 = 1");
    data::Params params;
    if (vendedor) {
        sql += QStringLiteral(" and s.Vendedor = ?");
        params.append(*vendedor);
    }
    // Ordering uses the same coalesced name expression the select shows, so unnamed quotations
    // sort as the empty name, with Id breaking ties.
    return data::PagedQuery(m_ws.cnn(), sql, params,
                            {{QStringLiteral("coalesce(s.Nombre, '')"), QStringLiteral("Nombre")},
                             {QStringLiteral("s.Id"), QStringLiteral("Id")}},
                            data::PagedQuery::Direction::Ascending, pageSize);
}

QList<QuotationSummary> Quotations::summariesOf(const data::Rows& rows)
{
    QList<QuotationSummary> out;
    for (const data::Row& r : rows) {
        QuotationSummary q;
        q.id = r.integer("Id");
        q.nombre = r.text("Nombre");
        q.fecha = r.dateTime("Fecha");
        q.total = r.money("Total");
        q.tipo = r.text("Tipo");
        q.vendedor = r.toInt("Vendedor");
        q.vendedorNombre = r.text("NombreVendedor");
        q.clienteNombre = r.text("NombreCliente");
        out.append(q);
    }
    return out;
}

QuotationOutcome Quotations::save(const Ticket& ticket, const QString& name, int cliente,
                                  std::optional<int> vendedor, const QDateTime& now)
{
    // Checks run in this order: right, then products, then name. A user without the right sees
    // that refusal even for an empty ticket, and no check writes anything.
    if (const QString refused = m_ws.refusedWithout({Right::Cotizacion}); !refused.isEmpty())
        return {0, refused};
    if (!hasProducts(ticket))
        return {0, NoProducts};
    if (name.trimmed().isEmpty())
        return {0, NameRequired};

    data::Connection& db = m_ws.cnn();
    data::Transaction tx = db.transaction();
    // The header goes first because its returned Id becomes the Saldo of every line row. It takes
    // the ticket's total and the first of Statuses.
    const qint64 id = db.insertRow(QStringLiteral("Tbl_App_SaldosCotizaciones"),
                                   {{"Fecha", now},
                                    {"Cliente", cliente},
                                    {"Total", dbValue(ticket.TotalTicket())},
                                    {"Nombre", name},
                                    {"Vendedor", orNull(vendedor)},
                                    {"Tipo", Statuses.first()}});
    // Each line keeps its rounded base price, not the shown price, because load rebuilds lines
    // from the base price. The ticket's line name is kept too, and load writes it back.
    for (const TicketLine& line : ticket.lines())
        db.insertRow(QStringLiteral("Tbl_App_KardexCotizaciones"),
                     {{"Codigo", line.productId},
                      {"Cantidad", line.quantity.toDouble()},
                      {"Precio", dbValue(line.basePrice.rounded())},
                      {"Nombre", line.name},
                      {"Fecha", now},
                      {"Saldo", id}});
    tx.commit();
    // The new Id is returned only after the commit.
    return {id, {}};
}

QString Quotations::load(qint64 id, Ticket& ticket) const
{
    if (const QString refused = m_ws.refusedWithout({Right::Cotizacion}); !refused.isEmpty())
        return refused;
    // The ticket must have no lines and a zero total, so that undo below only ever removes lines
    // this call added.
    if (!ticket.isEmpty() || !ticket.TotalTicket().isZero())
        return TicketNotEmpty;
    // Lines are read in Id order, the order save inserted them, so the rebuilt ticket keeps the
    // saved order.
    const data::Rows lines = m_ws.cnn().query(
        QStringLiteral("select Codigo, Cantidad, Precio, Nombre from Tbl_App_KardexCotizaciones "
                       "where Saldo = ? order by Id"),
        {id});
    // The ticket was empty: on any refusal it is left empty again.
    auto undo = [&ticket] {
        // Removes from the end until the ticket is empty, leaving it exactly as it was received.
        while (!ticket.isEmpty())
            ticket.removeLine(ticket.lineCount() - 1);
    };
    for (const data::Row& r : lines) {
        const core::Quantity quantity = core::Quantity::fromDouble(r.real("Cantidad"));
        const Money price = r.money("Precio");
        const qint64 product = r.integer("Codigo");
        if (product == 0) {
            // A generic line: no IVA, no discount, its typed name and price.
            if (!ticket.AgregaProducto(QStringLiteral("0"), quantity.toText()).added()) {
                undo();
                return missingProduct(product, r.text("Nombre"));
            }
            // The line just added is the last one, so lineCount() - 1 addresses it; its displayed
            // price becomes the saved price.
            ticket.setPriceAsShown(ticket.lineCount() - 1, price);
        } else if (!ticket.addSavedLine(quantity, product, core::BasePrice(price))) {
            undo();
            return missingProduct(product, r.text("Nombre"));
        }
        // In both branches the saved name replaces whatever name the ticket gave the line.
        ticket.setLineName(ticket.lineCount() - 1, r.text("Nombre"));
    }
    return {};
}

QString Quotations::remove(qint64 id)
{
    if (const QString refused = m_ws.refusedWithout({Right::Cotizacion}); !refused.isEmpty())
        return refused;
    data::Connection& db = m_ws.cnn();
    data::Transaction tx = db.transaction();
    // Lines are deleted before the header, in one transaction. Comments in tbl_app_ComentariosCot
    // are not touched, and an unknown Id deletes nothing yet still returns an empty string.
    db.exec(QStringLiteral("delete from Tbl_App_KardexCotizaciones where Saldo = ?"), {id});
    db.exec(QStringLiteral("delete from Tbl_App_SaldosCotizaciones where Id = ?"), {id});
    tx.commit();
    return {};
}

std::optional<Datasets> Quotations::printRows(const Ticket& ticket, const QDateTime& now,
                                              QString* refusal)
{
    // The missing right is reported before an empty ticket. The text reaches the caller only when
    // a refusal pointer is given.
    QString refused = m_ws.refusedWithout({Right::Cotizacion});
    if (refused.isEmpty() && !hasProducts(ticket))
        refused = NoProducts;
    if (!refused.isEmpty()) {
        if (refusal)
            *refusal = refused;
        return std::nullopt;
    }

    data::Connection& db = m_ws.cnn();
    const QStringList columns{"Id",    "Codigo", "Nombre", "Cantidad", "Precio",        "Subtotal",
                              "Total", "Fecha",  "Tipo",   "Costo",    "PrecioEspecial"};
    data::Rows rows(QSharedPointer<const data::Columns>::create(columns));
    data::Transaction tx = db.transaction();
    // The table is emptied inside the same transaction as the inserts, so after commit it holds
    // only this ticket's lines.
    db.exec(QStringLiteral("delete from tbl_tmp_Ticket"));
    for (const TicketLine& line : ticket.lines()) {
        Money costo;
        QVariant especial;
        // Generic lines skip the catalogue lookup, so Costo keeps its default and PrecioEspecial
        // stays null.
        if (!line.isGeneric()) {
            const data::Rows product = db.query(
                QStringLiteral("select Costo, Precio1 from Tbl_App_Productos where Id = ?"),
                {line.productId});
            if (!product.isEmpty()) {
                costo = product.first().money("Costo");
                // PrecioEspecial is set only when the catalogue Precio1 differs from the line's
                // rounded base price. For example, catalogue 100.00 with the line at 90.00 stores
                // 100.00, while equal prices leave it null.
                if (product.first().money("Precio1") != line.basePrice.rounded())
                    especial = dbValue(product.first().money("Precio1"));
            }
        }
        const data::Fields fields{{"Codigo", line.productId},
                                  {"Nombre", line.name},
                                  {"Cantidad", line.quantity.toDouble()},
                                  {"Precio", dbValue(line.shownPrice)},
                                  {"Subtotal", dbValue(line.total)},
                                  {"Total", dbValue(ticket.TotalTicket())},
                                  {"Fecha", now},
                                  {"Tipo", QStringLiteral("Venta")},
                                  {"Costo", dbValue(costo)},
                                  {"PrecioEspecial", especial}};
        const qint64 rowId = db.insertRow(QStringLiteral("tbl_tmp_Ticket"), fields);
        // The template reads what was written here, as the table gives it
        // back, not the shared table, which another register may be
        // refilling at the same moment.
        QVariantList values{rowId};
        // The values follow the columns list: rowId for Id, then the fields in the same order as
        // their column names. Any field holding a Money value becomes its raw integer.
        for (const auto& field : fields)
            values.append(field.second.typeId() == qMetaTypeId<Money>()
                              ? QVariant(qlonglong(field.second.value<Money>().raw()))
                              : field.second);
        rows.append(values);
    }
    tx.commit();
    Datasets out;
    out.insert(QStringLiteral("frxDBDataset1"), rows);
    // The company data is read after the commit, straight from View_App_Datos.
    out.insert(QStringLiteral("frxDBDataset2"),
               db.query(QStringLiteral("select * from View_App_Datos")));
    return out;
}

QString Quotations::status(qint64 id) const
{
    // Returns Tipo as stored, which may be any text setStatus was given.
    return m_ws.cnn()
        .scalar(QStringLiteral("select Tipo from Tbl_App_SaldosCotizaciones where Id = ?"), {id})
        .toString();
}

QString Quotations::setStatus(qint64 id, const QString& status)
{
    // Guarded by CambiarEstatus rather than Cotizacion. The status is written as given, with no
    // check against Statuses, and an unknown Id updates nothing.
    if (const QString refused = m_ws.refusedWithout({Right::CambiarEstatus}); !refused.isEmpty())
        return refused;
    m_ws.cnn().exec(QStringLiteral("update Tbl_App_SaldosCotizaciones set Tipo = ? where Id = ?"),
                    {status, id});
    return {};
}

QList<QuotationComment> Quotations::comments(qint64 id) const
{
    QList<QuotationComment> out;
    // Writers missing from Tbl_App_Usuarios list with an empty name. Id descending breaks ties
    // between comments of the same date-time.
    const data::Rows rows = m_ws.cnn().query(
        QStringLiteral("select c.Id, c.Comentario, c.Fecha, coalesce(u.Nombre, '') as Usuario "
                       "from tbl_app_ComentariosCot c "
                       "left join Tbl_App_Usuarios u on u.Id = c.Usuario "
                       "where c.Cotizacion = ? order by c.Fecha desc, c.Id desc"),
        {id});
    for (const data::Row& r : rows)
        out.append({r.integer("Id"), r.text("Comentario"), r.dateTime("Fecha"), r.text("Usuario")});
    return out;
}

QString Quotations::addComment(qint64 id, const QString& text, const QDateTime& now)
{
    // Each comment operation has its own right. A new comment is stamped with the workstation's
    // current user and the given time.
    if (const QString refused = m_ws.refusedWithout({Right::AgregarComentario}); !refused.isEmpty())
        return refused;
    m_ws.cnn().insertRow(
        QStringLiteral("tbl_app_ComentariosCot"),
        {{"Cotizacion", id}, {"Comentario", text}, {"Fecha", now}, {"Usuario", m_ws.IdUsuario()}});
    return {};
}

QString Quotations::editComment(qint64 commentId, const QString& text)
{
    if (const QString refused = m_ws.refusedWithout({Right::EditarComentarios}); !refused.isEmpty())
        return refused;
    // Only the text changes; the date and writer stay those of the first writing.
    m_ws.cnn().exec(QStringLiteral("update tbl_app_ComentariosCot set Comentario = ? where Id = ?"),
                    {text, commentId});
    return {};
}

QString Quotations::removeComment(qint64 commentId)
{
    if (const QString refused = m_ws.refusedWithout({Right::BorrarComentario}); !refused.isEmpty())
        return refused;
    // Deletes by the comment's own Id, whichever quotation it belongs to.
    m_ws.cnn().exec(QStringLiteral("delete from tbl_app_ComentariosCot where Id = ?"), {commentId});
    return {};
}

} // namespace nopalia::pos
