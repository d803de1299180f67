/*
 * The main window: a ribbon above an MDI background area, with a QAction for each entry of
 * mainCommands stored by id. Actions that need rights start disabled until AplicaPermisos decides
 * them. The first Show or activation loads the user's ribbon colour and background, applies rights
 * and emits signedIn. Screens open as inner windows through openNew, openSingle (one per key) and
 * openCashCut (one at a time). An application-wide event filter closes screens on Esc and starts
 * the ribbon's key tips on a lone Alt. Closing the main window is refused while any inner window
 * is open.
 */
#include "app/ui/Principal.h"

#include "app/ClosingSnapshot.h"
#include "app/Commands.h"
#include "app/Startup.h"
#include "app/UserAppearance.h"
#include "app/ui/BackgroundArea.h"
#include "data/DbError.h"
#include "ui/FileDialogs.h"
#include "ui/HelpWindow.h"
#include "ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace nopalia::app {

const QString TFrmPrincipal::Caption = QStringLiteral("NOPALIA Punto de Venta 3.8");
const QString TFrmPrincipal::RibbonCaption = QStringLiteral("NOPALIA Punto De Venta 3.8");
const QString TFrmPrincipal::CloseRefused =
    QStringLiteral("Por favor cierra primero las ventanas que tienes abiertas, gracias");
const QString TFrmPrincipal::NotAvailableYet =
    QStringLiteral("Esta opción todavía no está disponible en esta versión, gracias!");
const QKeySequence TFrmPrincipal::CloseWindowKey(Qt::CTRL | Qt::Key_F4);
const QKeySequence TFrmPrincipal::NextWindowKey(Qt::CTRL | Qt::Key_F6);
const QKeySequence TFrmPrincipal::PreviousWindowKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F6);
const QString TFrmPrincipal::CashCutAlreadyOpen =
    QStringLiteral("La ventana de corte de caja ya se encuentra abierta, gracias!");

// m_business and m_startup are built from m_workstation, so m_workstation must be declared before
// them in the class.
TFrmPrincipal::TFrmPrincipal(const PrincipalServices& services, QWidget* parent)
    : QMainWindow(parent), m_messages(services.messages), m_fileDialogs(services.fileDialogs),
      m_workstation(services.programFolder),
      m_business(m_workstation, services.workingFolder, services.businessFile),
      m_startup(new Startup(m_workstation, m_business, services.updater, this)),
      m_ribbon(new Ribbon(this)), m_area(new BackgroundArea(this))
{
    setWindowTitle(Caption);
    setMinimumSize(800, 500);
    auto* frame = new QWidget(this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_ribbon);
    column->addWidget(m_area, 1);
    setCentralWidget(frame);
    m_ribbon->setCaption(RibbonCaption);
    // A small window opened over the register keeps its own size.
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    buildCommands();
    // F10 shows the ribbon's key tips.
    auto* keyTips = new QShortcut(QKeySequence(Qt::Key_F10), this);
    keyTips->setObjectName(QStringLiteral("atajoCintaDeOpciones"));
    connect(keyTips, &QShortcut::activated, m_ribbon, &Ribbon::startKeyTips);
    // The inner windows' keys, shown in each one's window menu.
    const auto windowKey = [this](const QKeySequence& keys, auto slot) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, m_area, slot);
    };
    windowKey(CloseWindowKey, &QMdiArea::closeActiveSubWindow);
    windowKey(NextWindowKey, &QMdiArea::activateNextSubWindow);
    windowKey(PreviousWindowKey, &QMdiArea::activatePreviousSubWindow);
    // The filter is installed on the whole application, so eventFilter sees key events aimed at
    // any widget, including inner windows.
    qApp->installEventFilter(this);

    // Start-up errors come first, then notices. Both have no parent because the main window is not
    // shown yet.
    for (const QString& text : m_startup->run())
        m_messages.error(nullptr, text);
    for (const QString& text : m_startup->notices())
        m_messages.info(nullptr, text);
    showSettingPicture();
}

TFrmPrincipal::~TFrmPrincipal()
{
    // Inner screens and dialogs may refer to the workstation; they go first.
    qDeleteAll(m_area->subWindowList());
    // Dialogs already destroyed leave a null QPointer, and deleting null does nothing.
    for (const QPointer<QDialog>& d : m_dialogs)
        delete d.data();
}

QTimer& TFrmPrincipal::updaterTimer()
{
    return m_startup->updaterTimer();
}

// mainCommands must list Configuraciones and Herramientas before any command placed in them,
// because their menu pointers are filled in this same loop.
void TFrmPrincipal::buildCommands()
{
    QMenu* appMenu = m_ribbon->applicationMenu();
    QMenu* configuraciones = nullptr;
    QMenu* herramientas = nullptr;
    for (const CommandDef& def : mainCommands()) {
        QAction* action = nullptr;
        if (def.id == command::Configuraciones || def.id == command::Herramientas) {
            QMenu* menu = appMenu->addMenu(def.caption);
            (def.id == command::Configuraciones ? configuraciones : herramientas) = menu;
            action = menu->menuAction();
        } else {
            action = new QAction(def.caption, this);
        }
        action->setObjectName(def.id);
        // A command that needs rights, or is always disabled, starts disabled until AplicaPermisos
        // decides it.
        if (!def.rights.isEmpty() || def.alwaysDisabled)
            action->setEnabled(false); // until the signed-in user's rights say otherwise
        m_commands.insert(def.id, action);
        m_commandOrder << def.id;
        switch (def.place) {
        case CommandPlace::ApplicationMenu:
            // A submenu's action was already added to the application menu by addMenu.
            if (!action->menu())
                appMenu->addAction(action);
            break;
        case CommandPlace::Configuraciones:
            configuraciones->addAction(action);
            break;
        case CommandPlace::Herramientas:
            herramientas->addAction(action);
            break;
        case CommandPlace::Ribbon:
            break;
        }
    }
    // "Detalle de Notas" also offers "Ajustes" in its drop-down.
    auto* notas = new QMenu(this);
    notas->addAction(m_commands.value(command::Ajustes));
    m_commands.value(command::RepDetalleNotas)->setMenu(notas);

    // Each colour command carries the colour of its sample in the ribbon.
    command(command::ColorPlata)->setProperty("ribbonHue", QColor(0x9aa3ae));
    command(command::ColorObsidiana)->setProperty("ribbonHue", QColor(0x2b2b2b));
    command(command::ColorLuna)->setProperty("ribbonHue", QColor(0x3c78c8));
    // Ribbon commands are added only after every action exists, in the order mainCommands gives.
    for (const CommandDef& def : mainCommands())
        if (def.place == CommandPlace::Ribbon)
            m_ribbon->addCommand(def.page, def.group, m_commands.value(def.id), def.large);

    connect(command(command::ColorPlata), &QAction::triggered, this,
            [this] { chooseRibbonColour(RibbonColour::Plata); });
    connect(command(command::ColorObsidiana), &QAction::triggered, this,
            [this] { chooseRibbonColour(RibbonColour::Obsidiana); });
    connect(command(command::ColorLuna), &QAction::triggered, this,
            [this] { chooseRibbonColour(RibbonColour::Luna); });
    connect(command(command::FondoSeleccionar), &QAction::triggered, this,
            &TFrmPrincipal::chooseBackground);
    const auto help = [this] {
        ui::HelpWindow window(m_workstation.CarpetaSistema(), this);
        window.exec();
    };
    connect(command(QStringLiteral("cmdAyudaSoporte")), &QAction::triggered, this, help);
    connect(m_ribbon->helpButton(), &QToolButton::clicked, this, help);
    // These five commands are connected here, so they are tagged with WiredProperty.
    for (const QString& id : {command::ColorPlata, command::ColorObsidiana, command::ColorLuna,
                              command::FondoSeleccionar, QStringLiteral("cmdAyudaSoporte")})
        command(id)->setProperty(WiredProperty, true);
}

void TFrmPrincipal::AplicaPermisos()
{
    // Decide every command first, so a database failure leaves all as they were.
    QList<QPair<QAction*, bool>> decided;
    try {
        for (const CommandDef& def : mainCommands()) {
            // Every listed right must hold. For example, a command needing two rights, where the
            // user has one, stays disabled. A command with no rights is enabled unless it is
            // always disabled.
            bool enabled = !def.alwaysDisabled;
            for (data::Right right : def.rights)
                enabled = enabled && m_workstation.TienePermiso(right);
            // Multiempresa follows m_multiempresaAllowed alone, whatever its rights say.
            if (def.id == command::Multiempresa)
                enabled = m_multiempresaAllowed;
            decided.append({m_commands.value(def.id), enabled});
        }
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return;
    }
    for (const auto& [action, enabled] : decided)
        action->setEnabled(enabled);
}

// The suffix is kept in m_captionSuffix and appended to both captions.
void TFrmPrincipal::setCaptionSuffix(const QString& suffix)
{
    m_captionSuffix = suffix;
    m_ribbon->setCaption(RibbonCaption + suffix);
    setWindowTitle(Caption + suffix);
}

// Applied now and kept, so later AplicaPermisos calls give the same answer.
void TFrmPrincipal::setMultiempresaAllowed(bool allowed)
{
    m_multiempresaAllowed = allowed;
    command(command::Multiempresa)->setEnabled(allowed);
}

void TFrmPrincipal::applyRibbonColour(RibbonColour colour)
{
    m_ribbon->setColour(colour);
    // Each ribbon colour has its own area background: Obsidiana dark grey, Plata light grey, and
    // Luna, as the remaining case, blue-grey.
    const QColor back = colour == RibbonColour::Obsidiana ? QColor(0x3c3f44)
                        : colour == RibbonColour::Plata   ? QColor(0xb4bac3)
                                                          : QColor(0x9aa9bc);
    m_area->setBackground(back);
}

void TFrmPrincipal::chooseRibbonColour(RibbonColour colour)
{
    // The colour is applied even if saving it fails or is refused below.
    applyRibbonColour(colour);
    AplicaPermisos();
    ui::guarded(m_messages, this, [&] {
        if (const QString refused = UserAppearance::saveColour(m_workstation, int(colour));
            !refused.isEmpty())
            m_messages.warning(this, refused);
    });
}

void TFrmPrincipal::chooseBackground()
{
    const QString file = m_fileDialogs.openFile(this, QStringLiteral("Fondo de Pantalla"),
                                                ui::FileDialogs::pictureFilter());
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    QString refused;
    if (!ui::guarded(m_messages, this,
                     [&] { refused = UserAppearance::saveBackground(m_workstation, file); }))
        return;
    if (!refused.isEmpty()) {
        m_messages.warning(this, refused);
        return;
    }
    // The picture is shown only after saving it for the user succeeded without a refusal.
    m_area->loadPicture(file, m_workstation.settings().yes(data::Setting::LogotipoTransparente));
    repaintBackground();
}

void TFrmPrincipal::showSettingPicture()
{
    const data::SettingsStore& s = m_workstation.settings();
    // The margins are applied only when at least one of them is set in the settings.
    if (!s.text(data::Setting::LogotipoMargenSuperior).isEmpty() ||
        !s.text(data::Setting::LogotipoMargenIzquierdo).isEmpty())
        m_area->setPicturePosition(s.whole(data::Setting::LogotipoMargenSuperior),
                                   s.whole(data::Setting::LogotipoMargenIzquierdo));
    m_area->loadPicture(s.text(data::Setting::Logotipo),
                        s.yes(data::Setting::LogotipoTransparente));
}

void TFrmPrincipal::repaintBackground()
{
    m_area->viewport()->update();
}

void TFrmPrincipal::activateFirstTime()
{
    // Runs once per window, on the first Show or WindowActivate. Later activations return here.
    if (m_activated)
        return;
    m_activated = true;
    ui::guarded(m_messages, this, [&] {
        if (const std::optional<UserAppearance> look = UserAppearance::of(m_workstation)) {
            // estilo 1 is Plata, 2 is Obsidiana, and any other value is Luna. If reading the
            // appearance fails, guarded reports it and rights are still applied below.
            applyRibbonColour(look->estilo == 1   ? RibbonColour::Plata
                              : look->estilo == 2 ? RibbonColour::Obsidiana
                                                  : RibbonColour::Luna);
            m_area->loadPicture(look->fondoPantalla,
                                m_workstation.settings().yes(data::Setting::LogotipoTransparente));
        }
    });
    AplicaPermisos();
    repaintBackground();
    emit signedIn();
}

void TFrmPrincipal::showWindowKeys(QMdiSubWindow* sub)
{
    QMenu* menu = sub->systemMenu();
    if (!menu)
        return;
    // Qt's entry names only the desktop's own close key.
    for (QAction* a : menu->actions())
        if (a->shortcut() == QKeySequence(QKeySequence::Close) ||
            a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_W)) {
            // Ctrl+F4 belongs to the main window's own key, which closes
            // whichever inner window is active; two owners would cancel out.
            a->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W)});
            // The label before the tab is kept and the key text replaced. For example, an entry
            // "Close\tCtrl+W" becomes "Close\tCtrl+F4, Esc".
            a->setText(a->text().section(u'\t', 0, 0) + u'\t' +
                       CloseWindowKey.toString(QKeySequence::NativeText) + QStringLiteral(", Esc"));
        }
    menu->addSeparator();
    // The added entries are disabled; they only show the main window's keys.
    const auto entry = [menu](const QString& text, const QKeySequence& keys) {
        QAction* a = menu->addAction(text + u'\t' + keys.toString(QKeySequence::NativeText));
        a->setEnabled(false);
        a->setObjectName(QStringLiteral("teclaVentana"));
    };
    entry(QStringLiteral("Ventana siguiente"), NextWindowKey);
    entry(QStringLiteral("Ventana anterior"), PreviousWindowKey);
}

bool TFrmPrincipal::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // Esc that no box of the screen wanted closes it, unless it holds
        // work not yet saved.
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        const auto* key = static_cast<QKeyEvent*>(e);
        // isWindowModified marks unsaved work; such a screen stays open on Esc. Only plain Esc
        // counts, and only for inner windows of this area.
        if (sub && sub->mdiArea() == m_area && key->key() == Qt::Key_Escape &&
            key->modifiers() == Qt::NoModifier && sub->widget() &&
            !sub->widget()->isWindowModified()) {
            sub->close();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // mine is true only when the main window is active and no popup or modal dialog is open.
        const bool mine = QApplication::activeWindow() == this &&
                          !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
        if (e->type() == QEvent::KeyPress) {
            // Every key press resets the flag, so it is true only after a lone Alt press. For
            // example, pressing Alt and then F clears it, and the Alt release starts nothing.
            m_altAlone = mine && key->key() == Qt::Key_Alt && !key->isAutoRepeat();
        } else if (key->key() == Qt::Key_Alt && m_altAlone) {
            m_altAlone = false;
            if (mine && !m_ribbon->keyTipsShown())
                m_ribbon->startKeyTips();
        }
    } else if (e->type() == QEvent::MouseButtonPress) {
        // A click between the Alt press and its release also cancels the key tips.
        m_altAlone = false;
    }
    return QMainWindow::eventFilter(watched, e);
}

bool TFrmPrincipal::event(QEvent* e)
{
    // activateFirstTime returns at once after its first run.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        activateFirstTime();
    return QMainWindow::event(e);
}

QMdiSubWindow* TFrmPrincipal::openNew(const ScreenFactory& make)
{
    // A factory that returns null opens nothing, and the caller receives nullptr.
    QWidget* screen = make();
    if (!screen)
        return nullptr;
    // Both the screen and its frame are deleted on close.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = m_area->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    showWindowKeys(sub);
    // A screen that closes itself takes its frame with it.
    connect(screen, &QObject::destroyed, sub, &QMdiSubWindow::close);
    // The size the screen asked for (or needs, when it asked for none), at
    // least what its layout needs to show every box and column, within the
    // area.
    QSize wanted = screen->testAttribute(Qt::WA_Resized) ? screen->size() : screen->sizeHint();
    wanted = wanted.expandedTo(screen->minimumSizeHint()).expandedTo(screen->minimumSize());
    const QSize frame = sub->sizeHint() - screen->sizeHint();
    wanted += frame.expandedTo(QSize(0, 0));
    if (m_area->isVisible())
        wanted = wanted.boundedTo(m_area->viewport()->size());
    sub->resize(wanted);
    sub->show();
    m_area->setActiveSubWindow(sub);
    return sub;
}

void TFrmPrincipal::centre(QMdiSubWindow* sub)
{
    if (!sub || !sub->mdiArea())
        return;
    // The window is restored and fitted to its contents before it is measured, then sized to fit
    // the viewport and centred in it.
    sub->showNormal();
    sub->adjustSize();
    const QRect area = sub->mdiArea()->viewport()->rect();
    QRect frame(QPoint(), sub->size().boundedTo(area.size()));
    frame.moveCenter(area.center());
    sub->setGeometry(frame);
}

QMdiSubWindow* TFrmPrincipal::openSingle(const QString& key, const ScreenFactory& make)
{
    // When the key already has a window, it is restored, activated, raised and given focus, and
    // the factory is not called.
    if (QMdiSubWindow* open = m_single.value(key)) {
        open->showNormal();
        m_area->setActiveSubWindow(open);
        open->raise();
        if (open->widget())
            open->widget()->setFocus();
        return open;
    }
    QMdiSubWindow* sub = openNew(make);
    // A null result is stored as well, and the lookup above treats null as no window.
    m_single.insert(key, sub);
    return sub;
}

int TFrmPrincipal::openModal(QDialog& dialog, const std::function<void()>& refresh)
{
    // refresh, when given, runs before the dialog is shown.
    if (refresh)
        refresh();
    return dialog.exec();
}

QMdiSubWindow* TFrmPrincipal::openCashCut(const ScreenFactory& make)
{
    // While a cash-cut window is recorded, another trigger only shows a notice.
    if (m_cashCut) {
        m_messages.info(this, CashCutAlreadyOpen);
        return nullptr;
    }
    m_cashCut = openNew(make);
    return m_cashCut;
}

void TFrmPrincipal::keepDialog(QDialog* dialog)
{
    // Kept dialogs are deleted by the destructor after the inner windows, if they still exist.
    m_dialogs.append(dialog);
}

void TFrmPrincipal::closeEvent(QCloseEvent* event)
{
    // The main window closes only after every inner window is closed.
    if (!m_area->subWindowList().isEmpty()) {
        m_messages.warning(this, CloseRefused);
        event->ignore();
        return;
    }
    // The snapshot receives null when the workstation has no connection.
    recordBalancesSnapshot(m_workstation.hasCnn() ? &m_workstation.cnn() : nullptr);
    event->accept();
}

} // namespace nopalia::app
