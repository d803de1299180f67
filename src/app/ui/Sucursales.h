#pragma once

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::app {

// "Sucursales": the branches that transfer notes can be sent to, edited in
// place. A row is saved on Enter or when the cursor leaves it.
class TFrmSucursales : public QWidget
{
    Q_OBJECT
public:
    TFrmSucursales(data::Workstation& workstation, ui::Messages& messages,
                   QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }

    void reload();
    // Saves the row when it has unsaved changes; false when it could not.
    bool saveRow(int row);

public slots:
    void AgregarSucursalClick();
    void BorrarSucursalClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Column
    {
        IdColumn,
        NameColumn,
        FolderColumn
    };
    void setRow(int row, int id, const QString& name, const QString& folder);

    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    QTableWidget* m_grid;
    QPushButton* m_add;
    QPushButton* m_delete;
    bool m_loading = false;
};

} // namespace nopalia::app
