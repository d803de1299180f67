#include "purchasing/ui/ReimpresionCompras.h"

#include "data/Connection.h"
#include "data/PagedQuery.h"
#include "data/Workstation.h"
#include "purchasing/ui/ScreenParts.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::purchasing {

using Form = ui::RowsModel::Form;

TFrmReimpresionCompras::TFrmReimpresionCompras(data::Workstation& ws, ui::Messages& messages,
                                               QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages),
      m_headers(new ui::RowsModel(ws.locale(), this)), m_lines(new ui::RowsModel(ws.locale(), this))
{
    setWindowTitle(QStringLiteral("Reimpresión Compras"));
    resize(820, 560);
    m_headers->setColumn(QStringLiteral("Total"), QStringLiteral("Total"), Form::Money);
    m_headers->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_headers->setColumn(QStringLiteral("nomproveedor"), QStringLiteral("Proveedor"));
    m_lines->setColumn(QStringLiteral("Precio"), QStringLiteral("Precio"), Form::Money);
    m_lines->setColumn(QStringLiteral("Subtotal"), QStringLiteral("Subtotal"), Form::Money);
    m_lines->setColumn(QStringLiteral("Total"), QStringLiteral("Total"), Form::Money);
    m_lines->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_list = ui::makeRowsGrid(m_headers, this);
    QTableView* lines = ui::makeRowsGrid(m_lines, this);
    auto* reimprimir = new QPushButton(QStringLiteral("&Reimprimir"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 3);
    layout->addWidget(lines, 2);
    addButtonRow(layout, reimprimir);

    ui::guarded(m_messages, this, [this] {
        m_headers->setQuery(std::make_unique<data::PagedQuery>(
            m_ws.cnn(),
            QStringLiteral("select s.Id, s.Total, s.Fecha, s.Documento, s.TipoPago, "
                           "p.Nombre as nomproveedor from Tbl_App_SaldosCompras s "
                           "left join Tbl_App_Proveedores p on p.Id = s.Proveedor where 1 = 1"),
            data::Params{},
            QList<data::PagedQuery::Key>{{QStringLiteral("s.Id"), QStringLiteral("Id")}},
            data::PagedQuery::Direction::Descending));
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmReimpresionCompras::showLines);
    connect(reimprimir, &QPushButton::clicked, this, [this] {
        m_chosen = selected();
        if (m_chosen > 0)
            QDialog::accept();
    });
    if (m_headers->rowCount() > 0)
        m_list->setCurrentIndex(m_headers->index(0, 0));
    m_list->setFocus();
}

int TFrmReimpresionCompras::selected() const
{
    const int row = m_list->currentIndex().row();
    return row < 0 || row >= m_headers->rowCount() ? 0 : m_headers->row(row).toInt("Id");
}

void TFrmReimpresionCompras::showLines()
{
    const int compra = selected();
    ui::guarded(m_messages, this, [&] {
        m_lines->setRows(m_ws.cnn().query(
            QStringLiteral("select Codigo, Nombre, Cantidad, Precio, Subtotal, Total, Fecha "
                           "from Tbl_App_KardexCompras where Saldo = ? order by Id"),
            {compra}));
    });
}

} // namespace nopalia::purchasing
