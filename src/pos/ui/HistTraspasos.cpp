/*
 * Shows transfer notes from BranchTransferCancellation in a paged grid, shows the lines of the
 * current note in a second grid, and cancels the current note. Changing the current note row
 * reloads its lines. reloadNotes makes the first note current, or, when there are no notes, reads
 * lines for note 0 directly. After any cancel attempt the notes are reloaded before the outcome is
 * shown. The window deletes itself when closed.
 */
#include "pos/ui/HistTraspasos.h"

#include "data/Workstation.h"
#include "pos/BranchTransferCancellation.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::pos {

TFrmHistTraspasos::TFrmHistTraspasos(data::Workstation& workstation, ui::Messages& messages,
                                     QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Historial Traspasos"));
    // Deleted on close, so each opening builds a new window and queries again.
    setAttribute(Qt::WA_DeleteOnClose);
    m_notesModel = new ui::RowsModel(m_ws.locale(), this);
    m_notesModel->setColumn(QStringLiteral("Id"), QStringLiteral("No."));
    m_notesModel->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"),
                            ui::RowsModel::Form::DateTime);
    m_notesModel->setColumn(QStringLiteral("Total"), QStringLiteral("Total"),
                            ui::RowsModel::Form::Money);
    m_linesModel = new ui::RowsModel(m_ws.locale(), this);
    m_linesModel->setColumn(QStringLiteral("Codigo"), QStringLiteral("Código"));
    m_linesModel->setColumn(QStringLiteral("Nombre"), QStringLiteral("Nombre"));
    m_linesModel->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"),
                            ui::RowsModel::Form::Quantity);
    m_linesModel->setColumn(QStringLiteral("Precio"), QStringLiteral("Precio"),
                            ui::RowsModel::Form::Money);
    m_linesModel->setColumn(QStringLiteral("Subtotal"), QStringLiteral("Subtotal"),
                            ui::RowsModel::Form::Money);

    m_notes = ui::makeRowsGrid(m_notesModel, this);
    m_notes->setObjectName(QStringLiteral("notesGrid"));
    m_lines = ui::makeRowsGrid(m_linesModel, this);
    m_lines->setObjectName(QStringLiteral("linesGrid"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar Traspaso"), this);
    // The right is checked once, when the window is built.
    m_cancel->setEnabled(m_ws.TienePermiso(data::Right::HistorialTraspasos));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Seleccionar Venta:"), this));
    layout->addWidget(m_notes, 3);
    layout->addWidget(new QLabel(QStringLiteral("Seleccionar Producto:"), this));
    layout->addWidget(m_lines, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(700, 540);

    // The lines grid follows the current note row.
    connect(m_notes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmHistTraspasos::reloadLines);
    connect(m_cancel, &QPushButton::clicked, this, &TFrmHistTraspasos::cancelCurrent);
    reloadNotes();
}

qint64 TFrmHistTraspasos::currentNote() const
{
    const QModelIndex i = m_notes->currentIndex();
    // Returns 0 when no row is current; cancelCurrent treats 0 as nothing chosen.
    return i.isValid() ? m_notesModel->row(i.row()).integer("Id") : 0;
}

void TFrmHistTraspasos::reloadNotes()
{
    ui::guarded(m_messages, this, [this] {
        m_notesModel->setQuery(
            std::make_unique<data::PagedQuery>(BranchTransferCancellation(m_ws).notes()));
    });
    // Making row 0 current sends currentRowChanged, which reloads the lines. With no rows that
    // signal does not come, so the lines are read explicitly for note 0.
    if (m_notesModel->rowCount() > 0)
        m_notes->setCurrentIndex(m_notesModel->index(0, 0));
    else
        reloadLines();
}

void TFrmHistTraspasos::reloadLines()
{
    const qint64 note = currentNote();
    ui::guarded(m_messages, this,
                [&] { m_linesModel->setRows(BranchTransferCancellation(m_ws).lines(note)); });
}

void TFrmHistTraspasos::cancelCurrent()
{
    const qint64 note = currentNote();
    // Nothing happens without a current note or the user's confirmation.
    if (note == 0 || !m_messages.question(this, BranchTransferCancellation::question(note)))
        return;
    QString refusal;
    if (!ui::guarded(m_messages, this,
                     [&] { refusal = BranchTransferCancellation(m_ws).cancel(note); }))
        return;
    // The notes are reloaded whether or not cancel refused. A database failure returns earlier and
    // skips the reload.
    reloadNotes();
    if (!refusal.isEmpty()) {
        m_messages.warning(this, refusal);
        return;
    }
    m_messages.info(this, BranchTransferCancellation::Cancelled);
}

} // namespace nopalia::pos
