/*
 * Wraps the sales screen's ticket: it lists saved quotations page by page and prints, saves, opens
 * or deletes them through Quotations. Database failures are reported by ui::guarded. FormActivate
 * runs once at construction and again on every WindowActivate; each time it rebuilds the list from
 * a new PagedQuery and keeps the previous selection. The save panel is filled by showSavePanel and
 * read by guardar; both use m_cliente and m_vendedorIds, where index 0 means no salesperson.
 * Printing, saving and a successful open finish by closing the window, so closed() is emitted.
 */
#include "pos/ui/Cotizaciones.h"

#include "customers/CustomerChooser.h"
#include "customers/Salespeople.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "pos/CutPrinting.h"
#include "pos/ui/Ventas.h"
#include "ui/Messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nopalia::pos {

namespace {

// Shown while no customer is chosen; showSavePanel restores it together with m_cliente = 0.
const QString SinCliente = QStringLiteral("Sin Cliente");

} // namespace

TFrmCotizaciones::TFrmCotizaciones(data::Workstation& ws, ui::Messages& messages, TFrmVentas& sales,
                                   DocumentOutput& output,
                                   customers::CustomerChooser& customerSearch, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_sales(sales), m_output(output),
      m_customerSearch(customerSearch), m_quotations(ws)
{
    setObjectName(QStringLiteral("TFrmCotizaciones"));
    setWindowTitle(QStringLiteral("Cotizaciones"));
    auto* layout = new QHBoxLayout(this);

    auto* listBox = new QGroupBox(QStringLiteral("Cotizaciones Anteriores"));
    auto* listLayout = new QVBoxLayout(listBox);
    m_list = new QListWidget;
    listLayout->addWidget(m_list);
    // Older quotations are read as the list is scrolled to its end.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int at) {
        // m_pages is still null when this connection is made, so it is tested first. A page is
        // read only at the exact bottom while pages remain, and appendPage(0) leaves the current
        // choice as it is.
        if (m_pages && !m_pages->atEnd() && at == m_list->verticalScrollBar()->maximum())
            guarded([&] { appendPage(0); });
    });
    layout->addWidget(listBox, 3);

    auto* right = new QVBoxLayout;
    // Every button made here is also kept in m_buttons, so button() can find it by its caption.
    auto add = [this, right](const QString& caption, void (TFrmCotizaciones::*slot)()) {
        auto* b = new QPushButton(caption);
        b->setMinimumHeight(36);
        connect(b, &QPushButton::clicked, this, slot);
        right->addWidget(b);
        m_buttons.append(b);
        return b;
    };
    // With the filter installed, Left on this button or on "Seguimiento" moves focus back to the
    // list (see eventFilter).
    add(QStringLiteral("Imprimir Cotización Actual"), &TFrmCotizaciones::imprimir)
        ->installEventFilter(this);
    add(QStringLiteral("Guardar Cotización Actual"), &TFrmCotizaciones::showSavePanel);
    add(QStringLiteral("Abrir Cotización"), &TFrmCotizaciones::abrir);
    add(QStringLiteral("Borrar Cotización"), &TFrmCotizaciones::borrar);
    add(QStringLiteral("Seguimiento de Cotizaciones"), &TFrmCotizaciones::seguimiento)
        ->installEventFilter(this);

    // Stays hidden until showSavePanel opens it. Cancelar only hides it; showSavePanel clears the
    // name and customer the next time it opens.
    m_panel = new QFrame;
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto* form = new QFormLayout(m_panel);
    m_name = new QLineEdit;
    m_name->setMaxLength(255);
    form->addRow(QStringLiteral("Nombre de Cotización:"), m_name);
    auto* customerRow = new QHBoxLayout;
    m_customer = new QLabel(SinCliente);
    auto* buscar = new QPushButton(QStringLiteral("Buscar"));
    connect(buscar, &QPushButton::clicked, this, &TFrmCotizaciones::chooseCustomer);
    customerRow->addWidget(m_customer, 1);
    customerRow->addWidget(buscar);
    form->addRow(QStringLiteral("Cliente"), customerRow);
    m_vendedor = new QComboBox;
    form->addRow(QStringLiteral("Vendedor"), m_vendedor);
    auto* panelButtons = new QHBoxLayout;
    auto* guardar = new QPushButton(QStringLiteral("Guardar"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    connect(guardar, &QPushButton::clicked, this, &TFrmCotizaciones::guardar);
    connect(cancelar, &QPushButton::clicked, m_panel, &QWidget::hide);
    panelButtons->addWidget(guardar);
    panelButtons->addWidget(cancelar);
    m_buttons << guardar << cancelar;
    form->addRow(panelButtons);
    right->addWidget(m_panel);
    m_panel->hide();
    right->addStretch();
    layout->addLayout(right, 2);

    // A double-click here and Return or Enter in the list (eventFilter) both open the selected
    // quotation.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFrmCotizaciones::abrir);
    m_list->installEventFilter(this);
    // Return in the name box saves at once, the same as Guardar.
    connect(m_name, &QLineEdit::returnPressed, this, &TFrmCotizaciones::guardar);
    resize(820, 460);
    // First fill of the list; later fills come from event() on each activation.
    FormActivate();
}

// A linear search for an exact caption. It also covers the panel's Guardar and Cancelar, but not
// Buscar. Returns nullptr when no caption matches.
QPushButton* TFrmCotizaciones::button(const QString& caption) const
{
    for (QPushButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TFrmCotizaciones::FormActivate()
{
    guarded([&] {
        // Read before clear(), which drops the current item.
        const qint64 selected = selectedId();
        m_list->clear();
        // A new query each time, so reading restarts at the first page. If the chosen quotation no
        // longer exists, the loop reads every page until atEnd().
        m_pages = std::make_unique<data::PagedQuery>(m_quotations.listPages());
        // Pages up to the one holding the chosen quotation, so it stays chosen.
        do
            appendPage(selected);
        while (selected && !m_list->currentItem() && !m_pages->atEnd());
    });
}

void TFrmCotizaciones::appendPage(qint64 selected)
{
    // Each Id is stored under Qt::UserRole; selectedId() reads it back from there.
    for (const QuotationListItem& q : Quotations::listItems(m_pages->next())) {
        auto* item = new QListWidgetItem(q.text, m_list);
        item->setData(Qt::UserRole, q.id);
        if (q.id == selected)
            m_list->setCurrentItem(item);
    }
}

bool TFrmCotizaciones::event(QEvent* e)
{
    // The list is rebuilt before Qt's own handling of the activation.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TFrmCotizaciones::closeEvent(QCloseEvent* e)
{
    // The base handler accepts the event, so closed() follows each close.
    QWidget::closeEvent(e);
    emit closed();
}

bool TFrmCotizaciones::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true consumes the key. Only the list and the two buttons with the filter installed
    // reach here.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (watched == m_list) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                abrir();
                return true;
            }
            if (key == Qt::Key_Delete) {
                borrar();
                return true;
            }
        } else if (key == Qt::Key_Left) {
            m_list->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

qint64 TFrmCotizaciones::selectedId() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // A current item that is not selected counts as none, so Abrir and Borrar ask the user to
    // choose one.
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

void TFrmCotizaciones::imprimir()
{
    // printRows fills refusal and returns no datasets when there is nothing it will print.
    QString refusal;
    std::optional<Datasets> datasets;
    if (!guarded([&] {
            datasets =
                m_quotations.printRows(m_sales.ticket(), QDateTime::currentDateTime(), &refusal);
        }))
        return;
    // No database error but nothing to print: the reason is shown and the window stays open.
    if (!datasets) {
        m_messages.info(this, refusal);
        return;
    }
    // The datasets were already built from the ticket, so it can be cleared before printing.
    m_sales.resetTicket();
    PrintSteps steps;
    // Between copies the user gets NextCopyMessage.
    steps.betweenCopies = [this] {
        m_messages.info(this, NextCopyMessage);
    };
    printDocument(m_output, m_ws.settings().print(data::PrintedDocument::Cotizacion),
                  QStringLiteral("Cotizacion"), *datasets, {}, steps);
    close();
}

void TFrmCotizaciones::showSavePanel()
{
    const Ticket& ticket = m_sales.ticket();
    // Refused when the ticket is empty or its total is not above zero. For example, lines that add
    // up to $0.00 also count as no products.
    if (ticket.isEmpty() || !(ticket.TotalTicket() > core::Money())) {
        m_messages.info(this, Quotations::NoProducts);
        return;
    }
    guarded([&] {
        m_vendedor->clear();
        m_vendedorIds.clear();
        // A blank first entry with Id 0 keeps the combo and m_vendedorIds aligned by index. If the
        // salespeople query fails, only this blank entry remains.
        m_vendedor->addItem(QString());
        m_vendedorIds.append(0);
        for (const auto& [id, name] : customers::Salespeople(m_ws.cnn()).names()) {
            m_vendedor->addItem(name);
            m_vendedorIds.append(id);
        }
    });
    // Each opening starts a fresh quotation form.
    m_name->clear();
    m_cliente = 0;
    m_customer->setText(SinCliente);
    m_panel->show();
    m_name->setFocus();
}

void TFrmCotizaciones::chooseCustomer()
{
    // Cancelling the search leaves the current customer as it is.
    const std::optional<int> chosen = m_customerSearch.chooseCustomer(this);
    if (!chosen)
        return;
    guarded([&] {
        // m_cliente is set only after the name is read, so a failed lookup keeps the previous
        // customer.
        const QString name =
            m_ws.cnn()
                .scalar(QStringLiteral("select Nombre from Tbl_App_Clientes where Id = ?"),
                        {*chosen})
                .toString();
        m_cliente = *chosen;
        m_customer->setText(name);
    });
}

void TFrmCotizaciones::guardar()
{
    // Index 0 (the blank entry), -1 (an empty combo) or an index outside m_vendedorIds all mean no
    // salesperson.
    const int index = m_vendedor->currentIndex();
    const std::optional<int> vendedor = index > 0 && index < m_vendedorIds.size()
                                            ? std::optional<int>(m_vendedorIds[index])
                                            : std::nullopt;
    QuotationOutcome out;
    if (!guarded([&] {
            out = m_quotations.save(m_sales.ticket(), m_name->text(), m_cliente, vendedor,
                                    QDateTime::currentDateTime());
        }))
        return;
    // On a refusal the panel stays open; focus goes to the name box only when the name is missing.
    if (!out.ok()) {
        m_messages.info(this, out.refusal);
        if (out.refusal == Quotations::NameRequired)
            m_name->setFocus();
        return;
    }
    // The list is refreshed, then the window closes, the user is told, and the ticket is cleared
    // last.
    m_panel->hide();
    FormActivate();
    close();
    m_messages.info(this, Quotations::Saved);
    m_sales.resetTicket();
}

void TFrmCotizaciones::abrir()
{
    const qint64 id = selectedId();
    if (id == 0) {
        m_messages.info(this, Quotations::SelectOne);
        return;
    }
    QString refusal;
    // load writes into the sales ticket, and the ticket is recalculated even when load refuses. A
    // database failure returns before the recalculation.
    if (!guarded([&] { refusal = m_quotations.load(id, m_sales.ticket()); }))
        return;
    m_sales.RecalculaTicket();
    // On a refusal the window stays open so another quotation can be picked.
    if (!refusal.isEmpty()) {
        m_messages.info(this, refusal);
        return;
    }
    close();
}

void TFrmCotizaciones::borrar()
{
    const qint64 id = selectedId();
    // With nothing selected the list is also reread.
    if (id == 0) {
        m_messages.info(this, Quotations::SelectOne);
        FormActivate();
        return;
    }
    // Asks with the item's own text; declining does nothing.
    if (!m_messages.destructiveQuestion(this,
                                        Quotations::deleteQuestion(m_list->currentItem()->text())))
        return;
    QString refusal;
    // A database failure is reported by guarded and leaves refusal empty, so only the list refresh
    // follows.
    guarded([&] { refusal = m_quotations.remove(id); });
    if (!refusal.isEmpty())
        m_messages.info(this, refusal);
    FormActivate();
}

void TFrmCotizaciones::seguimiento()
{
    // Closing first means closed() is emitted before seguimientoRequested.
    close();
    emit seguimientoRequested();
}

} // namespace nopalia::pos
