#pragma once

#include "app/Branches.h"

#include <QDialog>

#include <optional>

class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::app {

// "Seleccionar Sucursal": the destination of a transfer note. Double click
// or Enter takes the branch under the cursor; closing the dialog any other
// way takes it too.
class TFrmSelSucursal : public QDialog
{
    Q_OBJECT
public:
    TFrmSelSucursal(data::Workstation& workstation, ui::Messages& messages,
                    QWidget* parent = nullptr);

    // Rereads the branches, shows the dialog modally and returns the branch
    // under the cursor when it closes; nothing when there is no branch.
    std::optional<Branch> choose();

    QTableWidget* grid() const { return m_grid; }
    // The branch under the cursor when the dialog last closed.
    const std::optional<Branch>& chosen() const { return m_chosen; }

    void reload();

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    QTableWidget* m_grid;
    QList<Branch> m_branches;
    std::optional<Branch> m_chosen;
};

} // namespace nopalia::app
