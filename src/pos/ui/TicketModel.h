#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QLocale>

namespace nopalia::pos {

class Ticket;

// The sale ticket as the counter's grid shows it: one row per line and the
// empty row after the last one, in the nine columns of the counter. The
// name of a line and its price (typed as shown, with IVA) are edited in
// place; every other change goes through the ticket and is announced with
// refresh().
class TicketModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColEmpty,
        ColCantidad,
        ColProducto,
        ColPrecio,
        ColTotal,
        ColCodigo,
        ColExistencia,
        ColBase,
        ColId,
        ColumnCount
    };

    TicketModel(Ticket& ticket, QLocale locale, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column 2 takes a name, column 3 a core::Money typed as shown.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The ticket changed: lines added or removed reset the rows, anything
    // else repaints them (open editors stay as typed).
    void refresh();
    // Codes are long and read seldom: they are shown in this smaller font.
    void setCodeFont(const QFont& font) { m_codeFont = font; }

signals:
    // A line's name or price was edited in the grid.
    void lineEdited(int line);

private:
    Ticket& m_ticket;
    QLocale m_locale;
    QFont m_codeFont;
    int m_rows = 1;
};

} // namespace nopalia::pos
