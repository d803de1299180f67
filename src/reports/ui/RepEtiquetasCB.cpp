/*
 * Barcode label screen over a working list of products and label counts kept in the database
 * through Labels. A product is looked up by code on Enter or when focus leaves the code box, then
 * added with a quantity; whole families or suppliers are added from their combos. LabelListModel
 * shows the list, lets only "Cantidad" be edited and writes each edit straight to the database;
 * the screen reloads the model after every other change. "Ver Reporte" turns the option groups
 * into Labels::Options, builds the label rows and previews them through the template for that kind
 * and sheet.
 */
#include "reports/ui/RepEtiquetasCB.h"

#include "data/Workstation.h"
#include "inventory/PickLists.h"
#include "reports/ReportRunner.h"
#include "ui/Messages.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::reports {

namespace {

// The product search's label mode (its own enum lives with the counter's screens).
constexpr int BuscaEtiquetasReportes = 4;

// Field names read from each row, in grid column order; ListCaptions holds their headings at the
// same positions, so both lists must keep the same length and order.
const QStringList ListColumns = {QStringLiteral("Id"),
                                 QStringLiteral("Nombre"),
                                 QStringLiteral("Cantidad"),
                                 QStringLiteral("Familia"),
                                 QStringLiteral("Proveedor"),
                                 QStringLiteral("CodigoBarras"),
                                 QStringLiteral("CodigoProveedor")};
const QStringList ListCaptions = {
    QStringLiteral("Código"),          QStringLiteral("Nombre"),
    QStringLiteral("Cantidad"),        QStringLiteral("Familia"),
    QStringLiteral("Proveedor"),       QStringLiteral("Código de Barras"),
    QStringLiteral("Código Proveedor")};
// Position of "Cantidad" in ListColumns, the only editable column.
constexpr int CantidadColumn = 2;

} // namespace

LabelListModel::LabelListModel(data::Connection& db, QObject* parent)
    : QAbstractTableModel(parent), m_db(db)
{}

void LabelListModel::reload()
{
    // A full reset, because the whole list is read again from Labels::list and rows may have come
    // or gone.
    beginResetModel();
    m_rows = Labels::list(m_db);
    endResetModel();
}

qint64 LabelListModel::identificador(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return 0;
    // The id comes from the "Identificador" field, which the grid does not show; an out-of-range
    // row gives 0 instead.
    return m_rows[row].value("Identificador").toLongLong();
}

int LabelListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int LabelListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ListColumns.size());
}

QVariant LabelListModel::data(const QModelIndex& index, int role) const
{
    // EditRole shares the display value, so the editor opens on the current count.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Cells are read by field name through ListColumns, so the order of the row's own columns does
    // not matter.
    return m_rows[index.row()].value(ListColumns[index.column()]);
}

QVariant LabelListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ListCaptions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LabelListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the number of labels is the list's own: the rest is read again
    // from the product when the labels are built.
    if (index.column() == CantidadColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool LabelListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != CantidadColumn)
        return false;
    // Example: " 12 " trims to 12 and is stored; "-3", "" and "1.5" are refused and the cell keeps
    // its value; 0 is accepted.
    bool whole = false;
    const int quantity = value.toString().trimmed().toInt(&whole);
    if (!whole || quantity < 0)
        return false;
    // A row that cannot be stored keeps its old value; the grid says nothing.
    try {
        // The database is written first; the cached row changes only once that succeeds.
        Labels::setQuantity(m_db, identificador(index.row()), quantity);
    } catch (const std::exception&) {
        return false;
    }
    // The cache is rebuilt with the same shared columns, taking the new values for the edited row
    // and the old ones for the rest; "Cantidad" is found by name in those columns.
    QVariantList values = m_rows[index.row()].values();
    values[m_rows.columns().indexOf(QStringLiteral("Cantidad"))] = quantity;
    data::Rows updated(m_rows.sharedColumns());
    for (int r = 0; r < m_rows.size(); ++r)
        updated.append(r == index.row() ? values : m_rows[r].values());
    m_rows = updated;
    // Only the one cell is announced, so the view keeps its selection and current index.
    emit dataChanged(index, index);
    return true;
}

TFrmRepEtiquetasCB::TFrmRepEtiquetasCB(data::Workstation& workstation, ui::Messages& messages,
                                       ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages), m_output(output)
{
    setWindowTitle(QStringLiteral("Etiquetas de Códigos de Barras"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_codigo = new QLineEdit(this);
    m_cantidad = new QLineEdit(this);
    // Up to six digits and nothing else, so toInt later sees digits or an empty string, which
    // gives 0.
    m_cantidad->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), this));
    m_nombre = new QLabel(this);
    m_agregar = new QPushButton(QStringLiteral("&Agregar"), this);
    m_familias = new QComboBox(this);
    m_proveedores = new QComboBox(this);
    m_total = new QLabel(QStringLiteral("Total: 0"), this);

    auto* entry = new QFormLayout;
    entry->addRow(QStringLiteral("Código:"), m_codigo);
    entry->addRow(QString(), m_nombre);
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(m_cantidad);
    quantityRow->addWidget(m_agregar);
    entry->addRow(QStringLiteral("Cantidad:"), quantityRow);
    entry->addRow(QStringLiteral("Agregar por Familia"), m_familias);
    entry->addRow(QStringLiteral("Agregar Por Proveedor"), m_proveedores);

    // Builds one titled box of radio buttons, appends them to out in caption order and ticks the
    // first; each box has its own QButtonGroup, so there is one choice per box.
    auto group = [this](const QString& title, const QStringList& captions,
                        QList<QRadioButton*>& out) {
        auto* box = new QGroupBox(title, this);
        auto* layout = new QVBoxLayout(box);
        auto* buttons = new QButtonGroup(box);
        for (const QString& c : captions) {
            auto* b = new QRadioButton(c, box);
            buttons->addButton(b);
            layout->addWidget(b);
            out << b;
        }
        out.first()->setChecked(true);
        return box;
    };
    QList<QRadioButton*> kinds, sheets, codes, prices;
    auto* kindBox = group(QStringLiteral("Tipo de Etiqueta"),
                          {QStringLiteral("Productos"), QStringLiteral("Cabezera")}, kinds);
    auto* sheetBox = group(
        QStringLiteral("Tipo de Hoja"),
        {QStringLiteral("30 Etiquetas x Hoja"), QStringLiteral("80 Etiquetas x Hoja")}, sheets);
    auto* codeBox =
        group(QStringLiteral("Código a Imprimir"),
              {QStringLiteral("Código Interno (Id)"), QStringLiteral("Código de Barras"),
               QStringLiteral("Código de Proveedor")},
              codes);
    auto* priceBox =
        group(QStringLiteral("Precio a Imprimir"),
              {QStringLiteral("Precio 1"), QStringLiteral("Precio 2"), QStringLiteral("Precio 3"),
               QStringLiteral("Precio 4"), QStringLiteral("Precio 5"), QStringLiteral("NINGUNO")},
              prices);
    m_sinIva = new QCheckBox(QStringLiteral("NO Incluir IVA"), priceBox);
    priceBox->layout()->addWidget(m_sinIva);
    m_productos = kinds[0];
    m_cabezera = kinds[1];
    m_hoja30 = sheets[0];
    m_hoja80 = sheets[1];
    // Index i of m_codes is read as Labels::Code(i) by options and codeChoice, so the button order
    // and the enum's values are tied.
    for (int i = 0; i < 3; ++i)
        m_codes[i] = codes[i];
    // Index 0 is "NINGUNO", the last of the group on screen.
    m_prices[0] = prices[5];
    // Example: "Precio 3" is prices[2] and becomes m_prices[3], so options reports price 3.
    for (int i = 1; i <= 5; ++i)
        m_prices[i] = prices[i - 1];

    m_grid = new QTableView(this);
    m_model = new LabelListModel(workstation.cnn(), this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing a digit on a cell starts editing; flags keeps every column but "Cantidad" read-only.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_eliminar = new QPushButton(QStringLiteral("&Eliminar Seleccionado"), this);
    m_limpiar = new QPushButton(QStringLiteral("&Limpiar"), this);
    m_ver = new QPushButton(QStringLiteral("&Ver Reporte"), this);
    m_modificar = new QPushButton(QStringLiteral("Modificar Reporte"), this);

    auto* options = new QGridLayout;
    options->addWidget(kindBox, 0, 0);
    options->addWidget(sheetBox, 1, 0);
    options->addWidget(codeBox, 0, 1, 2, 1);
    options->addWidget(priceBox, 0, 2, 2, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(entry, 1);
    top->addLayout(options);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_total);
    buttons->addStretch();
    buttons->addWidget(m_eliminar);
    buttons->addWidget(m_limpiar);
    buttons->addWidget(m_ver);
    buttons->addWidget(m_modificar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // Catches focus leaving the code box; see eventFilter.
    m_codigo->installEventFilter(this);
    connect(m_codigo, &QLineEdit::returnPressed, this, [this] {
        // An empty code asks for the product search instead; productChosen takes the answer in the
        // same mode.
        if (m_codigo->text().trimmed().isEmpty())
            emit searchRequested(BuscaEtiquetasReportes);
        else
            lookUp();
    });
    connect(m_codigo, &QLineEdit::textEdited, this, [this] {
        // Any typing drops the product found, so agregarClick looks the new code up before adding.
        m_found.reset();
        m_nombre->clear();
    });
    connect(m_cantidad, &QLineEdit::returnPressed, this, [this] {
        // Enter adds only when a quantity was typed.
        if (!m_cantidad->text().isEmpty())
            m_agregar->click();
    });
    connect(m_agregar, &QPushButton::clicked, this, &TFrmRepEtiquetasCB::agregarClick);
    // activated fires on each user choice, even of the item already shown, so choosing the same
    // family again calls addFamily again.
    connect(m_familias, &QComboBox::activated, this, [this](int index) {
        ui::guarded(m_messages, this, [&] {
            addCount(
                Labels::addFamily(m_workstation.cnn(), m_familias->itemData(index).toLongLong()));
        });
    });
    connect(m_proveedores, &QComboBox::activated, this, [this](int index) {
        ui::guarded(m_messages, this, [&] {
            addCount(Labels::addSupplier(m_workstation.cnn(),
                                         m_proveedores->itemData(index).toLongLong()));
        });
    });
    connect(m_eliminar, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_grid->currentIndex();
        // Nothing happens without a current row or when the user declines.
        if (!current.isValid() ||
            !m_messages.destructiveQuestion(
                this, QStringLiteral("Estas seguro de eliminar la linea seleccionada?")))
            return;
        ui::guarded(m_messages, this, [&] {
            // The id is taken before reload, while the row number still refers to the old list.
            Labels::remove(m_workstation.cnn(), m_model->identificador(current.row()));
            m_model->reload();
        });
    });
    connect(m_limpiar, &QPushButton::clicked, this, [this] {
        if (!m_messages.destructiveQuestion(
                this, QStringLiteral("En verdad quieres borrar todas las etiquetas?")))
            return;
        ui::guarded(m_messages, this, [&] {
            Labels::clear(m_workstation.cnn());
            m_model->reload();
            // The total is reset only here; removing a single row leaves it as it was.
            m_count = 0;
            m_total->setText(QStringLiteral("Total: 0"));
        });
    });
    // Enter stores the row being edited and moves on to the next one.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Only Enter's hint moves on; any other way of closing the editor stays on the
                // cell.
                if (hint != QAbstractItemDelegate::SubmitModelCache)
                    return;
                const QModelIndex current = m_grid->currentIndex();
                if (current.row() + 1 < m_model->rowCount())
                    m_grid->setCurrentIndex(current.sibling(current.row() + 1, current.column()));
            });
    // One button's toggled suffices: the pair is exclusive, so any change of kind toggles
    // Cabezera.
    connect(m_cabezera, &QRadioButton::toggled, this, [this] { kindChanged(); });
    connect(m_ver, &QPushButton::clicked, this, &TFrmRepEtiquetasCB::viewClick);
    connect(m_modificar, &QPushButton::clicked, this, &TFrmRepEtiquetasCB::designClick);

    // Off unless mayDesign answers true, so a failed check leaves design unavailable.
    m_modificar->setEnabled(false);
    // The three steps share one guarded block, so a throw in an earlier step skips the later ones.
    ui::guarded(m_messages, this, [this] {
        m_modificar->setEnabled(ReportRunner::mayDesign(m_workstation));
        loadChoices();
        m_model->reload();
    });
}

void TFrmRepEtiquetasCB::loadChoices()
{
    inventory::PickLists lists(m_workstation.cnn());
    for (const inventory::Choice& c : lists.families())
        m_familias->addItem(c.name, c.id);
    for (const inventory::Choice& c : lists.suppliers())
        m_proveedores->addItem(c.name, c.id);
    // No family or supplier is shown as chosen until the user picks one.
    m_familias->setCurrentIndex(-1);
    m_proveedores->setCurrentIndex(-1);
}

QRadioButton* TFrmRepEtiquetasCB::codeChoice(Labels::Code code) const
{
    return m_codes[int(code)];
}

QRadioButton* TFrmRepEtiquetasCB::priceChoice(int price) const
{
    // Out-of-range values are clamped: -1 gives "NINGUNO", 9 gives "Precio 5".
    return m_prices[std::clamp(price, 0, 5)];
}

Labels::Options TFrmRepEtiquetasCB::options() const
{
    Labels::Options o;
    o.kind = m_cabezera->isChecked() ? Labels::Kind::Cabezera : Labels::Kind::Productos;
    o.sheet = m_hoja80->isChecked() ? Labels::Sheet::Eighty : Labels::Sheet::Thirty;
    for (int i = 0; i < 3; ++i)
        if (m_codes[i]->isChecked())
            o.code = Labels::Code(i);
    // 0 means "NINGUNO" and stays when none of Precio 1 to 5 is ticked.
    o.price = 0;
    for (int i = 1; i <= 5; ++i)
        if (m_prices[i]->isChecked())
            o.price = i;
    o.withoutIva = m_sinIva->isChecked();
    return o;
}

// isModified and m_found together keep a code that was already looked up, and not edited since,
// from being looked up again on every focus change.
bool TFrmRepEtiquetasCB::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box looks the code up as Enter does.
    // Not when the focus goes to the refusal of that very look-up (one
    // code, one message), nor when the window is going.
    if (watched == m_codigo && event->type() == QEvent::FocusOut &&
        !m_codigo->text().trimmed().isEmpty() && !m_found && m_codigo->isModified() &&
        isVisible() && !QApplication::activeModalWidget())
        lookUp();
    return QWidget::eventFilter(watched, event);
}

void TFrmRepEtiquetasCB::lookUp()
{
    // Cleared first, so the warning below taking the focus away does not start a second look-up of
    // the same text.
    m_codigo->setModified(false);
    std::optional<Labels::Product> product;
    // If the query fails, m_found and the name are left as they were.
    if (!ui::guarded(m_messages, this,
                     [&] { product = Labels::find(m_workstation.cnn(), m_codigo->text()); }))
        return;
    if (!product) {
        m_found.reset();
        m_nombre->clear();
        m_messages.warning(this, Labels::NoSuchProduct);
        // The code stays selected so the next typing replaces it.
        m_codigo->setFocus();
        m_codigo->selectAll();
        return;
    }
    m_found = product;
    m_nombre->setText(product->nombre);
    m_cantidad->setFocus();
}

void TFrmRepEtiquetasCB::productChosen(int mode, qint64 id)
{
    if (mode != BuscaEtiquetasReportes)
        return;
    m_codigo->setText(QString::number(id));
    lookUp();
}

void TFrmRepEtiquetasCB::agregarClick()
{
    // A typed code not yet looked up is looked up here first.
    if (!m_found && !m_codigo->text().trimmed().isEmpty())
        lookUp();
    const int quantity = m_cantidad->text().toInt();
    // Example: an empty quantity gives 0 and nothing is added; the entry stays as typed for
    // another try.
    if (!m_found || quantity <= 0)
        return;
    ui::guarded(m_messages, this,
                [&] { addCount(Labels::add(m_workstation.cnn(), m_found->id, quantity)); });
    // The entry is cleared whatever guarded returned.
    m_found.reset();
    m_codigo->clear();
    m_cantidad->clear();
    m_nombre->clear();
    m_codigo->setFocus();
}

void TFrmRepEtiquetasCB::addCount(int labels)
{
    // m_count totals labels added through this screen since it opened or was cleared, not the
    // grid's counts; grid edits do not change it.
    m_count += labels;
    m_total->setText(QStringLiteral("Total: %1").arg(m_count));
    m_model->reload();
}

void TFrmRepEtiquetasCB::kindChanged()
{
    // Shelf headers print on the 30-label sheet only, always with a price.
    const bool header = m_cabezera->isChecked();
    // Example: choosing "Cabezera" while "NINGUNO" is ticked moves to "Precio 1" and the 30-label
    // sheet; back on "Productos" the buttons are enabled again but keep those choices.
    if (header) {
        m_hoja30->setChecked(true);
        if (m_prices[0]->isChecked())
            m_prices[1]->setChecked(true);
    }
    m_hoja30->setEnabled(!header);
    m_hoja80->setEnabled(!header);
    m_prices[0]->setEnabled(!header);
}

void TFrmRepEtiquetasCB::viewClick()
{
    // Read once, so the rows built and the template loaded follow the same options.
    const Labels::Options o = options();
    ReportRunner runner(m_workstation, m_output);
    const bool built = ui::guarded(m_messages, this, [&] {
        data::Connection& db = m_workstation.cnn();
        const core::Rate iva =
            core::Rate::fromDouble(m_workstation.settings().decimal(data::Setting::IVA));
        // Labels::build prepares the label rows from the options, the IVA rate and the locale;
        // Labels::rows reads them back as the dataset frxDBDataset1.
        Labels::build(db, o, iva, m_workstation.locale());
        runner.addDataset(Dataset(QStringLiteral("frxDBDataset1"), Labels::rows(db)));
    });
    if (!built)
        return;
    runner.load(Labels::templateFor(o));
    // view runs only if prepare succeeded; either failure shows the runner's error.
    if (!runner.prepare() || !runner.view())
        m_messages.error(this, runner.error());
}

void TFrmRepEtiquetasCB::designClick()
{
    // Also stops direct calls to the public slot, not only clicks.
    if (!m_modificar->isEnabled())
        return;
    ReportRunner runner(m_workstation, m_output);
    // The template follows the current kind and sheet, as in the preview.
    runner.load(Labels::templateFor(options()));
    runner.design();
}

} // namespace nopalia::reports
