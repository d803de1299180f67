/*
 * Builds the reprint window: a sales grid filtered by day or by note number, a grid of the current
 * sale's lines, and a button that sends that sale to the reprint output. Every filter change goes
 * through fill(), which swaps the sales query and moves the current row to the first sale; the
 * selection model's currentRowChanged signal then drives reloadLines(). Database calls run inside
 * ui::guarded with m_messages, and its boolean result is read as success. reprintClick() closes
 * the window only when the reprint came through.
 */
#include "pos/ui/Reimpresion.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::pos {

TFrmReimpresion::TFrmReimpresion(data::Workstation& workstation, ui::Messages& messages,
                                 ReprintOutput& output, QWidget* parent)
    : QWidget(parent), m_messages(messages), m_output(output), m_reprinting(workstation.cnn()),
      m_salesModel(new ui::RowsModel(workstation.locale(), this)),
      m_linesModel(new ui::RowsModel(workstation.locale(), this))
{
    setWindowTitle(QStringLiteral("Reimprimir Nota"));
    setAttribute(Qt::WA_DeleteOnClose);
    using Form = ui::RowsModel::Form;
    // The first string is the field key of the query rows and the second the header shown; Form
    // picks how money, dates, quantities and yes/no flags are displayed.
    m_salesModel->setColumn(QStringLiteral("Id"), QStringLiteral("Nota No."));
    for (const char* money : {"Total", "Efectivo", "Cambio"})
        m_salesModel->setColumn(QString::fromLatin1(money), QString::fromLatin1(money),
                                Form::Money);
    m_salesModel->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_salesModel->setColumn(QStringLiteral("Cliente"), QStringLiteral("Cliente"));
    m_salesModel->setColumn(QStringLiteral("Credito"), QStringLiteral("Crédito"), Form::YesNo);
    m_linesModel->setColumn(QStringLiteral("Codigo"), QStringLiteral("Código"));
    m_linesModel->setColumn(QStringLiteral("Nombre"), QStringLiteral("Producto"));
    m_linesModel->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), Form::Quantity);
    m_linesModel->setColumn(QStringLiteral("Precio"), QStringLiteral("Precio"), Form::Money);
    m_linesModel->setColumn(QStringLiteral("Subtotal"), QStringLiteral("Subtotal"), Form::Money);

    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberBox"));
    m_sales = ui::makeRowsGrid(m_salesModel, this);
    m_sales->setObjectName(QStringLiteral("salesGrid"));
    m_sales->installEventFilter(this);
    m_lines = ui::makeRowsGrid(m_linesModel, this);
    m_reprint = new QPushButton(QStringLiteral("&Reimprimir"), this);
    m_reprint->setObjectName(QStringLiteral("reprint"));

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Fecha:"), this));
    filters->addWidget(m_date);
    filters->addSpacing(24);
    filters->addWidget(new QLabel(QStringLiteral("Nota No."), this));
    filters->addWidget(m_number);
    filters->addStretch();
    layout->addLayout(filters);
    layout->addWidget(m_sales, 3);
    layout->addWidget(m_lines, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reprint);
    layout->addLayout(buttons);
    resize(760, 560);

    // Each current-row change, including the one fill() makes, re-reads the lines of the sale now
    // current.
    connect(m_sales->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmReimpresion::reloadLines);
    connect(m_reprint, &QPushButton::clicked, this, &TFrmReimpresion::reprintClick);
    // The two filters do not combine: whichever box changed last decides which sales are listed.
    connect(m_number, &QLineEdit::textChanged, this, [this](const QString& text) {
        fill([&] { return m_reprinting.salesByNumber(text); });
    });
    connect(m_date, &QDateEdit::dateChanged, this,
            [this](QDate day) { fill([&] { return m_reprinting.salesOn(day); }); });
    // The window starts with all sales, not today's, although the date box shows today; the date
    // signal was connected after the box was set, so it has not fired.
    fill([this] { return m_reprinting.allSales(); });
}

// List is any callable that returns what a data::PagedQuery is built from. It runs inside the
// guard before make_unique, so a failing query never reaches setQuery and the grid keeps its
// previous sales.
template <typename List> void TFrmReimpresion::fill(List list)
{
    ui::guarded(m_messages, this,
                [&] { m_salesModel->setQuery(std::make_unique<data::PagedQuery>(list())); });
    // With rows, moving to the first row lets currentRowChanged reload the lines; with none, the
    // lines are read directly, for sale 0.
    if (m_salesModel->rowCount() > 0)
        m_sales->setCurrentIndex(m_salesModel->index(0, 0)); // re-reads the lines
    else
        reloadLines();
}

// Gives the Id of the current grid row, or 0 with no current row; 0 stands for no sale in
// reloadLines() and reprintClick().
int TFrmReimpresion::currentSale() const
{
    const QModelIndex i = m_sales->currentIndex();
    return i.isValid() ? m_salesModel->row(i.row()).toInt("Id") : 0;
}

void TFrmReimpresion::reloadLines()
{
    ui::guarded(m_messages, this,
                [&] { m_linesModel->setRows(m_reprinting.lines(currentSale())); });
}

// Nothing happens without a current sale. A failed reprint leaves the window open so it can be
// tried again.
void TFrmReimpresion::reprintClick()
{
    const int saldo = currentSale();
    if (saldo == 0)
        return;
    if (!ui::guarded(m_messages, this, [&] { m_reprinting.reprint(saldo, m_output); }))
        return;
    close();
}

// Enter on the sales grid is consumed and reprints; returning true keeps the grid from handling
// the key as well.
bool TFrmReimpresion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sales && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            reprintClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmReimpresion::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace nopalia::pos
