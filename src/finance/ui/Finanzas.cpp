/*
 * The finance window: seven tabs, each holding a list and a row of buttons. `m_lists` holds the
 * views in tab order, so one index selects the tab, its view and its right. Buttons, list keys and
 * the edit dialogs' `saved` signals all lead to handlers that call `Ledger`, show any refusal, and
 * reload the lists that the change affects. Categories and accounts are edited in place in
 * `QStandardItemModel`s, and `itemChanged` stores each edit except while `m_loading` marks a
 * reload in progress. `FormActivate` hides the tabs the user has no right to and reloads
 * everything.
 */
#include "finance/ui/Finanzas.h"

#include "data/FixedRows.h"
#include "data/Workstation.h"
#include "finance/FinanceLists.h"
#include "finance/Ledger.h"
#include "finance/MovementVoucher.h"
#include "finance/ui/AddBancos.h"
#include "finance/ui/FinanceGrid.h"
#include "finance/ui/ModActivos.h"
#include "finance/ui/ModMovimientos.h"
#include "finance/ui/ModPasivos.h"
#include "finance/ui/MovPasivos.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::finance {

using Form = ui::RowsModel::Form;
using data::Right;

const QString TFrmFinanzas::BorrarMovimiento =
    QStringLiteral("¿En verdad quieres eliminar el movimiento?");
const QString TFrmFinanzas::BorrarCategoria =
    QStringLiteral("¿Estas seguro de querer borrar la categoría?");
const QString TFrmFinanzas::BorrarCuenta = QStringLiteral("¿En verdad quieres eliminar la cuenta?");
const QString TFrmFinanzas::BorrarMovPasivo =
    QStringLiteral("¿Estas seguro de querer borrar el movimiento?");

namespace {

// The sort keys behind the money movement list's column titles.
const QStringList MovementColumns = {QStringLiteral("id"),          QStringLiteral("titulo"),
                                     QStringLiteral("fecha"),       QStringLiteral("cateid"),
                                     QStringLiteral("categoria"),   QStringLiteral("cantidad"),
                                     QStringLiteral("descripcion"), QStringLiteral("tipo")};

// A plain view for the two grids edited in place. It selects one whole row at a time. With Tab
// navigation off, Tab leaves the grid instead of moving between its cells.
QTableView* editableGrid(QStandardItemModel* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

// The five edit dialogs are built once, parented to this window, and reused by every add and
// modify. Each one is reset through `startNew` or `startModify` before it opens.
TFrmFinanzas::TFrmFinanzas(data::Workstation& ws, ui::Messages& messages,
                           reports::ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_output(output),
      m_tabs(new QTabWidget(this)), m_movimientos(new TintedRowsModel(ws.locale(), this)),
      m_categorias(new QStandardItemModel(this)), m_cuentas(new QStandardItemModel(this)),
      m_bancos(new TintedRowsModel(ws.locale(), this)),
      m_activos(new ui::RowsModel(ws.locale(), this)),
      m_pasivos(new ui::RowsModel(ws.locale(), this)),
      m_movPasivos(new ui::RowsModel(ws.locale(), this)), m_total(new QLabel(this)),
      m_movimiento(new TFrmModMovimientos(ws, messages, this)),
      m_banco(new TFrmAddBancos(ws, messages, this)),
      m_activo(new TFrmModActivos(ws, messages, this)),
      m_pasivo(new TFrmModPasivos(ws, messages, this)),
      m_movPasivo(new TFrmMovPasivos(ws, messages, this))
{
    setWindowTitle(QStringLiteral("Finanzas"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_movimientos->setColumn(QStringLiteral("titulo"), QStringLiteral("Título"));
    m_movimientos->setColumn(QStringLiteral("fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_movimientos->setColumn(QStringLiteral("categoria"), QStringLiteral("Categoría"));
    m_movimientos->setColumn(QStringLiteral("cantidad"), QStringLiteral("Cantidad"), Form::Money);
    m_movimientos->setColumn(QStringLiteral("descripcion"), QStringLiteral("Descripción"));
    m_bancos->setColumn(QStringLiteral("cuenta"), QStringLiteral("Cuenta"));
    m_bancos->setColumn(QStringLiteral("cantidad"), QStringLiteral("Cantidad"), Form::Money);
    m_bancos->setColumn(QStringLiteral("concepto"), QStringLiteral("Concepto"));
    m_bancos->setColumn(QStringLiteral("fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_activos->setColumn(QStringLiteral("Nombre"), QStringLiteral("Nombre"));
    m_activos->setColumn(QStringLiteral("Precio"), QStringLiteral("Costo"), Form::Money);
    m_activos->setColumn(QStringLiteral("PrecioReVenta"), QStringLiteral("Precio de Re-Venta"),
                         Form::Money);
    m_activos->setColumn(QStringLiteral("TiempoVida"), QStringLiteral("Tiempo de Vida en Meses"));
    m_activos->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha de Adquisición"),
                         Form::Date);
    m_pasivos->setColumn(QStringLiteral("Nombre"), QStringLiteral("Nombre"));
    m_pasivos->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), Form::Money);
    m_pasivos->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::Date);
    m_pasivos->setColumn(QStringLiteral("Saldo"), QStringLiteral("Saldo"), Form::Money);
    m_movPasivos->setColumn(QStringLiteral("pasivo"), QStringLiteral("Pasivo"));
    m_movPasivos->setColumn(QStringLiteral("cantidad"), QStringLiteral("Cantidad"), Form::Money);
    m_movPasivos->setColumn(QStringLiteral("fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_movPasivos->setColumn(QStringLiteral("tipo"), QStringLiteral("Tipo"));
    m_movPasivos->setColumn(QStringLiteral("saldo"), QStringLiteral("Saldo"), Form::Money);

    // The order here must match the order in which the tabs are added below and the `Tab` values
    // used as indexes. `currentChanged` and `FormActivate` both treat a tab index as an index into
    // this list.
    m_lists = {ui::makeRowsGrid(m_movimientos, this), editableGrid(m_categorias, this),
               editableGrid(m_cuentas, this),         ui::makeRowsGrid(m_bancos, this),
               ui::makeRowsGrid(m_activos, this),     ui::makeRowsGrid(m_pasivos, this),
               ui::makeRowsGrid(m_movPasivos, this)};
    // One object name per list, in the same order as the seven entries above.
    static const char* const names[] = {"movimientos", "categorias", "cuentas",   "bancos",
                                        "activos",     "pasivos",    "movpasivos"};
    for (int i = 0; i < m_lists.size(); ++i)
        m_lists[i]->setObjectName(QLatin1String(names[i]));

    // Wraps a handler member function into a `std::function` bound to this window, so the buttons
    // and `ListKeys` can share one callback type.
    auto fn = [this](void (TFrmFinanzas::*f)()) {
        return std::function<void()>([this, f] { (this->*f)(); });
    };
    m_tabs->addTab(
        page(
            m_lists[TabMovimientos],
            {{QStringLiteral("&Añadir Movimiento"), fn(&TFrmFinanzas::anadirMovimientoClick)},
             {QStringLiteral("&Modificar Movimiento"), fn(&TFrmFinanzas::modificarMovimientoClick)},
             {QStringLiteral("&Borrar Movimiento"), fn(&TFrmFinanzas::borrarMovimientoClick)}}),
        QStringLiteral("Entrada/Salida Dinero"));
    m_tabs->addTab(
        page(m_lists[TabCategorias],
             {{QStringLiteral("Agregar Categoría"), fn(&TFrmFinanzas::agregarCategoriaClick)},
              {QStringLiteral("Borrar Categoría"), fn(&TFrmFinanzas::borrarCategoriaClick)}}),
        QStringLiteral("Categorías E/S Dinero"));
    QWidget* cuentas =
        page(m_lists[TabCuentas],
             {{QStringLiteral("&Añadir Cuenta"), fn(&TFrmFinanzas::anadirCuentaClick)},
              {QStringLiteral("&Borrar Cuenta"), fn(&TFrmFinanzas::borrarCuentaClick)}});
    m_total->setObjectName(QStringLiteral("total"));
    // Index 1 of the page layout falls between the list at 0 and the button row. The total
    // therefore sits directly under the accounts list.
    static_cast<QVBoxLayout*>(cuentas->layout())->insertWidget(1, m_total);
    m_tabs->addTab(cuentas, QStringLiteral("Cuentas"));
    m_tabs->addTab(
        page(m_lists[TabBancos],
             {{QStringLiteral("&Añadir Movimiento"), fn(&TFrmFinanzas::anadirBancoClick)},
              {QStringLiteral("&Modificar Movimiento"), fn(&TFrmFinanzas::modificarBancoClick)},
              {QStringLiteral("&Borrar Movimiento"), fn(&TFrmFinanzas::borrarBancoClick)}}),
        QStringLiteral("Movimientos Bancos"));
    m_tabs->addTab(
        page(m_lists[TabActivos],
             {{QStringLiteral("&Añadir Activo"), fn(&TFrmFinanzas::anadirActivoClick)},
              {QStringLiteral("&Modificar Activo"), fn(&TFrmFinanzas::modificarActivoClick)},
              {QStringLiteral("&Borrar Activo"), fn(&TFrmFinanzas::borrarActivoClick)}}),
        QStringLiteral("Activos"));
    m_tabs->addTab(
        page(m_lists[TabPasivos],
             {{QStringLiteral("&Añadir Pasivo"), fn(&TFrmFinanzas::anadirPasivoClick)},
              {QStringLiteral("&Modificar Pasivo"), fn(&TFrmFinanzas::modificarPasivoClick)},
              {QStringLiteral("&Borrar Pasivo"), fn(&TFrmFinanzas::borrarPasivoClick)}}),
        QStringLiteral("Pasivos"));
    m_tabs->addTab(
        page(m_lists[TabMovPasivos],
             {{QStringLiteral("&Añadir Movimiento"), fn(&TFrmFinanzas::anadirMovPasivoClick)},
              {QStringLiteral("&Modificar Movimiento"), fn(&TFrmFinanzas::modificarMovPasivoClick)},
              {QStringLiteral("&Borrar Movimiento"), fn(&TFrmFinanzas::borrarMovPasivoClick)}}),
        QStringLiteral("Movimientos Pasivos"));

    new ListKeys(m_lists[TabMovimientos], fn(&TFrmFinanzas::modificarMovimientoClick),
                 fn(&TFrmFinanzas::borrarMovimientoClick));
    // Enter in the two edited grids only ends the edit, which saves the row.
    new ListKeys(
        m_lists[TabCategorias], [] {}, fn(&TFrmFinanzas::borrarCategoriaClick));
    new ListKeys(
        m_lists[TabCuentas], [] {}, fn(&TFrmFinanzas::borrarCuentaClick));
    new ListKeys(m_lists[TabBancos], fn(&TFrmFinanzas::modificarBancoClick),
                 fn(&TFrmFinanzas::borrarBancoClick));
    new ListKeys(m_lists[TabActivos], fn(&TFrmFinanzas::modificarActivoClick),
                 fn(&TFrmFinanzas::borrarActivoClick));
    new ListKeys(m_lists[TabPasivos], fn(&TFrmFinanzas::modificarPasivoClick),
                 fn(&TFrmFinanzas::borrarPasivoClick));
    new ListKeys(m_lists[TabMovPasivos], fn(&TFrmFinanzas::modificarMovPasivoClick),
                 fn(&TFrmFinanzas::borrarMovPasivoClick));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // Every tab in sight, none behind scroll arrows.
    m_tabs->setUsesScrollButtons(false);
    // Scroll buttons are off, so the window starts at the width the tab bar needs plus 40.
    resize(m_tabs->minimumSizeHint().width() + 40, 560);
    // Ctrl+Tab changes tab from anywhere in the window, lists included
    // (they would keep it); Ctrl+F6 is there to change window.
    const auto tabKey = [this](const QKeySequence& keys, int step) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            // Adding `count()` before `%` keeps the result non-negative. Going back from tab 0
            // with seven tabs gives (0 - 1 + 7) % 7 = 6, the last tab.
            m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + m_tabs->count()) %
                                    m_tabs->count());
        });
    };
    tabKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    // The backward key can arrive with or without Shift in the sequence, so both forms are bound
    // to step back.
    tabKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    tabKey(QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1);

    // Clicking a header sorts the movement list on that column's name, taken from the rows
    // currently loaded.
    m_lists[TabMovimientos]->horizontalHeader()->setSectionsClickable(true);
    connect(m_lists[TabMovimientos]->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) {
                const auto& columns = m_movimientos->rows().columns();
                // The section is checked against the loaded columns, because a reload can change
                // how many there are.
                if (section >= 0 && section < columns.size())
                    sortMovements(columns.names().at(section));
            });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The newly shown tab's list takes the focus, so the list keys work at once.
        if (index >= 0 && index < m_lists.size())
            m_lists[index]->setFocus();
    });
    // `itemChanged` also fires while a reload fills the models. The store slots skip those calls
    // while `m_loading` is set.
    connect(m_categorias, &QStandardItemModel::itemChanged, this, &TFrmFinanzas::storeCategory);
    connect(m_cuentas, &QStandardItemModel::itemChanged, this, &TFrmFinanzas::storeAccount);
    connect(m_movimiento, &TFrmModMovimientos::saved, this, &TFrmFinanzas::movementSaved);
    // A bank movement changes account balances, so the accounts are reloaded along with the bank
    // movements.
    connect(m_banco, &TFrmAddBancos::saved, this, [this] {
        reloadAccounts();
        reloadBankMovements();
    });
    connect(m_activo, &TFrmModActivos::saved, this, [this] { reloadAssets(); });
    connect(m_pasivo, &TFrmModPasivos::saved, this, [this] { reloadLiabilities(); });
    // A liability movement changes a liability's `Saldo`, so both lists are reloaded.
    connect(m_movPasivo, &TFrmMovPasivos::saved, this, [this] {
        reloadLiabilities();
        reloadLiabilityMovements();
    });
}

// Builds one tab: the list on top, taking all the extra height, and the buttons in a left-aligned
// row below it, each connected to its action.
QWidget* TFrmFinanzas::page(QTableView* list,
                            const QList<QPair<QString, std::function<void()>>>& buttons)
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout;
    for (const auto& [caption, action] : buttons) {
        auto* button = new QPushButton(caption, page);
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
    }
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list, 1);
    layout->addLayout(row);
    return page;
}

QTableView* TFrmFinanzas::list(Tab tab) const
{
    // `value()` returns nullptr for an index outside the list rather than failing.
    return m_lists.value(tab);
}

ui::RowsModel* TFrmFinanzas::movementsModel() const
{
    return m_movimientos;
}

void TFrmFinanzas::FormActivate()
{
    // The rights are listed in tab order. `rights[i]` decides tab i, and there are exactly seven,
    // one per tab.
    static const Right rights[] = {Right::Finanzas,          Right::CategoriasESDinero,
                                   Right::Cuentas,           Right::MovimientosBancos,
                                   Right::Activos,           Right::Pasivos,
                                   Right::MovimientosPasivos};
    // If a right check fails part way through, the loop stops and the remaining tabs keep their
    // current visibility. The lists are reloaded either way.
    ui::guarded(m_messages, this, [&] {
        for (int i = 0; i < m_tabs->count(); ++i)
            m_tabs->setTabVisible(i, m_ws.TienePermiso(rights[i]));
    });
    reloadAll();
}

void TFrmFinanzas::reloadAll()
{
    reloadMovements();
    reloadCategories();
    reloadAccounts();
    reloadBankMovements();
    reloadAssets();
    reloadLiabilities();
    reloadLiabilityMovements();
}

void TFrmFinanzas::reloadMovements()
{
    ui::guarded(m_messages, this, [&] {
        m_movimientos->setQuery(FinanceLists(m_ws.cnn()).movements(m_sortColumn, m_sortDescending));
    });
    // The columns are hidden after every load, even a failed one, because `setQuery` may rebuild
    // them.
    hideColumns(m_lists[TabMovimientos], *m_movimientos,
                {QStringLiteral("id"), QStringLiteral("cateid"), QStringLiteral("tipo")});
}

void TFrmFinanzas::sortMovements(const QString& column)
{
    // Only the known sort keys pass, compared in lowercase. An unknown header does nothing and
    // leaves the direction unchanged.
    if (!MovementColumns.contains(column.toLower()))
        return;
    m_sortColumn = column.toLower();
    // The direction alternates with every accepted click, whichever column was clicked. If one
    // click sorts Fecha ascending, a following click on Categoría sorts that column descending.
    m_sortDescending = m_nextDescending;
    m_nextDescending = !m_nextDescending;
    reloadMovements();
}

void TFrmFinanzas::reloadCategories()
{
    // Set before `clear()`, so that neither the clearing nor the rows appended below are stored
    // back as edits.
    m_loading = true;
    m_categorias->clear();
    m_categorias->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Categoría")});
    ui::guarded(m_messages, this, [&] {
        for (const data::Row& r : FinanceLists(m_ws.cnn()).categories()) {
            // The id cell is read-only. Only the name in column 1 can be edited, and
            // `storeCategory` reads the id back from column 0.
            auto* id = new QStandardItem(r.text("Id"));
            id->setEditable(false);
            m_categorias->appendRow({id, new QStandardItem(r.text("Categoria"))});
        }
    });
    m_lists[TabCategorias]->setColumnHidden(0, true);
    m_loading = false;
}

void TFrmFinanzas::reloadAccounts()
{
    m_loading = true;
    // The selected account id is read before `clear()` wipes the selection, so the same account
    // can be selected again after the reload.
    const qint64 keep = selectedId(TabCuentas);
    m_cuentas->clear();
    m_cuentas->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Cuenta"),
                                          QStringLiteral("Banco"), QStringLiteral("Saldo")});
    ui::guarded(m_messages, this, [&] {
        for (const data::Row& r : FinanceLists(m_ws.cnn()).accounts()) {
            auto* id = new QStandardItem(r.text("Id"));
            id->setEditable(false);
            // The balance is shown as formatted text in the locale and cannot be edited.
            // `storeAccount` ignores column 3.
            auto* saldo = new QStandardItem(r.money("Saldo").format(m_ws.locale()));
            saldo->setEditable(false);
            saldo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_cuentas->appendRow({id, new QStandardItem(r.text("Cuenta")),
                                  new QStandardItem(r.text("Banco")), saldo});
            // The row just appended is the last one. Its name cell is selected again when its id
            // matches the one kept.
            if (r.integer("Id") == keep)
                m_lists[TabCuentas]->setCurrentIndex(
                    m_cuentas->index(m_cuentas->rowCount() - 1, 1));
        }
    });
    m_lists[TabCuentas]->setColumnHidden(0, true);
    m_loading = false;
    // The total follows the selected account, as it is read again then.
    connect(m_lists[TabCuentas]->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmFinanzas::refreshTotal, Qt::UniqueConnection);
    refreshTotal();
}

void TFrmFinanzas::refreshTotal()
{
    // The label is rebuilt from `Ledger::accountsTotal`, formatted in the workstation locale. A
    // failure leaves the old text and goes to `guarded`.
    ui::guarded(m_messages, this, [&] {
        m_total->setText(QStringLiteral("Total: ") +
                         Ledger(m_ws).accountsTotal().format(m_ws.locale()));
    });
}

void TFrmFinanzas::reloadBankMovements()
{
    ui::guarded(m_messages, this,
                [&] { m_bancos->setQuery(FinanceLists(m_ws.cnn()).bankMovements()); });
    // The ids and the kind stay in the model so that `selectedId` and the row tint can read them,
    // but they are hidden from view.
    hideColumns(m_lists[TabBancos], *m_bancos,
                {QStringLiteral("id"), QStringLiteral("tipo"), QStringLiteral("idcuenta")});
}

void TFrmFinanzas::reloadAssets()
{
    ui::guarded(m_messages, this, [&] { m_activos->setRows(FinanceLists(m_ws.cnn()).assets()); });
    hideColumns(m_lists[TabActivos], *m_activos, {QStringLiteral("Id")});
}

void TFrmFinanzas::reloadLiabilities()
{
    ui::guarded(m_messages, this,
                [&] { m_pasivos->setRows(FinanceLists(m_ws.cnn()).liabilities()); });
    hideColumns(m_lists[TabPasivos], *m_pasivos, {QStringLiteral("Id")});
}

void TFrmFinanzas::reloadLiabilityMovements()
{
    ui::guarded(m_messages, this,
                [&] { m_movPasivos->setQuery(FinanceLists(m_ws.cnn()).liabilityMovements()); });
    hideColumns(m_lists[TabMovPasivos], *m_movPasivos,
                {QStringLiteral("id"), QStringLiteral("idpasivo")});
}

qint64 TFrmFinanzas::selectedId(Tab tab) const
{
    const QTableView* view = m_lists.value(tab);
    // With no view or no current row the result is 0, which every handler treats as "nothing
    // selected".
    if (!view || !view->currentIndex().isValid())
        return 0;
    const int row = view->currentIndex().row();
    // The two grids edited in place keep the id as text in column 0. The other lists read an `id`
    // value from the loaded row.
    if (tab == TabCategorias || tab == TabCuentas) {
        const auto* model = static_cast<const QStandardItemModel*>(view->model());
        return model->item(row, 0) ? model->item(row, 0)->text().toLongLong() : 0;
    }
    const auto* model = static_cast<const ui::RowsModel*>(view->model());
    // A current row past the loaded rows gives 0 instead of reading outside them.
    return row < model->rows().size() ? model->row(row).integer("id") : 0;
}

QString TFrmFinanzas::selectedText(Tab tab, const QString& column) const
{
    const QTableView* view = m_lists.value(tab);
    const auto* model = static_cast<const ui::RowsModel*>(view->model());
    // An empty text when no current row exists, or when it lies past the loaded rows.
    if (!view->currentIndex().isValid() || view->currentIndex().row() >= model->rows().size())
        return {};
    return model->row(view->currentIndex().row()).text(column);
}

void TFrmFinanzas::showRefusal(const QString& refusal)
{
    // An empty refusal means the change went through, and nothing is shown.
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
}

// ---- money movements ----------------------------------------------------------

void TFrmFinanzas::anadirMovimientoClick()
{
    m_movimiento->startNew();
    // `QDialog::open` shows the dialog window-modal and returns at once. The result comes back
    // later through the dialog's `saved` signal.
    m_movimiento->open();
}

void TFrmFinanzas::modificarMovimientoClick()
{
    const qint64 id = selectedId(TabMovimientos);
    if (id == 0)
        return;
    std::optional<Movement> m;
    // Nothing opens if the read fails or no movement has this id.
    if (!ui::guarded(m_messages, this, [&] { m = Ledger(m_ws).movement(id); }) || !m)
        return;
    m_movimiento->startModify(*m);
    m_movimiento->open();
}

void TFrmFinanzas::movementSaved(qint64 id, bool bank)
{
    // The `bank` flag marks a movement that also touched a bank account, so the accounts and the
    // bank movements are reloaded as well.
    reloadMovements();
    if (bank) {
        reloadAccounts();
        reloadBankMovements();
    }
    // The movement is already stored when the voucher opens. A voucher failure is only reported,
    // and the save is not undone.
    const reports::PrintResult printed = MovementVoucher(m_ws, m_output).show(id);
    if (!printed.ok())
        m_messages.error(this, printed.error);
}

void TFrmFinanzas::borrarMovimientoClick()
{
    const qint64 id = selectedId(TabMovimientos);
    // Short-circuit: with no selection, the question is never asked.
    if (id == 0 || !m_messages.destructiveQuestion(this, BorrarMovimiento))
        return;
    ui::guarded(m_messages, this, [&] { showRefusal(Ledger(m_ws).removeMovement(id).refusal); });
    // The list is reloaded whatever the outcome, so it shows what the database holds.
    reloadMovements();
}

// ---- categories and accounts ---------------------------------------------------

void TFrmFinanzas::storeCategory(QStandardItem* item)
{
    // Skips the calls that a reload's own filling of the model produces.
    if (m_loading)
        return;
    const int row = item->row();
    // A refused save leaves the grid as typed.
    ui::guarded(m_messages, this, [&] {
        // The name is cut to 50 characters before it is stored. A name of 60 characters stores its
        // first 50, while the grid shows all 60 until the next reload.
        showRefusal(Ledger(m_ws)
                        .storeCategory(m_categorias->item(row, 0)->text().toLongLong(),
                                       m_categorias->item(row, 1)->text().left(50))
                        .refusal);
    });
}

void TFrmFinanzas::agregarCategoriaClick()
{
    Ledger::Outcome out;
    // A new category is stored with id 0 and an empty name. After the reload, the row carrying the
    // returned id is opened for editing its name, and finishing that edit stores the name through
    // `storeCategory`.
    if (!ui::guarded(m_messages, this, [&] { out = Ledger(m_ws).storeCategory(0, QString()); }))
        return;
    showRefusal(out.refusal);
    reloadCategories();
    // If no row carries `out.id`, for example after a refusal, nothing is put into editing.
    for (int r = 0; r < m_categorias->rowCount(); ++r)
        if (m_categorias->item(r, 0)->text().toLongLong() == out.id) {
            const QModelIndex at = m_categorias->index(r, 1);
            m_lists[TabCategorias]->setCurrentIndex(at);
            m_lists[TabCategorias]->setFocus();
            m_lists[TabCategorias]->edit(at);
        }
}

void TFrmFinanzas::borrarCategoriaClick()
{
    const qint64 id = selectedId(TabCategorias);
    if (id == 0 || !m_messages.destructiveQuestion(this, BorrarCategoria))
        return;
    ui::guarded(m_messages, this, [&] { showRefusal(Ledger(m_ws).removeCategory(id).refusal); });
    reloadCategories();
}

void TFrmFinanzas::storeAccount(QStandardItem* item)
{
    // Column 3 is the balance, which is shown but never stored from here.
    if (m_loading || item->column() == 3)
        return;
    const int row = item->row();
    // A refused save leaves the grid as typed.
    ui::guarded(m_messages, this, [&] {
        showRefusal(Ledger(m_ws)
                        .storeAccount(m_cuentas->item(row, 0)->text().toLongLong(),
                                      m_cuentas->item(row, 1)->text().left(50),
                                      m_cuentas->item(row, 2)->text().left(50))
                        .refusal);
    });
}

void TFrmFinanzas::anadirCuentaClick()
{
    Ledger::Outcome out;
    // Same pattern as for categories: store an empty account, reload, then open its name cell for
    // editing.
    if (!ui::guarded(m_messages, this,
                     [&] { out = Ledger(m_ws).storeAccount(0, QString(), QString()); }))
        return;
    showRefusal(out.refusal);
    reloadAccounts();
    for (int r = 0; r < m_cuentas->rowCount(); ++r)
        if (m_cuentas->item(r, 0)->text().toLongLong() == out.id) {
            const QModelIndex at = m_cuentas->index(r, 1);
            m_lists[TabCuentas]->setCurrentIndex(at);
            m_lists[TabCuentas]->setFocus();
            m_lists[TabCuentas]->edit(at);
        }
}

void TFrmFinanzas::borrarCuentaClick()
{
    const qint64 id = selectedId(TabCuentas);
    if (id == 0 || !m_messages.destructiveQuestion(this, BorrarCuenta))
        return;
    ui::guarded(m_messages, this, [&] { showRefusal(Ledger(m_ws).removeAccount(id).refusal); });
    reloadAccounts();
}

// ---- bank movements -------------------------------------------------------------

void TFrmFinanzas::anadirBancoClick()
{
    m_banco->startNew();
    m_banco->open();
}

void TFrmFinanzas::modificarBancoClick()
{
    const qint64 id = selectedId(TabBancos);
    if (id == 0)
        return;
    std::optional<BankMovement> m;
    bool exists = false;
    if (!ui::guarded(m_messages, this, [&] {
            Ledger ledger(m_ws);
            // The account check and the read are done in one guarded block. A movement whose
            // account no longer exists is refused with a warning before the dialog opens.
            exists = ledger.bankMovementAccountExists(id);
            m = ledger.bankMovement(id);
        }))
        return;
    if (!exists) {
        m_messages.warning(this, Ledger::CuentaInexistente);
        return;
    }
    // A movement that no longer exists is skipped without a message.
    if (!m)
        return;
    m_banco->startModify(*m);
    m_banco->open();
}

void TFrmFinanzas::borrarBancoClick()
{
    const qint64 id = selectedId(TabBancos);
    if (id == 0 || !m_messages.destructiveQuestion(this, BorrarMovimiento))
        return;
    ui::guarded(m_messages, this,
                [&] { showRefusal(Ledger(m_ws).removeBankMovement(id).refusal); });
    // Removing a bank movement changes a balance, so the accounts and the total are reloaded too.
    reloadAccounts();
    reloadBankMovements();
}

// ---- assets --------------------------------------------------------------------

void TFrmFinanzas::anadirActivoClick()
{
    m_activo->startNew();
    m_activo->open();
}

void TFrmFinanzas::modificarActivoClick()
{
    const qint64 id = selectedId(TabActivos);
    std::optional<Asset> a;
    // Short-circuit: with no selection, the record is never read.
    if (id == 0 || !ui::guarded(m_messages, this, [&] { a = Ledger(m_ws).asset(id); }) || !a)
        return;
    m_activo->startModify(*a);
    m_activo->open();
}

void TFrmFinanzas::borrarActivoClick()
{
    const qint64 id = selectedId(TabActivos);
    // The question names the selected asset, taken from its `Nombre` column.
    if (id == 0 || !m_messages.destructiveQuestion(
                       this, QStringLiteral("¿Borrar el activo: ") +
                                 selectedText(TabActivos, QStringLiteral("Nombre")) + u'?'))
        return;
    ui::guarded(m_messages, this, [&] { showRefusal(Ledger(m_ws).removeAsset(id).refusal); });
    reloadAssets();
}

// ---- liabilities -----------------------------------------------------------------

void TFrmFinanzas::anadirPasivoClick()
{
    m_pasivo->startNew();
    m_pasivo->open();
}

void TFrmFinanzas::modificarPasivoClick()
{
    const qint64 id = selectedId(TabPasivos);
    std::optional<Liability> l;
    if (id == 0 || !ui::guarded(m_messages, this, [&] { l = Ledger(m_ws).liability(id); }) || !l)
        return;
    m_pasivo->startModify(*l);
    m_pasivo->open();
}

void TFrmFinanzas::borrarPasivoClick()
{
    const qint64 id = selectedId(TabPasivos);
    // The question names the selected liability, taken from its `Nombre` column.
    if (id == 0 || !m_messages.destructiveQuestion(
                       this, QStringLiteral("¿Borrar el pasivo: ") +
                                 selectedText(TabPasivos, QStringLiteral("Nombre")) + u'?'))
        return;
    ui::guarded(m_messages, this, [&] { showRefusal(Ledger(m_ws).removeLiability(id).refusal); });
    reloadLiabilities();
}

void TFrmFinanzas::anadirMovPasivoClick()
{
    m_movPasivo->startNew();
    m_movPasivo->open();
}

void TFrmFinanzas::modificarMovPasivoClick()
{
    const qint64 id = selectedId(TabMovPasivos);
    std::optional<LiabilityMovement> m;
    if (id == 0 ||
        !ui::guarded(m_messages, this, [&] { m = Ledger(m_ws).liabilityMovement(id); }) || !m)
        return;
    m_movPasivo->startModify(*m);
    m_movPasivo->open();
}

void TFrmFinanzas::borrarMovPasivoClick()
{
    const qint64 id = selectedId(TabMovPasivos);
    if (id == 0 || !m_messages.destructiveQuestion(this, BorrarMovPasivo))
        return;
    ui::guarded(m_messages, this,
                [&] { showRefusal(Ledger(m_ws).removeLiabilityMovement(id).refusal); });
    // The liability list is reloaded as well, because removing one of its movements changes a
    // `Saldo` shown there.
    reloadLiabilities();
    reloadLiabilityMovements();
}

} // namespace nopalia::finance
