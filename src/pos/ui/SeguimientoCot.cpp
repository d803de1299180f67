/*
 * Builds the quotation follow-up window: a salesperson filter, a paged grid of quotation
 * summaries, a status list and a comments grid with add, delete and in-place edit. Selection
 * drives the lower half: itemSelectionChanged runs quotationChanged(), which shows the stored
 * status and reloads the comments. Each activation re-reads the rights, the salespeople and the
 * quotations, and keeps the filter and the selected quotation. Database work runs inside
 * guarded(). The m_filling flag keeps the grid's own filling from being stored as edits.
 */
#include "pos/ui/SeguimientoCot.h"

#include "customers/Salespeople.h"
#include "data/DbError.h"
#include "data/FixedRows.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::pos {

namespace {

// Every grid starts read-only with single whole-row selection. The comments grid gets its edit
// triggers later, from the rights.
QTableWidget* grid(const QStringList& headers)
{
    auto* g = new QTableWidget(0, int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setWordWrap(false);
    return g;
}

// A nonzero id is stored in Qt::UserRole and read back from column 0 by selectedQuotation() and
// borrar(). An id of 0 stores nothing and reads back as 0.
QTableWidgetItem* cell(const QString& text, qint64 id = 0)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (id)
        item->setData(Qt::UserRole, id);
    return item;
}

const QString DateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

} // namespace

TFrmSeguimientoCot::TFrmSeguimientoCot(data::Workstation& ws, ui::Messages& messages,
                                       QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_quotations(ws)
{
    setObjectName(QStringLiteral("TFrmSeguimientoCot"));
    setWindowTitle(QStringLiteral("Seguimiento de Cotizaciones"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Por Vendedor:")));
    m_vendedor = new QComboBox;
    m_vendedor->setMinimumWidth(220);
    top->addWidget(m_vendedor);
    m_todos = new QPushButton(QStringLiteral("Todos"));
    top->addWidget(m_todos);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Status:")));
    m_status = new QComboBox;
    m_status->addItems(Quotations::Statuses);
    m_status->setMinimumWidth(140);
    top->addWidget(m_status);
    layout->addLayout(top);

    m_quotationsGrid =
        grid({QStringLiteral("Nombre"), QStringLiteral("Fecha"), QStringLiteral("Total"),
              QStringLiteral("Vendedor"), QStringLiteral("Cliente"), QStringLiteral("Status")});
    layout->addWidget(m_quotationsGrid, 3);
    // Further quotations are read as the grid is scrolled to its end.
    connect(m_quotationsGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int at) {
        // One page is appended at the bottom only while a paged query exists and has more rows.
        // Blocking the grid keeps the new rows from firing itemSelectionChanged.
        if (m_pages && !m_pages->atEnd() && at == m_quotationsGrid->verticalScrollBar()->maximum())
            guarded([&] {
                QSignalBlocker block(m_quotationsGrid);
                appendPage(0);
            });
    });

    m_commentsGrid =
        grid({QStringLiteral("Fecha"), QStringLiteral("Usuario"), QStringLiteral("Comentario")});
    layout->addWidget(m_commentsGrid, 2);

    auto* bottom = new QHBoxLayout;
    m_comment = new QLineEdit;
    m_comment->setMaxLength(255);
    bottom->addWidget(m_comment, 1);
    m_agregar = new QPushButton(QStringLiteral("Agregar Comentario"));
    m_borrar = new QPushButton(QStringLiteral("Borrar Comentario"));
    bottom->addWidget(m_agregar);
    bottom->addWidget(m_borrar);
    layout->addLayout(bottom);

    // m_vendedorIds runs parallel to the combo items, so the activated index picks the salesperson
    // id.
    connect(m_vendedor, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_vendedorIds.size()) {
            m_filter = m_vendedorIds[index];
            fillQuotations();
        }
    });
    // Without a filter, every salesperson's quotations are listed and the combo shows no choice.
    connect(m_todos, &QPushButton::clicked, this, [this] {
        m_filter.reset();
        m_vendedor->setCurrentIndex(-1);
        fillQuotations();
    });
    connect(m_quotationsGrid, &QTableWidget::itemSelectionChanged, this,
            &TFrmSeguimientoCot::quotationChanged);
    connect(m_status, &QComboBox::activated, this, &TFrmSeguimientoCot::statusChosen);
    connect(m_agregar, &QPushButton::clicked, this, &TFrmSeguimientoCot::agregar);
    connect(m_comment, &QLineEdit::returnPressed, this, [this] {
        if (m_agregar->isEnabled())
            agregar();
    });
    connect(m_borrar, &QPushButton::clicked, this, &TFrmSeguimientoCot::borrar);
    // setItem in fillComments also emits itemChanged; m_filling skips those, so only edits typed
    // by the user are stored.
    connect(m_commentsGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling)
            storeEditedComment(item->row());
    });
    setMinimumSize(940, 560);
    // Fills the window once at construction; each activation fills it again.
    FormActivate();
}

QPushButton* TFrmSeguimientoCot::button(const QString& caption) const
{
    for (QPushButton* b : {m_todos, m_agregar, m_borrar})
        if (b->text() == caption)
            return b;
    return nullptr;
}

bool TFrmSeguimientoCot::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TFrmSeguimientoCot::FormActivate()
{
    using R = data::Right;
    // Rights are re-read at each activation, so a change shows the next time the window is
    // activated.
    guarded([&] {
        m_status->setEnabled(m_ws.TienePermiso(R::CambiarEstatus));
        m_commentsGrid->setEditTriggers(m_ws.TienePermiso(R::EditarComentarios)
                                            ? QAbstractItemView::DoubleClicked |
                                                  QAbstractItemView::EditKeyPressed |
                                                  QAbstractItemView::AnyKeyPressed
                                            : QAbstractItemView::NoEditTriggers);
        m_borrar->setEnabled(m_ws.TienePermiso(R::BorrarComentario));
        m_agregar->setEnabled(m_ws.TienePermiso(R::AgregarComentario));

        // If the filtered salesperson is no longer listed, indexOf gives -1 and the combo shows
        // nothing, while m_filter still applies.
        const int chosen = m_filter ? *m_filter : -1;
        m_vendedor->clear();
        m_vendedorIds.clear();
        for (const auto& [id, name] : customers::Salespeople(m_ws.cnn()).names()) {
            m_vendedor->addItem(name);
            m_vendedorIds.append(id);
        }
        m_vendedor->setCurrentIndex(int(m_vendedorIds.indexOf(chosen)));
        fillQuotations();
    });
}

qint64 TFrmSeguimientoCot::selectedQuotation() const
{
    const QList<QTableWidgetItem*> selected = m_quotationsGrid->selectedItems();
    if (selected.isEmpty())
        return 0;
    const QTableWidgetItem* first = m_quotationsGrid->item(selected.first()->row(), 0);
    return first ? first->data(Qt::UserRole).toLongLong() : 0;
}

void TFrmSeguimientoCot::fillQuotations()
{
    // The selection is read before the grid is cleared, because clearing loses it.
    const qint64 keep = selectedQuotation();
    guarded([&] {
        QSignalBlocker block(m_quotationsGrid);
        m_quotationsGrid->clearSelection();
        m_quotationsGrid->setRowCount(0);
        m_pages = std::make_unique<data::PagedQuery>(m_quotations.summaryPages(m_filter));
        // Pages up to the one holding the chosen quotation, so it stays chosen.
        int select = appendPage(keep);
        // Only a kept id reads more than one page. Example: a kept quotation on page 3 makes pages
        // 1, 2 and 3 load; one not found loads every page.
        while (keep && select < 0 && !m_pages->atEnd())
            select = appendPage(keep);
        m_quotationsGrid->resizeColumnsToContents();
        // When the kept quotation is not found, the first row is selected.
        if (select < 0 && m_quotationsGrid->rowCount() > 0)
            select = 0;
        if (select >= 0)
            m_quotationsGrid->selectRow(select);
    });
    // The grid's signals were blocked during the fill, so the status and comments are refreshed
    // here by hand.
    quotationChanged();
}

// Appends the next page of m_pages and returns the row of the quotation whose id equals keep, or
// -1 when that page lacks it. m_pages must already be set.
int TFrmSeguimientoCot::appendPage(qint64 keep)
{
    int found = -1;
    for (const QuotationSummary& q : Quotations::summariesOf(m_pages->next())) {
        const int i = m_quotationsGrid->rowCount();
        m_quotationsGrid->insertRow(i);
        m_quotationsGrid->setItem(i, 0, cell(q.nombre, q.id));
        m_quotationsGrid->setItem(i, 1, cell(q.fecha.toString(DateTimeFormat)));
        m_quotationsGrid->setItem(i, 2, cell(q.total.format(m_ws.locale())));
        m_quotationsGrid->setItem(i, 3, cell(q.vendedorNombre));
        m_quotationsGrid->setItem(i, 4, cell(q.clienteNombre));
        m_quotationsGrid->setItem(i, 5, cell(q.tipo));
        if (q.id == keep)
            found = i;
    }
    return found;
}

void TFrmSeguimientoCot::quotationChanged()
{
    const qint64 id = selectedQuotation();
    if (id) {
        guarded([&] {
            // A stored value outside the list leaves the previous choice showing.
            const int index = int(Quotations::Statuses.indexOf(m_quotations.status(id)));
            if (index >= 0)
                m_status->setCurrentIndex(index);
        });
    }
    fillComments();
}

// With no selection the grid is emptied. The comment id goes into the UserRole of column 0 for
// borrar() and of the editable column 2 for storeEditedComment().
void TFrmSeguimientoCot::fillComments()
{
    const qint64 id = selectedQuotation();
    m_filling = true;
    guarded([&] {
        const QList<QuotationComment> rows =
            id ? m_quotations.comments(id) : QList<QuotationComment>();
        m_commentsGrid->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            m_commentsGrid->setItem(i, 0, cell(rows[i].fecha.toString(DateTimeFormat), rows[i].id));
            m_commentsGrid->setItem(i, 1, cell(rows[i].usuario));
            auto* text = new QTableWidgetItem(rows[i].comentario);
            text->setData(Qt::UserRole, rows[i].id);
            m_commentsGrid->setItem(i, 2, text);
        }
        m_commentsGrid->resizeColumnToContents(0);
        m_commentsGrid->resizeColumnToContents(1);
    });
    m_filling = false;
}

// index is a position in Quotations::Statuses. A refusal is shown and quotationChanged() restores
// the stored status. On success only the Status cell of the current row changes, with no reload.
void TFrmSeguimientoCot::statusChosen(int index)
{
    const qint64 id = selectedQuotation();
    if (id == 0 || index < 0)
        return;
    QString refusal;
    if (!guarded([&] { refusal = m_quotations.setStatus(id, Quotations::Statuses[index]); }))
        return;
    if (!refusal.isEmpty()) {
        m_messages.info(this, refusal);
        quotationChanged();
        return;
    }
    if (QTableWidgetItem* shown = m_quotationsGrid->item(m_quotationsGrid->currentRow(), 5))
        shown->setText(Quotations::Statuses[index]);
}

// After a refusal the typed text stays in the box; on success the comments are re-read and the box
// is emptied.
void TFrmSeguimientoCot::agregar()
{
    const qint64 id = selectedQuotation();
    if (id == 0)
        return;
    QString refusal;
    if (!guarded([&] {
            refusal = m_quotations.addComment(id, m_comment->text(), QDateTime::currentDateTime());
        }))
        return;
    if (!refusal.isEmpty()) {
        m_messages.info(this, refusal);
        return;
    }
    fillComments();
    m_comment->clear();
}

// Deletes the current row's comment after confirmation, using the id in column 0. The comments are
// re-read afterwards whatever the outcome.
void TFrmSeguimientoCot::borrar()
{
    const int row = m_commentsGrid->currentRow();
    const QTableWidgetItem* item = row >= 0 ? m_commentsGrid->item(row, 0) : nullptr;
    if (!item)
        return;
    if (!m_messages.destructiveQuestion(this, Quotations::DeleteCommentQuestion))
        return;
    QString refusal;
    guarded([&] { refusal = m_quotations.removeComment(item->data(Qt::UserRole).toLongLong()); });
    if (!refusal.isEmpty())
        m_messages.info(this, refusal);
    fillComments();
}

void TFrmSeguimientoCot::storeEditedComment(int row)
{
    const QTableWidgetItem* text = m_commentsGrid->item(row, 2);
    if (!text)
        return;
    // A failed store of an edited comment is not reported; the grid keeps
    // what was typed until it is read again.
    try {
        m_quotations.editComment(text->data(Qt::UserRole).toLongLong(), text->text());
    } catch (const data::DbError&) {
    }
}

} // namespace nopalia::pos
