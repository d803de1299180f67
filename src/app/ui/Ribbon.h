#pragma once

#include <QHash>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace nopalia::app {

// The stored numbers of the ribbon colours (Tbl_App_Usuarios.Estilo).
enum class RibbonColour
{
    Plata = 1,
    Obsidiana = 2,
    Luna = 3
};

// The main window's ribbon: an application menu button, a row of page tabs,
// the caption and a help button over the current page; each page holds
// captioned groups of large buttons and columns of up to three small ones.
// Buttons mirror their QAction (enabled, visible) and trigger it.
class Ribbon : public QWidget
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    QMenu* applicationMenu() const { return m_appMenu; }
    QToolButton* helpButton() const { return m_help; }

    // Pages and groups are created the first time they are named.
    void addCommand(const QString& page, const QString& group, QAction* action, bool large);
    QToolButton* buttonFor(const QAction* action) const { return m_buttons.value(action); }

    void setCaption(const QString& caption);
    QString caption() const;

    void setColour(RibbonColour colour);
    RibbonColour colour() const { return m_colour; }

    int pageCount() const;
    QString pageTitle(int index) const;
    void setCurrentPage(int index);

private:
    struct Group
    {
        QWidget* content = nullptr;
        QWidget* smallColumn = nullptr;
        int smallInColumn = 0;
    };
    QWidget* pageWidget(const QString& page);
    Group& group(const QString& page, const QString& name);

    QToolButton* m_appButton;
    QMenu* m_appMenu;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QLabel* m_caption;
    QToolButton* m_help;
    QHash<QString, QWidget*> m_pageWidgets;
    QHash<QString, Group> m_groups;
    QHash<const QAction*, QToolButton*> m_buttons;
    RibbonColour m_colour = RibbonColour::Luna;
};

} // namespace nopalia::app
