#pragma once

#include "exchange/ProductImport.h"
#include "exchange/Workbook.h"

#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class FileDialogs;
class Messages;
} // namespace nopalia::ui

namespace nopalia::exchange {

class SheetModel;

// "Importar Datos desde Excel": choose a workbook and one of its sheets, map
// the sheet's columns to the product data and load the catalogue from it,
// replacing it or updating it.
class TFrmImportar : public QWidget
{
    Q_OBJECT
public:
    static const QString Caption;
    static const QString FirstConfirmation;
    static const QString SecondConfirmation;
    // Rows of a sheet the grid shows; the import reads them all.
    static constexpr int PreviewRows = 1000;

    TFrmImportar(data::Workstation& ws, ui::Messages& messages, ui::FileDialogs& files,
                 QWidget* parent = nullptr);
    ~TFrmImportar() override;

    // The mapping list of a datum (tests, the screenshots).
    QComboBox* mappingList(Datum d) const { return m_lists[std::size_t(d)]; }
    ColumnMap columnMap() const;

    void Buscar();
    void Importar();

private:
    void openFile(const QString& path);
    void showSheet(int index);
    void modeChanged();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::FileDialogs& m_files;
    std::optional<Workbook> m_book;
    // The first rows of the chosen sheet, shown in the grid.
    std::optional<Sheet> m_preview;
    QLabel* m_file = nullptr;
    QComboBox* m_sheets = nullptr;
    QTableView* m_grid = nullptr;
    SheetModel* m_model = nullptr;
    QRadioButton* m_replace = nullptr;
    QRadioButton* m_update = nullptr;
    std::array<QComboBox*, DatumCount> m_lists{};
    // Label, list and "X" of "ID Interno", shown in the update mode only.
    QList<QWidget*> m_idRow;
    QPushButton* m_import = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace nopalia::exchange
