/*
 * Builds the installer window as one fixed-size picture, with two invisible button areas and four
 * marker labels placed over it at fixed pixel positions. A click on the install area asks its
 * questions and disables both areas. It then runs the installation with a callback that repaints
 * the markers while the copying blocks the event loop. On failure the markers and areas are reset;
 * on success it reports and closes. A left press anywhere on the picture drags the window.
 */
#include "installer/ui/Instalador.h"

#include "installer/ui/Artwork.h"
#include "ui/Messages.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace nopalia::installer {

// NOPALIA_VERSION is a string literal joined to the title when compiling.
const QString TFrmInstalador::Title =
    QStringLiteral("Instalación NOPALIA Punto de Venta " NOPALIA_VERSION);
const QString TFrmInstalador::InstallQuestion =
    QStringLiteral("Desea instalar el sistema en este equipo? Si el sistema ya se encuentra "
                   "instalado, se conservan sus datos y sus ajustes.");
const QString TFrmInstalador::CleanStartQuestion =
    QStringLiteral("Este equipo ya tiene los datos de una tienda (ventas, productos, clientes): "
                   "se conservarán y se actualizarán a esta versión.\n\n¿Quieres en cambio "
                   "EMPEZAR DE CERO con una base de datos vacía? La base de datos actual se "
                   "guardará aparte, pero el sistema ya no la usará.\n\nContesta No para "
                   "conservar los datos.");
const QString TFrmInstalador::Installed =
    QStringLiteral("El sistema se ha instalado correctamente, y se ha colocado un acceso directo "
                   "en tu escritorio, gracias");
const QString TFrmInstalador::UninstallQuestion =
    QStringLiteral("Seguro que quieres desinstalar el sistema??? Toda la información se eliminará "
                   "definitivamente del sistema!!");
const QString TFrmInstalador::Uninstalled = QStringLiteral("Desinstalación completada!");

namespace {

// A rectangle in the window's pixels; it must match the part of the background picture that it
// covers.
struct Place
{
    int left;
    int top;
    int width;
    int height;
};
constexpr Place InstallPlace{224, 112, 129, 33};
constexpr Place UninstallPlace{8, 264, 94, 25};
// Top-left corner of each stage's marker; stage n uses entry n-1. With 48-pixel markers the last
// one, at (258, 199), ends at (306, 247), inside the 399 by 299 window.
constexpr std::array<QPoint, Installation::Stages> MarkerPlaces = {
    {{72, 97}, {114, 143}, {180, 188}, {258, 199}}};

} // namespace

// The name serves as both tooltip and accessible name. StrongFocus lets the area take focus from
// Tab and from a click.
PictureArea::PictureArea(const QString& name, QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(name);
    setAccessibleName(name);
}

// Nothing else is painted, so the window's picture stays visible. The 2-pixel frame is inset by 1
// so that it stays inside the widget.
void PictureArea::paintEvent(QPaintEvent*)
{
    // The window's picture draws the button; only the focus shows here.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), 2, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

// Return is taken even while the area is disabled. Space and every other key go to
// QAbstractButton, which also clicks on Space.
void PictureArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The flags give a title bar with minimize and close buttons but no maximize button, and ask for a
// fixed-size frame.
TFrmInstalador::TFrmInstalador(Installation::Places places, ui::Messages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_installation(std::move(places)), m_messages(messages),
      m_background(QPixmap::fromImage(Artwork::installerBackground())),
      m_running(QPixmap::fromImage(Artwork::marker(Artwork::Marker::Running))),
      m_done(QPixmap::fromImage(Artwork::marker(Artwork::Marker::Done)))
{
    setWindowTitle(Title);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(Artwork::WindowWidth, Artwork::WindowHeight);

    m_install = new PictureArea(QStringLiteral("Instalar"), this);
    m_install->setGeometry(InstallPlace.left, InstallPlace.top, InstallPlace.width,
                           InstallPlace.height);
    m_uninstall = new PictureArea(QStringLiteral("Desinstalar"), this);
    m_uninstall->setGeometry(UninstallPlace.left, UninstallPlace.top, UninstallPlace.width,
                             UninstallPlace.height);
    setTabOrder(m_install, m_uninstall);
    m_install->setFocus();
    // Each marker starts as an empty label in the Waiting state.
    for (size_t i = 0; i < m_markers.size(); ++i) {
        m_markers[i] = new QLabel(this);
        m_markers[i]->setGeometry(
            QRect(MarkerPlaces[i], QSize(Artwork::MarkerSize, Artwork::MarkerSize)));
        // Presses on a marker still drag the window.
        m_markers[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_states[i] = MarkerState::Waiting;
    }
    connect(m_install, &PictureArea::clicked, this, &TFrmInstalador::InstalarClick);
    connect(m_uninstall, &PictureArea::clicked, this, &TFrmInstalador::DesinstalarClick);

    // Centers on the primary screen's usable area; with no screen the window keeps its default
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Example: kept data with a backup path P gives the Installed text, the kept-data line, then the
// updated-copy sentence naming P. A clean start with backup P gives the restore hint with P quoted
// twice. Without a backup, neither sentence is added. Template and notice lines follow in that
// order, each after a blank line.
QString TFrmInstalador::finalMessage(const Installation::Result& result)
{
    QString text = Installed;
    if (result.dataKept) {
        text += QStringLiteral("\n\nSe conservaron los datos de la tienda.");
        if (!result.backup.isEmpty())
            text += QStringLiteral(" La base de datos se actualizó a esta versión; la copia de "
                                   "antes de actualizarla quedó en %1")
                        .arg(result.backup);
    } else if (!result.backup.isEmpty()) {
        text += QStringLiteral("\n\nLa base de datos que ya estaba instalada se guardó en %1; "
                               "para volver a ella: instalador --restaurar \"%1\"")
                    .arg(result.backup);
    }
    if (!result.editedTemplates.isEmpty())
        text += QStringLiteral("\n\nLas plantillas que habías modificado se guardaron en %1")
                    .arg(result.editedTemplates);
    for (const QString& notice : result.notices)
        text += QStringLiteral("\n\n") + notice;
    return text;
}

// Stages are counted from 1. A value outside 1..Stages is ignored, which is what lets showStage
// pass one below or one above the range. Waiting clears the picture.
void TFrmInstalador::setMarker(int stage, MarkerState state)
{
    if (stage < 1 || stage > Installation::Stages)
        return;
    const size_t i = size_t(stage - 1);
    m_states[i] = state;
    m_markers[i]->setPixmap(state == MarkerState::Running ? m_running
                            : state == MarkerState::Done  ? m_done
                                                          : QPixmap());
    // Painted now: the copying that follows keeps the event loop waiting.
    m_markers[i]->repaint();
}

// For stage n, stage n-1 turns Done and n turns Running. At stage 1 the first call does nothing,
// and past the last stage only the last stage turns Done. The signal is sent after both markers
// are repainted.
void TFrmInstalador::showStage(int stage)
{
    setMarker(stage - 1, MarkerState::Done);
    setMarker(stage, MarkerState::Running);
    emit stageShown(stage);
}

// The clean-start question is only asked when a database exists; otherwise the data is kept.
void TFrmInstalador::InstalarClick()
{
    if (!m_messages.question(this, InstallQuestion))
        return;
    // Keeping the shop's data is what happens unless the second question,
    // whose Enter answers No, is answered Yes.
    const Installation::Data choice =
        m_installation.hasDatabase() && m_messages.destructiveQuestion(this, CleanStartQuestion)
            ? Installation::Data::CleanStart
            : Installation::Data::Keep;
    // Both areas stay disabled during the blocking install, so a Return or a click cannot start a
    // second one.
    m_install->setEnabled(false);
    m_uninstall->setEnabled(false);
    const Installation::Result result =
        m_installation.install(choice, [this](int stage) { showStage(stage); });
    // On failure every marker goes back to Waiting and both areas work again, so the user can
    // retry from the start.
    if (!result.ok()) {
        for (int stage = 1; stage <= Installation::Stages; ++stage)
            setMarker(stage, MarkerState::Waiting);
        m_install->setEnabled(true);
        m_uninstall->setEnabled(true);
        m_messages.error(this, result.failure);
        m_install->setFocus();
        return;
    }
    m_messages.info(this, finalMessage(result));
    close();
}

void TFrmInstalador::DesinstalarClick()
{
    if (!m_messages.question(this, UninstallQuestion))
        return;
    // An empty text means the uninstall went through. The window stays open either way.
    const QString refused = m_installation.uninstall();
    if (!refused.isEmpty()) {
        m_messages.error(this, refused);
        return;
    }
    m_messages.info(this, Uninstalled);
}

void TFrmInstalador::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_background);
}

// Only the left button drags. When the window system accepts startSystemMove it does the whole
// drag, and m_dragOffset is not set.
void TFrmInstalador::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The window system moves it where it can (Wayland lets nobody else).
    if (windowHandle() != nullptr && windowHandle()->startSystemMove())
        return;
    // Example: a press at global (500, 300) with the frame at (400, 200) gives an offset of (100,
    // 100). A move to (520, 310) then places the frame at (420, 210).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TFrmInstalador::mouseMoveEvent(QMouseEvent* event)
{
    // The buttons mask is used because a move event carries no single button.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace nopalia::installer
