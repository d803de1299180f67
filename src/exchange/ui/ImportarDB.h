#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class FileDialogs;
class Messages;
} // namespace nopalia::ui

namespace nopalia::exchange {

// "Importar datos desde Base de Datos NOPALIA": updates the catalogue from
// another business database of the program, or deducts the stock a branch
// database sold in the last month.
class TFrmImportarDB : public QWidget
{
    Q_OBJECT
public:
    static const QString Caption;

    TFrmImportarDB(data::Workstation& ws, ui::Messages& messages, ui::FileDialogs& files,
                   QWidget* parent = nullptr);

    void Buscar();

private:
    void modeChanged();
    void run(const QString& where);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::FileDialogs& m_files;
    QRadioButton* m_catalogue = nullptr;
    QRadioButton* m_sync = nullptr;
    QCheckBox* m_prices = nullptr;
    QCheckBox* m_stock = nullptr;
    QComboBox* m_branch = nullptr;
    QLabel* m_warning = nullptr;
    QLineEdit* m_server = nullptr;
    QPushButton* m_buscar = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace nopalia::exchange
