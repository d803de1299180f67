/*
 * Shows the purchase headers from PurchaseHistory above a grid of the current purchase's lines.
 * The constructor loads the headers once and selects the first row. Each change of current row
 * reloads the lines through showLines. Database calls run inside ui::guarded with m_messages.
 */
#include "purchasing/ui/ReimpresionCompras.h"

#include "data/Workstation.h"
#include "purchasing/PurchaseHistory.h"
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

    ui::guarded(m_messages, this,
                [this] { m_headers->setQuery(PurchaseHistory(m_ws.cnn()).all()); });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmReimpresionCompras::showLines);
    // The button stores the current header's Id in m_chosen and accepts only when it is positive;
    // otherwise the dialog stays open.
    connect(reimprimir, &QPushButton::clicked, this, [this] {
        m_chosen = selected();
        if (m_chosen > 0)
            QDialog::accept();
    });
    // The selection signal is already connected when the first row is made current, so the first
    // purchase's lines appear at once; with no headers the lines grid stays empty.
    if (m_headers->rowCount() > 0)
        m_list->setCurrentIndex(m_headers->index(0, 0));
    m_list->setFocus();
}

int TFrmReimpresionCompras::selected() const
{
    const int row = m_list->currentIndex().row();
    // The row is checked against the model, so a missing current index (-1) or a row past the end
    // gives 0, the same value chosen() reports for none.
    return row < 0 || row >= m_headers->rowCount() ? 0 : m_headers->row(row).toInt("Id");
}

void TFrmReimpresionCompras::showLines()
{
    const int compra = selected();
    ui::guarded(m_messages, this,
                [&] { m_lines->setRows(PurchaseHistory(m_ws.cnn()).lines(compra)); });
}

} // namespace nopalia::purchasing
