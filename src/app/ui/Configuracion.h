#pragma once

#include "app/ConfigurationSave.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class FileDialogs;
class Messages;
} // namespace nopalia::ui

namespace nopalia::app {

// What the main window shows now and the screen starts from.
struct ConfigurationStart
{
    // The background picture of the main window.
    QString pictureFile;
    // Whether the online catalogue updater of this run is on.
    bool updaterRunning = false;
};

// "Configuración del Sistema": the section tree and the panel of the chosen
// section. "Aceptar" stores only the panels shown in this visit (see
// ConfigurationSave); users, rights, discount offers and two ticks of the
// sales screen are stored as they change.
class TFrmConfiguracion : public QWidget
{
    Q_OBJECT
public:
    enum class Panel
    {
        None,
        Company,
        Pictures,
        SalesScreen,
        Users,
        Tickets,
        Inventory,
        Discounts,
        Updater
    };

    // The controls of one document tab.
    struct TicketControls
    {
        data::PrintedDocument document;
        QCheckBox* print = nullptr;
        QCheckBox* preview = nullptr;
        QRadioButton* mini = nullptr;
        QRadioButton* laser = nullptr;
        QComboBox* printer = nullptr;
        QSpinBox* copies = nullptr;
        QList<QLineEdit*> messages;
        QPushButton* design = nullptr;
    };

    static const QString Caption;
    static const QString PictureDialogCaption;

    TFrmConfiguracion(data::Workstation& workstation, ui::Messages& messages,
                      ui::FileDialogs& fileDialogs, reports::ReportOutput& output,
                      const ConfigurationStart& start, QWidget* parent = nullptr);

    // Selects the tree node "<section>/<node>" and shows its panel.
    bool showNode(const QString& section, const QString& node);
    Panel currentPanel() const;
    bool shown(Panel panel) const { return m_shown.contains(panel); }

    QTreeWidget* tree() const { return m_tree; }
    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* closeButton() const { return m_close; }
    // A box (by the name a refusal gives it), check box or button (by its
    // caption) anywhere on the screen.
    QLineEdit* box(const QString& caption) const;
    QCheckBox* check(const QString& caption) const;
    QPushButton* button(const QString& caption) const;
    TicketControls& ticketTab(int index) { return m_tickets[index]; }
    QTabWidget* ticketTabs() const { return m_ticketTabs; }
    QLabel* picturePreview() const { return m_preview; }
    QTableWidget* usersGrid() const { return m_users; }
    QListWidget* moduleList() const { return m_modules; }
    QListWidget* optionList() const { return m_options; }
    QToolButton* addUserButton() const { return m_addUser; }
    QToolButton* deleteUserButton() const { return m_deleteUser; }
    QTableWidget* discountsGrid() const { return m_discounts; }
    QToolButton* addDiscountButton() const { return m_addDiscount; }
    QToolButton* deleteDiscountButton() const { return m_deleteDiscount; }

    // "Aceptar": true when saved (the screen closes).
    bool AceptarClick();
    // Saves the users grid row; false when refused or failed.
    bool saveUserRow(int row, bool quiet = false);
    bool saveDiscountRow(int row);
    void AgregarUsuarioClick();
    void BorrarUsuarioClick();
    void AgregarDescuentoClick();
    void BorrarDescuentoClick();
    void SeleccionarImagenClick();
    void designTemplate(int tab);

signals:
    // A right of some user was granted or withdrawn.
    void rightsChanged();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCompany();
    QWidget* buildPictures();
    QWidget* buildSalesScreen();
    QWidget* buildUsers();
    QWidget* buildTickets();
    QWidget* buildInventory();
    QWidget* buildDiscounts();
    QWidget* buildUpdater();
    void buildTree();
    void fill();
    void showPicture();
    void setTicketEnabled(TicketControls& tab);
    void setPluEnabled();
    void loadUsers();
    void loadModules();
    void loadOptions();
    void loadDiscounts();
    void setUserRow(int row, int id, const QString& nombre, const QString& usuario,
                    bool hasPassword);
    void setDiscountRow(int row, int id, const QString& nombre, const QString& descuento);
    int selectedUser() const;
    ConfigurationForm form() const;
    QLineEdit* addWholeBox(const QString& caption, const QString& name, data::Setting setting);

    struct WholeEdit
    {
        data::Setting setting;
        QString name; // how the refusal names it
        QLineEdit* edit;
    };

    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    ui::FileDialogs& m_fileDialogs;
    reports::ReportOutput& m_output;
    ConfigurationStart m_start;
    QList<Panel> m_shown;
    bool m_loading = false;

    QTreeWidget* m_tree;
    QStackedWidget* m_pages;
    QPushButton* m_accept;
    QPushButton* m_close;

    QList<QPair<data::Setting, QLineEdit*>> m_company;

    QLabel* m_preview = nullptr;
    QImage m_picture;
    std::optional<QString> m_chosenPicture;
    WholeEdit m_top{};
    WholeEdit m_left{};
    QCheckBox* m_transparent = nullptr;

    QList<WholeEdit> m_salesBoxes;
    QList<QLineEdit*> m_pluBoxes;
    QCheckBox* m_activarPLU = nullptr;
    QCheckBox* m_pedirCantidad = nullptr;
    QCheckBox* m_noProcesar = nullptr;

    QTableWidget* m_users = nullptr;
    QToolButton* m_addUser = nullptr;
    QToolButton* m_deleteUser = nullptr;
    QListWidget* m_modules = nullptr;
    QListWidget* m_options = nullptr;

    QTabWidget* m_ticketTabs = nullptr;
    QList<TicketControls> m_tickets;
    QList<QPair<data::Setting, QLineEdit*>> m_messageLines;

    QCheckBox* m_noBloquear = nullptr;

    QTableWidget* m_discounts = nullptr;
    QToolButton* m_addDiscount = nullptr;
    QToolButton* m_deleteDiscount = nullptr;

    QCheckBox* m_updater = nullptr;
};

} // namespace nopalia::app
