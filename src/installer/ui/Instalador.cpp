#include "installer/ui/Instalador.h"

#include "installer/ui/Artwork.h"
#include "ui/Messages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace nopalia::installer {

const QString TFrmInstalador::Title = QStringLiteral("Instalación NOPALIA Punto de Venta 3.0");
const QString TFrmInstalador::InstallQuestion =
    QStringLiteral("Desea instalar el sistema en este equipo? Si el sistema ya se encuentra "
                   "instalado, la información se puede perder.");
const QString TFrmInstalador::Installed =
    QStringLiteral("El sistema se ha instalado correctamente, y se ha colocado un acceso directo "
                   "en tu escritorio, gracias");
const QString TFrmInstalador::UninstallQuestion =
    QStringLiteral("Seguro que quieres desinstalar el sistema??? Toda la información se eliminará "
                   "definitivamente del sistema!!");
const QString TFrmInstalador::Uninstalled = QStringLiteral("Desinstalación completada!");

namespace {

struct Place
{
    int left;
    int top;
    int width;
    int height;
};
constexpr Place InstallPlace{224, 112, 129, 33};
constexpr Place UninstallPlace{8, 264, 94, 25};
constexpr std::array<QPoint, Installation::Stages> MarkerPlaces = {
    {{72, 97}, {114, 143}, {180, 188}, {258, 199}}};

} // namespace

PictureArea::PictureArea(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PictureArea::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void PictureArea::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && isEnabled())
        emit clicked();
}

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

    m_install = new PictureArea(this);
    m_install->setGeometry(InstallPlace.left, InstallPlace.top, InstallPlace.width,
                           InstallPlace.height);
    m_install->setToolTip(QStringLiteral("Instalar"));
    m_uninstall = new PictureArea(this);
    m_uninstall->setGeometry(UninstallPlace.left, UninstallPlace.top, UninstallPlace.width,
                             UninstallPlace.height);
    m_uninstall->setToolTip(QStringLiteral("Desinstalar"));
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

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TFrmInstalador::finalMessage(const Installation::Result& result)
{
    QString text = result.failedCopies == 0
                       ? Installed
                       : QStringLiteral("El sistema se instaló, pero %1 de sus archivos no se "
                                        "pudieron copiar; cierra el programa si está abierto y "
                                        "vuelve a instalar, gracias")
                             .arg(result.failedCopies);
    if (!result.backup.isEmpty())
        text += QStringLiteral("\n\nLa base de datos que ya estaba instalada se guardó en %1")
                    .arg(result.backup);
    return text;
}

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

void TFrmInstalador::showStage(int stage)
{
    setMarker(stage - 1, MarkerState::Done);
    setMarker(stage, MarkerState::Running);
    emit stageShown(stage);
}

void TFrmInstalador::InstalarClick()
{
    if (!m_messages.question(this, InstallQuestion))
        return;
    m_install->setEnabled(false);
    const Installation::Result result =
        m_installation.install([this](int stage) { showStage(stage); });
    m_messages.info(this, finalMessage(result));
    close();
}

void TFrmInstalador::DesinstalarClick()
{
    if (!m_messages.question(this, UninstallQuestion))
        return;
    m_installation.uninstall();
    m_messages.info(this, Uninstalled);
}

void TFrmInstalador::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_background);
}

void TFrmInstalador::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The window system moves it where it can (Wayland lets nobody else).
    if (windowHandle() != nullptr && windowHandle()->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TFrmInstalador::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace nopalia::installer
