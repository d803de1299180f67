#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class QLabel;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class Messages;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::finance {

class TFrmAddBancos;
class TFrmModActivos;
class TFrmModMovimientos;
class TFrmModPasivos;
class TFrmMovPasivos;
class TintedRowsModel;

// "Finanzas": money movements, their categories, bank accounts and their
// movements, assets, liabilities and their movements, one tab each, shown
// by the user's rights every time the screen becomes active. Additions and
// changes go through five dialogs made once with the screen.
class TFrmFinanzas : public QWidget
{
    Q_OBJECT
public:
    enum Tab
    {
        TabMovimientos,
        TabCategorias,
        TabCuentas,
        TabBancos,
        TabActivos,
        TabPasivos,
        TabMovPasivos
    };

    TFrmFinanzas(data::Workstation& ws, ui::Messages& messages, reports::ReportOutput& output,
                 QWidget* parent = nullptr);

    // Shows the tabs the user holds rights for and reads every list again.
    void FormActivate();
    void reloadAll();

    QTabWidget* tabs() const { return m_tabs; }
    QTableView* list(Tab tab) const;
    QLabel* total() const { return m_total; }
    QStandardItemModel* categoriesModel() const { return m_categorias; }
    QStandardItemModel* accountsModel() const { return m_cuentas; }
    ui::RowsModel* movementsModel() const;

    TFrmModMovimientos* movimientoDialog() const { return m_movimiento; }
    TFrmAddBancos* bancoDialog() const { return m_banco; }
    TFrmModActivos* activoDialog() const { return m_activo; }
    TFrmModPasivos* pasivoDialog() const { return m_pasivo; }
    TFrmMovPasivos* movPasivoDialog() const { return m_movPasivo; }

    // Re-sorts the money movements by a column; successive clicks on any
    // title alternate descending and ascending, the first descending.
    void sortMovements(const QString& column);

    void anadirMovimientoClick();
    void modificarMovimientoClick();
    void borrarMovimientoClick();
    void agregarCategoriaClick();
    void borrarCategoriaClick();
    void anadirCuentaClick();
    void borrarCuentaClick();
    void anadirBancoClick();
    void modificarBancoClick();
    void borrarBancoClick();
    void anadirActivoClick();
    void modificarActivoClick();
    void borrarActivoClick();
    void anadirPasivoClick();
    void modificarPasivoClick();
    void borrarPasivoClick();
    void anadirMovPasivoClick();
    void modificarMovPasivoClick();
    void borrarMovPasivoClick();

    static const QString BorrarMovimiento;
    static const QString BorrarCategoria;
    static const QString BorrarCuenta;
    static const QString BorrarMovPasivo;

private:
    QWidget* page(QTableView* list, const QList<QPair<QString, std::function<void()>>>& buttons);
    void reloadMovements();
    void reloadCategories();
    void reloadAccounts();
    void reloadBankMovements();
    void reloadAssets();
    void reloadLiabilities();
    void reloadLiabilityMovements();
    void refreshTotal();
    void storeCategory(QStandardItem* item);
    void storeAccount(QStandardItem* item);
    // The Id of the selected row of `tab`'s list; 0 when none.
    qint64 selectedId(Tab tab) const;
    QString selectedText(Tab tab, const QString& column) const;
    void movementSaved(qint64 id, bool bank);
    void showRefusal(const QString& refusal);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    QTabWidget* m_tabs;
    TintedRowsModel* m_movimientos;
    QStandardItemModel* m_categorias;
    QStandardItemModel* m_cuentas;
    TintedRowsModel* m_bancos;
    ui::RowsModel* m_activos;
    ui::RowsModel* m_pasivos;
    ui::RowsModel* m_movPasivos;
    QList<QTableView*> m_lists;
    QLabel* m_total;
    QString m_sortColumn = QStringLiteral("fecha");
    bool m_sortDescending = true;
    // The next click on a column title sorts descending.
    bool m_nextDescending = true;
    bool m_loading = false;

    TFrmModMovimientos* m_movimiento;
    TFrmAddBancos* m_banco;
    TFrmModActivos* m_activo;
    TFrmModPasivos* m_pasivo;
    TFrmMovPasivos* m_movPasivo;
};

} // namespace nopalia::finance
