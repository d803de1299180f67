#pragma once

#include "app/BusinessDatabase.h"
#include "app/SignInThrottle.h"
#include "app/ui/Ribbon.h"
#include "data/Workstation.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QMdiSubWindow;
class QTimer;

namespace nopalia::ui {
class FileDialogs;
class Messages;
} // namespace nopalia::ui

namespace nopalia::app {

class BackgroundArea;
class Startup;
class UpdaterLauncher;

// What the main window is given from outside.
struct PrincipalServices
{
    ui::Messages& messages;
    ui::FileDialogs& fileDialogs;
    UpdaterLauncher& updater;
    // Where BaseDeDatos.ini and the updater are found.
    QString workingFolder;
    // `CarpetaSistema`, with its trailing separator.
    QString programFolder;
    // The name appended to line 1 of BaseDeDatos.ini for the business database.
    QString businessFile = QString::fromLatin1(data::DatabaseLocation::BusinessFile);
};

// The main window: the frame of the whole program. It owns the workstation
// (connections, settings, signed-in user), the ribbon of commands with their
// rights, the inner windows and the long-lived dialogs.
class TFrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    // Makes a screen to show as an inner window; it is re-parented there.
    using ScreenFactory = std::function<QWidget*()>;

    static const QString Caption;
    static const QString RibbonCaption;
    static const QString CloseRefused;
    static const QString CashCutAlreadyOpen;
    // What a command or button whose screen is not built yet says.
    static const QString NotAvailableYet;
    // The keys of the inner windows: close (Esc too, when the screen holds
    // nothing unsaved: QWidget::isWindowModified), next and previous.
    static const QKeySequence CloseWindowKey;
    static const QKeySequence NextWindowKey;
    static const QKeySequence PreviousWindowKey;
    // Set on a command's action once something opens its screen.
    static constexpr const char* WiredProperty = "nopaliaWired";

    // Opens the connections and loads the settings; problems are shown
    // through `messages` and the program goes on.
    explicit TFrmPrincipal(const PrincipalServices& services, QWidget* parent = nullptr);
    ~TFrmPrincipal() override;

    data::Workstation& workstation() { return m_workstation; }
    BusinessDatabase& businessDatabase() { return m_business; }
    // Failed sign-ins of this run, shared by the sign-in and change-of-user
    // windows.
    SignInThrottle& signInThrottle() { return m_signInThrottle; }
    ui::Messages& messages() { return m_messages; }
    ui::FileDialogs& fileDialogs() { return m_fileDialogs; }
    Ribbon& ribbon() { return *m_ribbon; }
    BackgroundArea& mdiArea() { return *m_area; }
    QTimer& updaterTimer();

    // The command with the given id (see Commands.cpp); null when unknown.
    QAction* command(const QString& id) const { return m_commands.value(id); }
    QStringList commandIds() const { return m_commandOrder; }

    // Enables each governed command when the signed-in user holds its
    // rights, asked of the database now.
    void AplicaPermisos();
    void RegistraMercancias() { m_workstation.RegistraMercancias(); }

    // Sign-in: the company appended to the ribbon caption, and whether
    // "Multiempresa" may be used in that company.
    void setCaptionSuffix(const QString& suffix);
    void setMultiempresaAllowed(bool allowed);

    // The user's colour (no rights, nothing stored) and the colour command.
    void applyRibbonColour(RibbonColour colour);
    void chooseRibbonColour(RibbonColour colour);
    // "Seleccionar": asks for a picture and keeps it as the user's background.
    void chooseBackground();
    // Once per run, when the window first becomes active after sign-in.
    void activateFirstTime();

    // The four ways a command opens its screen.
    QMdiSubWindow* openNew(const ScreenFactory& make);
    // A small window sized to its content and centred over the area, even
    // when a maximised screen (the register) lies under it.
    static void centre(QMdiSubWindow* sub);
    // Brings the open one to the front instead of making a second.
    QMdiSubWindow* openSingle(const QString& key, const ScreenFactory& make);
    // Refreshes, then shows the long-lived dialog modally.
    int openModal(QDialog& dialog, const std::function<void()>& refresh = {});
    // Only one cash cut at a time; null (and the message shown) when one is open.
    QMdiSubWindow* openCashCut(const ScreenFactory& make);
    bool cashCutOpen() const { return !m_cashCut.isNull(); }

    // Long-lived dialogs live until the program ends; the main window owns them.
    void keepDialog(QDialog* dialog);
    template <class T> T* longLived() const
    {
        for (const QPointer<QDialog>& d : m_dialogs)
            if (T* found = qobject_cast<T*>(d.data()))
                return found;
        return nullptr;
    }

signals:
    // The window has become active for the first time after sign-in.
    void signedIn();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Alt pressed and released alone shows the ribbon's key tips.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommands();
    void showWindowKeys(QMdiSubWindow* sub);
    void showSettingPicture();
    void repaintBackground();

    ui::Messages& m_messages;
    ui::FileDialogs& m_fileDialogs;
    data::Workstation m_workstation;
    BusinessDatabase m_business;
    SignInThrottle m_signInThrottle;
    Startup* m_startup;
    Ribbon* m_ribbon;
    BackgroundArea* m_area;
    QHash<QString, QAction*> m_commands;
    QStringList m_commandOrder;
    QHash<QString, QPointer<QMdiSubWindow>> m_single;
    QPointer<QMdiSubWindow> m_cashCut;
    QList<QPointer<QDialog>> m_dialogs;
    QString m_captionSuffix;
    bool m_multiempresaAllowed = true;
    bool m_activated = false;
    bool m_altAlone = false;
};

} // namespace nopalia::app
