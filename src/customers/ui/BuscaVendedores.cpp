/*
 * A modal picker over Salespeople::search. Every edit of the name box re-runs the search on the
 * workstation's bare connection and rebuilds a two-column table of number and name. One event
 * filter, installed on both the box and the table, sends Down from the box into the table and
 * Enter on the table to choose(). choose() parses the Id back from column 0 into m_chosen and
 * accepts. Callers read chosenId() after exec(); it stays 0 when the dialog is closed without a
 * choice.
 */
#include "customers/ui/BuscaVendedores.h"

#include "customers/Salespeople.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::customers {

TFrmBuscaVendedores::TFrmBuscaVendedores(data::Workstation& ws, ui::Messages& messages,
                                         QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages)
{
    setObjectName(QStringLiteral("TFrmBuscaVendedores"));
    setWindowTitle(QStringLiteral("Buscar Vendedores"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setMaxLength(255);
    form->addRow(QStringLiteral("Nombre"), m_name);
    layout->addLayout(form);
    m_list = new QTableWidget(0, 2);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Nombre")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);
    resize(480, 360);

    // textChanged fires on each keystroke, so each keystroke runs one query.
    connect(m_name, &QLineEdit::textChanged, this, &TFrmBuscaVendedores::refill);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &TFrmBuscaVendedores::choose);
    m_name->installEventFilter(this);
    m_list->installEventFilter(this);
    // The box is still empty here, so the first fill lists every salesperson.
    refill();
}

void TFrmBuscaVendedores::refill()
{
    ui::guarded(m_messages, this, [&] {
        const auto rows = Salespeople(m_ws.cnn()).search(m_name->text());
        // setRowCount drops surplus rows when the list narrows; setItem replaces the items of the
        // rows kept.
        m_list->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            m_list->setItem(i, 0, new QTableWidgetItem(QString::number(rows[i].first)));
            m_list->setItem(i, 1, new QTableWidgetItem(rows[i].second));
        }
        // The first match becomes current, so Down then Enter chooses the top row without touching
        // the mouse.
        if (!rows.isEmpty())
            m_list->setCurrentCell(0, 1);
    });
}

void TFrmBuscaVendedores::choose()
{
    const int row = m_list->currentRow();
    // With an empty list there is no current row, and Enter or a double click does nothing.
    if (row < 0 || !m_list->item(row, 0))
        return;
    // The Id is read back from the shown text of column 0; it is written there from the search
    // result in refill.
    m_chosen = m_list->item(row, 0)->text().toInt();
    accept();
}

bool TFrmBuscaVendedores::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_name && key == Qt::Key_Down) {
            m_list->setFocus();
            return true;
        }
        if (watched == m_list && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            choose();
            return true;
        }
        // Enter in the name box must not close the dialog without a choice.
        if (watched == m_name && (key == Qt::Key_Return || key == Qt::Key_Enter))
            return true;
    }
    // All other events, and keys not handled above, go on to the default handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace nopalia::customers
