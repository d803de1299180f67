/*
 * Builds the catalogue import screen and carries one import through it. Buscar picks a file, and
 * openFile opens it as a Workbook and fills the sheet list. showSheet loads up to PreviewRows rows
 * of the chosen sheet into m_preview, shows them through SheetModel and refills every mapping list
 * with that sheet's column names. Importar turns the lists' selections into a ColumnMap, has
 * ProductImport check every row into an ImportPlan, asks twice before a Replace, then runs the
 * import with that plan and a progress callback. SheetModel only points into m_preview, so it is
 * detached before m_preview changes or is destroyed.
 */
#include "exchange/ui/Importar.h"

#include "data/Workstation.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::exchange {

const QString TFrmImportar::Caption = QStringLiteral("Importar Datos desde Excel");
const QString TFrmImportar::FirstConfirmation =
    QStringLiteral("Has seleccionado la opción de borrar todo lo existente y cargar el catálogo "
                   "completo, estas seguro de querer hacerlo?");
const QString TFrmImportar::SecondConfirmation =
    QStringLiteral("Segunda Confinmación: Se borraran todos los productos actuales y se cargaran "
                   "nuevos, estas de acuerdo?");

// The chosen sheet as the grid shows it: its names as headers, its cells as
// the file holds them. Reads the sheet kept by the screen, never a copy.
class SheetModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Resetting around the swap makes attached views drop their cached rows and headers before the
    // pointer changes; null empties the grid.
    void setSheet(const Sheet* sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: an index that has a parent has no rows, and neither does a model without a
        // sheet.
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_sheet || role != Qt::DisplayRole)
            return {};
        // Sheet::cell gives a null QVariant outside the sheet's rows, so an out-of-range index
        // shows an empty cell.
        return m_sheet->cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_sheet || role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_sheet->columns.value(section);
        // Vertical headers show the sheet's own row numbers: section 0 is row 2, because row 1
        // holds the names.
        return Sheet::sheetRow(section);
    }

private:
    // Points into the screen's m_preview and owns nothing.
    const Sheet* m_sheet = nullptr;
};

namespace {

// One mapping line: the datum it fills, the object name of its list (the clear button takes the
// same name plus "X"), and the label text.
struct MappingRow
{
    Datum datum;
    const char* name;
    const char* caption;
};

// The lists in the order the screen shows them.
const MappingRow mappingRows[] = {
    {Datum::IdInterno, "cbIdInterno", "ID Interno"},
    {Datum::Nombre, "cbNombre", "Nombre de Producto"},
    {Datum::CodigoDeBarras, "cbCodigoDeBarras",
     "Código de Barras (Utilizado para detectar registros existentes para actualizarlos)"},
    {Datum::Costo, "cbCosto", "Costo"},
    {Datum::Precio1, "cbPrecio1", "Precio 1"},
    {Datum::Precio2, "cbPrecio2", "Precio 2"},
    {Datum::Precio3, "cbPrecio3", "Precio 3"},
    {Datum::Precio4, "cbPrecio4", "Precio 4"},
    {Datum::Precio5, "cbPrecio5", "Precio 5"},
    {Datum::Existencia, "cbExistencia", "Existencia"},
    {Datum::Familia, "cbFamilia", "Familia"},
    {Datum::Proveedor, "cbProveedor", "Proveedor"},
    {Datum::Minimo, "cbMinimo", "Minimo"},
    {Datum::Maximo, "cbMaximo", "Máximo"},
    {Datum::CodigoProveedor, "cbCodigoProveedor", "Código de Proveedor"},
    {Datum::Gravable, "cbGravable", "Gravable (Si/No)"},
    {Datum::TipoProducto, "cbTipoProducto", "Producto (U/F/C/I)"},
};

} // namespace

TFrmImportar::TFrmImportar(data::Workstation& ws, ui::Messages& messages, ui::FileDialogs& files,
                           QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_files(files)
{
    setObjectName(QStringLiteral("TFrmImportar"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* modes = new QGroupBox(this);
    m_replace = new QRadioButton(
        QStringLiteral("Borrar todos los datos anteriores y agregar los registros nuevos"), modes);
    m_replace->setObjectName(QStringLiteral("rbBorrar"));
    m_update = new QRadioButton(
        QStringLiteral("Actualizar los datos existentes y agregar los registros nuevos"), modes);
    m_update->setObjectName(QStringLiteral("rbActualizar"));
    // The mode that deletes nothing is the one a stray Enter gets.
    m_update->setChecked(true);
    auto* modeLayout = new QVBoxLayout(modes);
    modeLayout->addWidget(m_replace);
    modeLayout->addWidget(m_update);

    auto* buscar = new QPushButton(QStringLiteral("Buscar"), this);
    buscar->setObjectName(QStringLiteral("btnBuscar"));
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("lblArchivo"));
    m_sheets = new QComboBox(this);
    m_sheets->setObjectName(QStringLiteral("cbHojas"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(buscar);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(new QLabel(QStringLiteral("Selecciona la hoja:"), this));
    fileRow->addWidget(m_sheets);

    m_model = new SheetModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);

    auto* mapping = new QGroupBox(this);
    auto* mapLayout = new QGridLayout(mapping);
    int line = 0;
    for (const MappingRow& row : mappingRows) {
        auto* label = new QLabel(QString::fromUtf8(row.caption), mapping);
        label->setWordWrap(true);
        auto* list = new QComboBox(mapping);
        // Objects get these names so they can be found by name; the "X" button gets the same name
        // with "X" appended.
        list->setObjectName(QString::fromLatin1(row.name));
        label->setBuddy(list);
        auto* clear = new QPushButton(QStringLiteral("X"), mapping);
        clear->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("X"));
        clear->setFixedWidth(28);
        // Index -1 means no column is chosen; columnMap passes that -1 on for the datum.
        connect(clear, &QPushButton::clicked, list, [list] { list->setCurrentIndex(-1); });
        // Slots are indexed by the Datum value; a datum missing from mappingRows keeps the null
        // from m_lists{}, and every loop over m_lists skips those nulls.
        m_lists[std::size_t(row.datum)] = list;
        mapLayout->addWidget(label, line, 0);
        mapLayout->addWidget(list, line, 1);
        mapLayout->addWidget(clear, line, 2);
        if (row.datum == Datum::IdInterno)
            m_idRow = {label, list, clear};
        ++line;
    }
    mapLayout->setColumnStretch(1, 1);

    m_import = new QPushButton(QStringLiteral("Importar"), this);
    m_import->setObjectName(QStringLiteral("btnImportar"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progreso"));
    m_progress->setValue(0);

    // The lists scroll on a small screen; "Importar" and the bar stay in sight.
    auto* mappingArea = new QScrollArea(this);
    mappingArea->setWidget(mapping);
    mappingArea->setWidgetResizable(true);
    mappingArea->setFrameShape(QFrame::NoFrame);
    auto* right = new QVBoxLayout;
    right->addWidget(mappingArea, 1);
    right->addWidget(m_import);
    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 3);
    body->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    layout->addLayout(fileRow);
    layout->addLayout(body, 1);
    layout->addWidget(m_progress);

    connect(buscar, &QPushButton::clicked, this, &TFrmImportar::Buscar);
    // Choosing another sheet reloads the preview and refills the lists; openFile blocks this
    // signal while it rebuilds the list.
    connect(m_sheets, &QComboBox::currentIndexChanged, this, &TFrmImportar::showSheet);
    connect(m_import, &QPushButton::clicked, this, &TFrmImportar::Importar);
    // toggled fires both when m_update is checked and when it is unchecked, so this one connection
    // covers the switch in either direction.
    connect(m_update, &QRadioButton::toggled, this, &TFrmImportar::modeChanged);
    // Applies the initial mode: Update is checked, so the ID Interno line is visible.
    modeChanged();
    resize(1000, 640);
}

void TFrmImportar::modeChanged()
{
    for (QWidget* w : m_idRow)
        w->setVisible(m_update->isChecked());
    // In Replace mode the ID Interno column is also unselected, so columnMap gives -1 for it and
    // nothing stays mapped behind a hidden list.
    if (!m_update->isChecked())
        mappingList(Datum::IdInterno)->setCurrentIndex(-1);
}

void TFrmImportar::Buscar()
{
    const QString path = m_files.openFile(
        this, Caption,
        QStringLiteral("Hojas de cálculo (*.xls *.xlsx *.csv);;Excel 97-2003 "
                       "(*.xls);;Excel (*.xlsx);;Texto separado por comas (*.csv)"));
    // An empty path means the dialog was cancelled, and the file already open stays.
    if (!path.isEmpty())
        openFile(path);
}

void TFrmImportar::openFile(const QString& path)
{
    QString error;
    auto book = Workbook::open(path, &error);
    // A refused file leaves the current book, preview and lists as they were.
    if (!book) {
        m_messages.error(this, error);
        return;
    }
    m_model->setSheet(nullptr);
    m_book = std::move(book);
    m_file->setText(QFileInfo(path).fileName());
    // Without the blocker, clear() and addItems() would each emit currentIndexChanged and run
    // showSheet for a list that is half rebuilt; instead, showSheet(0) runs once below.
    const QSignalBlocker quiet(m_sheets);
    m_sheets->clear();
    m_sheets->addItems(m_book->sheetNames());
    m_sheets->setCurrentIndex(0);
    showSheet(0);
}

void TFrmImportar::showSheet(int index)
{
    // The model lets go of the rows before m_preview is reset, since it points into them.
    m_model->setSheet(nullptr);
    m_preview.reset();
    // Index -1 (an empty list) or an index past the sheets leaves the grid and the lists empty.
    if (m_book && index >= 0 && index < m_book->sheetNames().size()) {
        QString error;
        m_preview = m_book->load(index, PreviewRows, &error);
        // A refused sheet shows its error and leaves m_preview empty, which Importar then refuses
        // with MissingColumns.
        if (!m_preview)
            m_messages.error(this, error);
    }
    m_model->setSheet(m_preview ? &*m_preview : nullptr);
    m_grid->resizeColumnsToContents();
    for (QComboBox* list : m_lists) {
        if (!list)
            continue;
        // Each list holds the columns in sheet order, so a list index is the column index; every
        // choice is cleared, and a mapping never carries over to another sheet.
        list->clear();
        if (m_preview)
            list->addItems(m_preview->columns);
        list->setCurrentIndex(-1);
    }
}

// The rows go before the grid does (members before the widget's children),
// and a grid still shown asks its model for headers as it goes: the model
// lets go of the sheet first.
TFrmImportar::~TFrmImportar()
{
    m_model->setSheet(nullptr);
}

ColumnMap TFrmImportar::columnMap() const
{
    // Each datum gets its list's index: -1 for none, otherwise e.g. 2 for the sheet's third
    // column.
    ColumnMap map;
    for (int d = 0; d < DatumCount; ++d)
        if (m_lists[std::size_t(d)])
            map.set(Datum(d), m_lists[std::size_t(d)]->currentIndex());
    return map;
}

void TFrmImportar::Importar()
{
    const ProductImport::Mode mode =
        m_replace->isChecked() ? ProductImport::Mode::Replace : ProductImport::Mode::Update;
    const ColumnMap map = columnMap();
    const int sheetIndex = m_sheets->currentIndex();
    // A missing book or preview, no sheet, or required columns not chosen for this mode all end in
    // the same warning.
    if (!m_book || !m_preview || sheetIndex < 0 ||
        !ProductImport::missingColumns(mode, map).isEmpty()) {
        m_messages.warning(this, ProductImport::MissingColumns);
        return;
    }

    ProductImport import(m_ws);
    // Every row is read and checked before anything is asked or written.
    ImportPlan plan;
    // check reads the whole sheet through m_book, beyond the PreviewRows shown in the grid; a
    // refused row stops everything here, before any question.
    if (!ui::guarded(m_messages, this,
                     [&] { plan = import.check(*m_book, sheetIndex, map, mode); }))
        return;
    if (!plan.ok()) {
        m_messages.error(this, plan.refusal);
        return;
    }
    // Replace needs two "yes" answers, and the second question also shows what the plan will
    // replace; Update asks nothing.
    if (mode == ProductImport::Mode::Replace &&
        (!m_messages.destructiveQuestion(this, FirstConfirmation) ||
         !m_messages.destructiveQuestion(this, SecondConfirmation + QStringLiteral("\n\n") +
                                                   ProductImport::replaceCounts(plan))))
        return;

    // The button stays off during the run and is turned back on below, whatever the result.
    m_import->setEnabled(false);
    m_progress->setValue(0);
    ImportOutcome outcome;
    const bool done = ui::guarded(m_messages, this, [&] {
        outcome = import.run(
            *m_book, sheetIndex, map, mode,
            [this](int written, int total) {
                // Painted every percent: painting each of 50,000 rows would
                // cost more than writing them.
                if (m_progress->maximum() != total)
                    m_progress->setRange(0, total);
                // The step is one percent of total, at least 1. With total 50,000 the bar is
                // painted every 500 rows and at the last; with total 50, 50 / 100 = 0 becomes 1,
                // so every row is painted.
                if (written == total || written % std::max(1, total / 100) == 0) {
                    m_progress->setValue(written);
                    // repaint() paints at once, without going through the event loop.
                    m_progress->repaint();
                }
                // This screen never stops a run part way.
                return true;
            },
            &plan);
    });
    m_import->setEnabled(true);
    // The result message is shown only when the guarded block completed.
    if (!done)
        return;
    if (!outcome.ok()) {
        m_messages.error(this, outcome.refusal);
        return;
    }
    m_messages.info(this, ProductImport::Finished);
}

} // namespace nopalia::exchange
