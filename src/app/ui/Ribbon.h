#pragma once

#include <QHash>
#include <QWidget>

class QAction;
class QFocusEvent;
class QKeyEvent;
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
    int currentPage() const;

    // Keyboard access, as desktop ribbons offer it: F10 (or Alt pressed
    // alone) shows a letter over the application button and each page tab;
    // the page's letter shows a letter over each of its commands; the
    // command's letter triggers it. Esc goes back one step.
    void startKeyTips();
    bool keyTipsShown() const { return m_tipMode != TipMode::Off; }
    // The letter that reaches a page or a command of its page.
    QChar pageTip(int index) const;
    QChar commandTip(const QAction* action) const { return m_commandTips.value(action); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class TipMode
    {
        Off,
        Pages,
        Commands
    };
    void showTips();
    void clearTips();
    void stopKeyTips();
    void addTip(QChar letter, QWidget* over);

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
    QHash<QString, QList<const QAction*>> m_pageActions; // in the order they were added
    QHash<const QAction*, QChar> m_commandTips;
    TipMode m_tipMode = TipMode::Off;
    QList<QLabel*> m_tips;
    RibbonColour m_colour = RibbonColour::Luna;
};

} // namespace nopalia::app
