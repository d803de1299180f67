/*
 * Collects a mass price change: ticked families, which of the five prices to touch, a percentage
 * and/or a fixed amount each with its direction, and product codes to leave out. request() turns
 * the controls into a MassPriceRequest. aplicar checks the numbers and hands that request to
 * MassPriceChange::apply. limpiarTodo resets the inputs afterwards or on demand. The apply button
 * depends on the CambioMasivoDePrecios right, read once when the window is built.
 */
#include "inventory/ui/PreciosMasivos.h"

#include "data/Workstation.h"
#include "inventory/PickLists.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::inventory {

// Warning shown when an exception code matches no product.
const QString TFrmPreciosMasivos::NotFound = QStringLiteral("No existe el producto");

namespace {

// An "Aumentar"/"Disminuir" pair of its own, "Aumentar" down.
std::pair<QRadioButton*, QRadioButton*> directionPair(QWidget* parent, QHBoxLayout* into)
{
    auto* up = new QRadioButton(QStringLiteral("Aumentar"), parent);
    auto* down = new QRadioButton(QStringLiteral("Disminuir"), parent);
    // A group of its own makes the two buttons exclusive with each other only, apart from the
    // other pair.
    auto* group = new QButtonGroup(parent);
    group->addButton(up);
    group->addButton(down);
    up->setChecked(true);
    into->addWidget(up);
    into->addWidget(down);
    return {up, down};
}

// Plain decimal text of a box, whatever the workstation's separator.
QString plain(const ui::NumberEdit* box)
{
    QString t = box->text().trimmed();
    // For example, with a comma separator "12,5" becomes "12.5", the form request() passes to the
    // fromText parsers.
    t.replace(box->locale().decimalPoint(), QStringLiteral("."));
    return t;
}

} // namespace

TFrmPreciosMasivos::TFrmPreciosMasivos(data::Workstation& workstation, ui::Messages& messages,
                                       QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Cambio Masivo de Precios"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* familiesBox = new QGroupBox(QStringLiteral("Familias a Modificar"), this);
    m_familias = new QListWidget(familiesBox);
    (new QVBoxLayout(familiesBox))->addWidget(m_familias);
    // Families are read once. Each item keeps its family id in UserRole and starts unticked, and a
    // failed read leaves the list empty.
    ui::guarded(m_messages, this, [this] {
        for (const Choice& c : PickLists(m_ws.cnn()).families()) {
            auto* item = new QListWidgetItem(c.name, m_familias);
            item->setData(Qt::UserRole, c.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });

    auto* pricesBox = new QGroupBox(QStringLiteral("Precios"), this);
    auto* pricesLayout = new QHBoxLayout(pricesBox);
    // m_precios[i] stands for Precio i+1; request copies the ticks in the same order.
    for (int i = 0; i < 5; ++i) {
        m_precios[i] = new QCheckBox(QStringLiteral("Precio %1").arg(i + 1), pricesBox);
        pricesLayout->addWidget(m_precios[i]);
    }

    auto* percentGroup = new QGroupBox(QStringLiteral("Por Porcentaje"), this);
    auto* percentLayout = new QHBoxLayout(percentGroup);
    percentLayout->addWidget(new QLabel(QStringLiteral("Porcentaje:"), percentGroup));
    m_porcentaje = new ui::NumberEdit(percentGroup, m_ws.locale());
    percentLayout->addWidget(m_porcentaje);
    std::tie(m_porcentajeMas, m_porcentajeMenos) = directionPair(percentGroup, percentLayout);

    auto* amountGroup = new QGroupBox(QStringLiteral("Por Cantidad Fija"), this);
    auto* amountLayout = new QHBoxLayout(amountGroup);
    amountLayout->addWidget(new QLabel(QStringLiteral("Cantidad:"), amountGroup));
    m_cantidad = new ui::NumberEdit(amountGroup, m_ws.locale());
    amountLayout->addWidget(m_cantidad);
    std::tie(m_cantidadMas, m_cantidadMenos) = directionPair(amountGroup, amountLayout);

    auto* exceptionsBox = new QGroupBox(QStringLiteral("Excepciones"), this);
    m_codigo = new QLineEdit(exceptionsBox);
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), exceptionsBox);
    auto* borrar = new QPushButton(QStringLiteral("Borrar"), exceptionsBox);
    // Exception rows hold the product code in column 0 and its name in column 1; request reads
    // column 0 back as the id.
    m_excepciones = new QStandardItemModel(0, 2, this);
    m_excepciones->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Producto")});
    m_grid = new QTableView(exceptionsBox);
    m_grid->setModel(m_excepciones);
    // Rows come only through addException, never by typing, so every code in the table is one that
    // product() found.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("Código:"), exceptionsBox));
    codeRow->addWidget(m_codigo, 1);
    codeRow->addWidget(agregar);
    codeRow->addWidget(borrar);
    auto* exceptionsLayout = new QVBoxLayout(exceptionsBox);
    exceptionsLayout->addLayout(codeRow);
    exceptionsLayout->addWidget(m_grid);
    connect(agregar, &QPushButton::clicked, this, &TFrmPreciosMasivos::addException);
    connect(borrar, &QPushButton::clicked, this, &TFrmPreciosMasivos::removeException);
    // Enter in the code box adds the code, the same as Agregar.
    connect(m_codigo, &QLineEdit::returnPressed, this, &TFrmPreciosMasivos::addException);

    auto* aplicarButton = new QPushButton(QStringLiteral("Aplicar Cambio Masivo"), this);
    auto* limpiarButton = new QPushButton(QStringLiteral("Limpiar Todo"), this);
    connect(aplicarButton, &QPushButton::clicked, this, &TFrmPreciosMasivos::aplicar);
    connect(limpiarButton, &QPushButton::clicked, this, [this] {
        if (m_messages.question(this, MassPriceChange::ClearQuestion))
            limpiarTodo();
    });
    // The right is read only here, so it does not change while the window stays open.
    aplicarButton->setEnabled(m_ws.TienePermiso(data::Right::CambioMasivoDePrecios));

    auto* right = new QVBoxLayout;
    right->addWidget(pricesBox);
    right->addWidget(percentGroup);
    right->addWidget(amountGroup);
    right->addWidget(exceptionsBox, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(familiesBox, 1);
    top->addLayout(right, 2);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(limpiarButton);
    actions->addWidget(aplicarButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(actions);
    resize(860, 560);
}

// An empty box leaves percent or amount unset, and so does text that does not parse; aplicar tells
// these apart by looking at the box text. Each direction is up unless Disminuir is chosen.
MassPriceRequest TFrmPreciosMasivos::request() const
{
    MassPriceRequest r;
    for (int i = 0; i < m_familias->count(); ++i)
        if (m_familias->item(i)->checkState() == Qt::Checked)
            r.families << m_familias->item(i)->data(Qt::UserRole).toLongLong();
    for (int i = 0; i < 5; ++i)
        r.prices[i] = m_precios[i]->isChecked();
    if (!m_porcentaje->text().trimmed().isEmpty())
        r.percent = core::Rate::fromText(plain(m_porcentaje));
    r.percentUp = !m_porcentajeMenos->isChecked();
    if (!m_cantidad->text().trimmed().isEmpty())
        r.amount = core::Money::fromText(plain(m_cantidad));
    r.amountUp = !m_cantidadMenos->isChecked();
    // Each exception's id is parsed back from its code column.
    for (int row = 0; row < m_excepciones->rowCount(); ++row)
        r.exceptions << m_excepciones->item(row, 0)->text().toLongLong();
    return r;
}

// Returns true only when a product was found and appended. A miss warns and selects the code for
// retyping, and a failed lookup returns false with nothing changed. Nothing stops the same product
// from being added twice.
bool TFrmPreciosMasivos::addException()
{
    std::optional<Choice> found;
    if (!ui::guarded(m_messages, this,
                     [&] { found = MassPriceChange(m_ws).product(m_codigo->text()); }))
        return false;
    if (!found) {
        m_messages.warning(this, NotFound);
        m_codigo->setFocus();
        m_codigo->selectAll();
        return false;
    }
    m_excepciones->appendRow(
        {new QStandardItem(QString::number(found->id)), new QStandardItem(found->name)});
    m_codigo->clear();
    m_codigo->setFocus();
    return true;
}

void TFrmPreciosMasivos::removeException()
{
    const QModelIndex current = m_grid->currentIndex();
    // Without a current row nothing is removed.
    if (current.isValid())
        m_excepciones->removeRow(current.row());
}

// Confirms first, then checks every filled box; for example, "1x" in Porcentaje gives no percent
// and stops with a warning. A refusal from apply keeps every input, and after success the user is
// offered limpiarTodo.
void TFrmPreciosMasivos::aplicar()
{
    if (!m_messages.question(this, MassPriceChange::Question))
        return;
    const MassPriceRequest r = request();
    if ((!m_porcentaje->text().trimmed().isEmpty() && !r.percent) ||
        (!m_cantidad->text().trimmed().isEmpty() && !r.amount)) {
        m_messages.warning(this, QStringLiteral("Escribe un número válido."));
        return;
    }
    MassPriceChange::Outcome out;
    if (!ui::guarded(m_messages, this, [&] { out = MassPriceChange(m_ws).apply(r); }))
        return;
    if (!out.refusal.isEmpty()) {
        m_messages.warning(this, out.refusal);
        return;
    }
    m_messages.info(this, MassPriceChange::Done);
    if (m_messages.question(this, MassPriceChange::ClearQuestion))
        limpiarTodo();
}

void TFrmPreciosMasivos::limpiarTodo()
{
    for (int i = 0; i < m_familias->count(); ++i)
        m_familias->item(i)->setCheckState(Qt::Unchecked);
    m_porcentaje->clear();
    m_cantidad->clear();
    m_codigo->clear();
    // The five price ticks and both directions keep their state.
    m_excepciones->removeRows(0, m_excepciones->rowCount());
}

} // namespace nopalia::inventory
