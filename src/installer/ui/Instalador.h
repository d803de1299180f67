#pragma once

#include "installer/Installation.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <array>

class QLabel;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::installer {

// A part of the window's picture that acts as a button: the picture shows
// through, and the keyboard reaches it (Tab, then Space or Enter), with a
// frame drawn while it has the focus.
class PictureArea : public QAbstractButton
{
    Q_OBJECT
public:
    PictureArea(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The installer's one window: a picture with an install and an uninstall
// area, and four markers that follow the stages of the copying.
class TFrmInstalador : public QWidget
{
    Q_OBJECT
public:
    static const QString Title;
    static const QString InstallQuestion;
    static const QString CleanStartQuestion;
    static const QString Installed;
    static const QString UninstallQuestion;
    static const QString Uninstalled;

    enum class MarkerState
    {
        Waiting,
        Running,
        Done,
    };

    TFrmInstalador(Installation::Places places, ui::Messages& messages, QWidget* parent = nullptr);

    PictureArea* installArea() const { return m_install; }
    PictureArea* uninstallArea() const { return m_uninstall; }
    MarkerState markerState(int stage) const { return m_states[size_t(stage - 1)]; }
    QLabel* marker(int stage) const { return m_markers[size_t(stage - 1)]; }

    // The final message for what an install did that succeeded.
    static QString finalMessage(const Installation::Result& result);

public slots:
    void InstalarClick();
    void DesinstalarClick();

signals:
    // After the markers of a stage (1 to 4, and 5 at the end) were painted.
    void stageShown(int stage);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showStage(int stage);
    void setMarker(int stage, MarkerState state);

    Installation m_installation;
    ui::Messages& m_messages;
    QPixmap m_background;
    QPixmap m_running;
    QPixmap m_done;
    PictureArea* m_install;
    PictureArea* m_uninstall;
    std::array<QLabel*, Installation::Stages> m_markers{};
    std::array<MarkerState, Installation::Stages> m_states{};
    QPoint m_dragOffset;
};

} // namespace nopalia::installer
