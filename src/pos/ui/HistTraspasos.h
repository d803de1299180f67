#pragma once

#include <QWidget>

class QPushButton;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::pos {

// "Historial Traspasos": the transfers to other branches, newest first, the
// lines of the one selected, and "Cancelar Traspaso".
class TFrmHistTraspasos : public QWidget
{
    Q_OBJECT
public:
    TFrmHistTraspasos(data::Workstation& workstation, ui::Messages& messages,
                      QWidget* parent = nullptr);

    qint64 currentNote() const;
    void cancelCurrent();
    ui::RowsModel* notes() const { return m_notesModel; }
    ui::RowsModel* lines() const { return m_linesModel; }
    QTableView* notesGrid() const { return m_notes; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void reloadNotes();
    void reloadLines();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::RowsModel* m_notesModel;
    ui::RowsModel* m_linesModel;
    QTableView* m_notes;
    QTableView* m_lines;
    QPushButton* m_cancel;
};

} // namespace nopalia::pos
