/*
 * Builds the sales-by-product screen: a code box with add and clear buttons, a two-column list of
 * chosen products, a day range, and a choice between sales only and all movements. Typed codes are
 * looked up through ProductStore. Enter on an empty box emits searchRequested instead, and the
 * search answers through productChosen, which feeds the id back through the same lookup.
 * m_products and the table rows are kept in step, with no duplicate ids. The radio choice selects
 * both the template and the flag passed to SalesReports.
 */
#include "reports/ui/RepVentasXProducto.h"

#include "data/Workstation.h"
#include "inventory/ProductStore.h"
#include "reports/SalesReports.h"
#include "ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::reports {

const QString TFrmRepVentasXProducto::NoExiste = QStringLiteral("No existe el producto");
const QString TFrmRepVentasXProducto::ListaVacia =
    QStringLiteral("Agrega por lo menos un producto a la lista. Gracias!");

TFrmRepVentasXProducto::TFrmRepVentasXProducto(data::Workstation& workstation,
                                               ui::Messages& messages, ReportOutput& output,
                                               QWidget* parent)
    : ReportScreen(QStringLiteral("Ventas por Producto"), workstation, messages, output, parent)
{
    m_code = new QLineEdit(this);
    auto* add = new QPushButton(QStringLiteral("Agregar"), this);
    auto* clear = new QPushButton(QStringLiteral("Limpiar"), this);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(add);
    codeRow->addWidget(clear);
    inputs()->addRow(QStringLiteral("Código:"), codeRow);

    // Starts with no rows; rows are added only by addProduct and removed all at once by
    // clearClick.
    m_list = new QTableWidget(0, 2, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre")});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    // Not editable, so a row's code or name cannot be changed in place.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    inputs()->addRow(m_list);

    addRangeInputs();
    m_onlySales = new QRadioButton(QStringLiteral("Sólo Ventas"), this);
    m_allMovements = new QRadioButton(QStringLiteral("Todos los Movimientos"), this);
    m_onlySales->setChecked(true);
    auto* kind = new QHBoxLayout;
    kind->addWidget(m_onlySales);
    kind->addWidget(m_allMovements);
    inputs()->addRow(kind);

    // Enter in the code box belongs to the box, not to "Ver Reporte".
    viewButton()->setDefault(false);
    viewButton()->setAutoDefault(false);
    connect(m_code, &QLineEdit::returnPressed, this, &TFrmRepVentasXProducto::codeEntered);
    connect(add, &QPushButton::clicked, this, &TFrmRepVentasXProducto::addClick);
    connect(clear, &QPushButton::clicked, this, &TFrmRepVentasXProducto::clearClick);
}

// Follows the radio choice at call time, so "Modificar Reporte" opens the template that the
// current choice would run.
QString TFrmRepVentasXProducto::templateFile() const
{
    return m_onlySales->isChecked() ? QStringLiteral("VentasXProducto.fr3")
                                    : QStringLiteral("KardexMovimientos.fr3");
}

void TFrmRepVentasXProducto::codeEntered()
{
    if (m_code->text().trimmed().isEmpty()) {
        emit searchRequested(SearchMode);
        return;
    }
    addClick();
}

void TFrmRepVentasXProducto::addClick()
{
    const QString code = m_code->text().trimmed();
    if (code.isEmpty())
        return;
    std::optional<inventory::ProductRecord> found;
    // When the lookup fails, guarded returns false, nothing is added and the code stays in the
    // box.
    if (!ui::guarded(messages(), this, [&] {
            found = inventory::ProductStore(workstation().cnn(), workstation().locale())
                        .findByCode(code);
        }))
        return;
    // Unknown code: the text is selected so that the next keystrokes replace it.
    if (!found) {
        messages().info(this, NoExiste);
        m_code->setFocus();
        m_code->selectAll();
        return;
    }
    // Stored by the record's id rather than the typed code, so two codes of the same product give
    // a single row.
    addProduct(found->id, found->nombre);
    m_code->clear();
    m_code->setFocus();
}

void TFrmRepVentasXProducto::productChosen(int mode, qint64 id)
{
    // Answers meant for other search modes are ignored.
    if (mode != SearchMode)
        return;
    // The id is written into the box as a code and goes through the same lookup as typed input, so
    // the list shows the stored name.
    m_code->setText(QString::number(id));
    addClick();
}

void TFrmRepVentasXProducto::clearClick()
{
    m_products.clear();
    m_list->setRowCount(0);
    m_code->setFocus();
}

void TFrmRepVentasXProducto::addProduct(qint64 id, const QString& name)
{
    // Duplicates are skipped, so an id's position in m_products matches its table row.
    if (m_products.contains(id))
        return;
    m_products << id;
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    m_list->setItem(row, 0, new QTableWidgetItem(QString::number(id)));
    m_list->setItem(row, 1, new QTableWidgetItem(name));
}

bool TFrmRepVentasXProducto::buildRun(ReportRun& run)
{
    if (m_products.isEmpty()) {
        messages().warning(this, ListaVacia);
        return false;
    }
    return accepted(SalesReports(workstation())
                        .ventasPorProducto(run, range(), m_products, m_onlySales->isChecked()));
}

} // namespace nopalia::reports
