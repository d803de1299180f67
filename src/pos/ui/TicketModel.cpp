/*
 * Presents a Ticket as a table: one row per ticket line, plus a trailing row with no line, and one
 * column per field of a line. setData writes the name or price into the ticket, calls refresh and
 * emits lineEdited. The row count is cached in m_rows, so after any change made directly on the
 * ticket, refresh must run for the view to see new or removed rows.
 */
#include "pos/ui/TicketModel.h"

#include "pos/Ticket.h"

namespace nopalia::pos {

// The extra row is the trailing empty row: a ticket of 3 lines gives 4 rows.
TicketModel::TicketModel(Ticket& ticket, QLocale locale, QObject* parent)
    : QAbstractTableModel(parent), m_ticket(ticket), m_locale(std::move(locale)),
      m_rows(ticket.lineCount() + 1)
{}

int TicketModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TicketModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TicketModel::data(const QModelIndex& index, int role) const
{
    const int r = index.row();
    // The trailing row has no TicketLine behind it, so every role returns an empty QVariant there.
    if (!index.isValid() || r >= m_ticket.lineCount())
        return {};
    const TicketLine& l = m_ticket.lines()[r];
    const int c = index.column();
    if (role == Qt::TextAlignmentRole) {
        if (c == ColCantidad || c == ColPrecio || c == ColTotal || c == ColExistencia)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // The code font applies only after setCodeFont was given a font other than a default QFont;
    // otherwise the view's font is used.
    if (role == Qt::FontRole && c == ColCodigo && m_codeFont != QFont())
        return m_codeFont;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (c) {
    case ColCantidad:
        return l.quantityText;
    case ColProducto:
        return l.name;
    case ColPrecio:
        // The editor gets the Money value itself; the display gets it formatted in the locale.
        return role == Qt::EditRole ? QVariant::fromValue(l.shownPrice)
                                    : QVariant(l.shownPrice.format(m_locale));
    case ColTotal:
        return l.total.format(m_locale);
    case ColCodigo:
        return l.code;
    case ColExistencia:
        // Up to 12 significant digits in the locale's notation, so a stock of 2.5 shows as 2.5
        // without padded zeros.
        return m_locale.toString(l.stock, 'g', 12);
    case ColBase:
        return l.basePrice.rounded().toPlainString(4);
    case ColId:
        return QString::number(l.productId);
    default:
        return QString();
    }
}

QVariant TicketModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColCantidad:
        return QStringLiteral("Cant.");
    case ColProducto:
        return QStringLiteral("Producto");
    case ColPrecio:
        return QStringLiteral("Precio");
    case ColTotal:
        return QStringLiteral("Total");
    case ColCodigo:
        return QStringLiteral("Código/Externo");
    case ColExistencia:
        return QStringLiteral("Exist.");
    default:
        return QString();
    }
}

Qt::ItemFlags TicketModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editing is limited to real lines and to the name and price columns; the trailing row never
    // becomes editable.
    if (index.row() < m_ticket.lineCount() &&
        (index.column() == ColProducto || index.column() == ColPrecio))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TicketModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int line = index.row();
    // Only EditRole on a real line is accepted; the trailing row (line == lineCount()) is refused.
    if (role != Qt::EditRole || line < 0 || line >= m_ticket.lineCount())
        return false;
    if (index.column() == ColProducto)
        m_ticket.setLineName(line, value.toString());
    else if (index.column() == ColPrecio && value.canConvert<core::Money>())
        m_ticket.setPriceAsShown(line, value.value<core::Money>());
    else
        return false;
    // refresh runs before lineEdited, so a listener that reads the ticket, such as the total
    // label, sees the grid already repainted.
    refresh();
    emit lineEdited(line);
    return true;
}

void TicketModel::refresh()
{
    const int rows = m_ticket.lineCount() + 1;
    // A changed line count needs a reset because the old rows cannot be matched to the new ones:
    // with 3 lines m_rows is 4, and after one more line is added rows is 5, so the model resets.
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // With the same count, every cell from row 0 to the trailing row is repainted, which makes the
    // view call setEditorData on any open editor.
    emit dataChanged(index(0, 0), index(m_rows - 1, ColumnCount - 1));
}

} // namespace nopalia::pos
