/*
 * Builds the ribbon: a top bar with the application button, the page tabs, a caption and a help
 * button, over a stack of pages that the tabs switch. Pages and their groups are made on demand by
 * name the first time addCommand names them. Each command becomes a tool button that triggers its
 * QAction and follows its enabled and visible state. Every page and command also gets a one-letter
 * key tip: startKeyTips shows the page letters, a page letter moves to that page's command
 * letters, and a command letter runs it, with Escape stepping back and loss of focus ending it.
 * setColour restyles the whole ribbon from one palette.
 */
#include "app/ui/Ribbon.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace nopalia::app {

namespace {

// Small buttons stack this many to a column before a new column starts.
constexpr int SmallPerColumn = 3;
constexpr int LargeIcon = 32;
constexpr int SmallIcon = 16;

// A caption split over two lines near its middle, so large buttons stay
// narrow; short captions are left whole.
QString wrapped(const QString& caption)
{
    // Captions under 12 characters, or with no space, stay on one line.
    if (caption.size() < 12 || !caption.contains(u' '))
        return caption;
    const qsizetype middle = caption.size() / 2;
    qsizetype best = -1;
    // Only a strictly nearer space replaces the best so far, so ties keep the earlier one;
    // "Captura de Compras" (18 characters, middle 9) has spaces at 7 and 10, and 10 wins, giving
    // "Captura de" over "Compras".
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] == u' ' && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    QString text = caption;
    text[best] = u'\n';
    return text;
}

// Initials of the caption's significant words, for the painted icon.
QString initials(const QString& caption)
{
    // Minor words are skipped and at most two letters kept, so "Orden de Compra" gives "OC"; a
    // caption made only of minor words falls back to its first character.
    static const QStringList minor{"de", "del", "a", "y", "por", "ó", "Vs", "en", "desde"};
    QString letters;
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts))
        if (!minor.contains(word) && letters.size() < 2)
            letters += word.front().toUpper();
    return letters.isEmpty() ? caption.left(1) : letters;
}

QColor hueFor(const QString& key)
{
    static const QList<QColor> hues{QColor(0x2e7d32), QColor(0x1565c0), QColor(0xc62828),
                                    QColor(0xef6c00), QColor(0x6a1b9a), QColor(0x00838f),
                                    QColor(0x4e342e), QColor(0xad1457)};
    // The same key always picks the same entry; the key is page plus group name, so all buttons of
    // a group share a colour unless the action names its own.
    return hues.at(int(qHash(key) % size_t(hues.size())));
}

QIcon paintedIcon(const QString& caption, const QColor& hue)
{
    QIcon icon;
    for (int size : {SmallIcon, LargeIcon}) {
        // Drawn at twice the size with a device pixel ratio of 2, so each pixmap has a logical
        // size of 16 or 32.
        QPixmap pm(size * 2, size * 2);
        pm.setDevicePixelRatio(2.0);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, hue.lighter(135));
        g.setColorAt(1, hue.darker(115));
        QPainterPath path;
        // The half-pixel inset keeps the one-pixel border inside the pixmap's edges.
        path.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        p.fillPath(path, g);
        p.setPen(QPen(hue.darker(150), 1));
        p.drawPath(path);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(size >= LargeIcon ? 14 : 8);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, initials(caption));
        // The painter must be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

struct Palette
{
    // Eight colours, in the order setColour's style sheet numbers them, %1 to %8.
    const char* bar;
    const char* barText;
    const char* pageTop;
    const char* pageBottom;
    const char* border;
    const char* text;
    const char* groupCaption;
    const char* hover;
};

Palette paletteOf(RibbonColour colour)
{
    switch (colour) {
    case RibbonColour::Plata:
        return {"#d6dbe2", "#2f3540", "#f7f8fa", "#dde1e7",
                "#a9b1bc", "#2f3540", "#59606b", "#fbe7a6"};
    case RibbonColour::Obsidiana:
        return {"#1f1f1f", "#f0f0f0", "#575757", "#383838",
                "#767676", "#f4f4f4", "#d2d2d2", "#8a7440"};
    case RibbonColour::Luna:
        // Luna breaks out to the shared return below, which also covers any value the switch does
        // not name.
        break;
    }
    return {"#bcd3f0", "#15428b", "#e7f0fb", "#c6d9f2", "#8db2e3", "#15428b", "#3e6aaa", "#fde7a5"};
}

} // namespace

Ribbon::Ribbon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ribbon"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ribbonBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* top = new QHBoxLayout(bar);
    top->setContentsMargins(4, 3, 4, 0);
    top->setSpacing(6);
    m_appButton = new QToolButton(bar);
    m_appButton->setObjectName(QStringLiteral("ribbonAppButton"));
    m_appButton->setText(QStringLiteral("NOPALIA Punto de Venta"));
    m_appButton->setToolTip(QStringLiteral("NOPALIA Punto de Venta"));
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    m_appMenu = new QMenu(m_appButton);
    m_appButton->setMenu(m_appMenu);
    top->addWidget(m_appButton);
    m_tabs = new QTabBar(bar);
    m_tabs->setObjectName(QStringLiteral("ribbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    top->addWidget(m_tabs, 0, Qt::AlignBottom);
    top->addStretch(1);
    m_caption = new QLabel(bar);
    m_caption->setObjectName(QStringLiteral("ribbonCaption"));
    top->addWidget(m_caption);
    top->addStretch(1);
    m_help = new QToolButton(bar);
    m_help->setObjectName(QStringLiteral("ribbonHelp"));
    m_help->setText(QStringLiteral("?"));
    m_help->setToolTip(QStringLiteral("Ayuda"));
    top->addWidget(m_help);
    column->addWidget(bar);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("ribbonPages"));
    column->addWidget(m_pages);
    // pageWidget adds each page to the stack and its tab in the same order, so a tab's index is
    // its page's index in the stack.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Reached by its key tips; it takes the keyboard only while they show.
    setFocusPolicy(Qt::ClickFocus);
    // Styles the ribbon at once with the Luna palette.
    setColour(RibbonColour::Luna);
}

QWidget* Ribbon::pageWidget(const QString& page)
{
    if (QWidget* w = m_pageWidgets.value(page))
        return w;
    // A page is made the first time a command names it; its row starts with a stretch that groups
    // are inserted before, keeping them to the left in the order they are made.
    auto* w = new QWidget(m_pages);
    w->setObjectName(QStringLiteral("ribbonPage"));
    w->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    row->addStretch(1);
    // The page joins the stack before its tab exists: adding the first tab makes it current and
    // switches the stack to index 0, which must already hold the page.
    m_pages->addWidget(w);
    m_tabs->addTab(page);
    m_pageWidgets.insert(page, w);
    return w;
}

Ribbon::Group& Ribbon::group(const QString& page, const QString& name)
{
    // Groups are keyed by page and name together, so the same group name on two pages gives two
    // groups.
    const QString key = page + u'/' + name;
    auto it = m_groups.find(key);
    if (it != m_groups.end())
        return *it;
    QWidget* pw = pageWidget(page);
    auto* frame = new QFrame(pw);
    frame->setObjectName(QStringLiteral("ribbonGroup"));
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(2, 2, 2, 1);
    box->setSpacing(1);
    auto* content = new QWidget(frame);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    box->addWidget(content, 1);
    auto* caption = new QLabel(name, frame);
    caption->setObjectName(QStringLiteral("ribbonGroupCaption"));
    caption->setAlignment(Qt::AlignCenter);
    box->addWidget(caption);
    auto* pageRow = static_cast<QHBoxLayout*>(pw->layout());
    // Inserting at count - 1 puts the frame just before the page's trailing stretch.
    pageRow->insertWidget(pageRow->count() - 1, frame);
    Group g;
    g.content = content;
    return *m_groups.insert(key, g);
}

void Ribbon::addCommand(const QString& page, const QString& groupName, QAction* action, bool large)
{
    Group& g = group(page, groupName);
    auto* button = new QToolButton(g.content);
    button->setObjectName(QStringLiteral("ribbonButton"));
    button->setAutoRaise(true);
    // An action may name its own colour (the colour commands show theirs).
    const QColor hue = action->property("ribbonHue").isValid()
                           ? action->property("ribbonHue").value<QColor>()
                           : hueFor(page + groupName);
    button->setIcon(paintedIcon(action->text(), hue));
    button->setToolTip(action->text());
    button->setFocusPolicy(Qt::NoFocus);
    // A command with a menu gets a split button: the main part triggers the action and the arrow
    // opens the menu; the dropDown property widens its right padding through the style sheet.
    if (action->menu()) {
        button->setMenu(action->menu());
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setProperty("dropDown", true);
    }
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // The button copies the action's enabled and visible state now and on each change, so rights
    // applied to the actions show on the ribbon.
    auto sync = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    connect(action, &QAction::changed, button, sync);
    sync();
    auto* row = static_cast<QHBoxLayout*>(g.content->layout());
    // A large button ends the current small column, so small buttons after it start a fresh column
    // to its right.
    if (large) {
        button->setText(wrapped(action->text()));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(LargeIcon, LargeIcon));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        row->addWidget(button);
        g.smallColumn = nullptr;
    } else {
        button->setText(action->text());
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(SmallIcon, SmallIcon));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // Five small commands in a row fill one column of three and a second of two; inserting
        // before each column's trailing stretch keeps the buttons at its top.
        if (!g.smallColumn || g.smallInColumn == SmallPerColumn) {
            g.smallColumn = new QWidget(g.content);
            auto* col = new QVBoxLayout(g.smallColumn);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            col->addStretch(1);
            row->addWidget(g.smallColumn);
            g.smallInColumn = 0;
        }
        auto* col = static_cast<QVBoxLayout*>(g.smallColumn->layout());
        col->insertWidget(col->count() - 1, button);
        ++g.smallInColumn;
    }
    m_buttons.insert(action, button);

    // A letter of its own on the page: a word's first letter when free,
    // then any letter of the caption, then a digit.
    QList<const QAction*>& onPage = m_pageActions[page];
    // Only letters already given on this same page count as taken, so a letter is unique per page,
    // not across pages.
    QString taken;
    for (const QAction* a : onPage)
        taken += m_commandTips.value(a);
    QString candidates;
    for (const QString& word : action->text().split(u' ', Qt::SkipEmptyParts))
        candidates += word.front().toUpper();
    // Candidates run word initials first, then every character of the caption, then 1 to 9;
    // decomposing each and keeping its first character turns an accented letter into its base
    // letter. "Captura de Compras" first on a page gets C; "Cancelaciones" after it finds C taken
    // and gets A. If every candidate is taken, the action gets no tip.
    candidates += action->text().toUpper() + QStringLiteral("123456789");
    for (const QChar c : candidates) {
        const QChar plain = QString(c).normalized(QString::NormalizationForm_D).front();
        if (plain.isLetterOrNumber() && !taken.contains(plain)) {
            m_commandTips.insert(action, plain);
            break;
        }
    }
    onPage.append(action);
    // The page's index is found by its tab text so the tooltip can show the keys to press for this
    // command.
    int pageIndex = 0;
    while (pageIndex < m_tabs->count() && m_tabs->tabText(pageIndex) != page)
        ++pageIndex;
    button->setToolTip(QStringLiteral("%1 (F10, %2, %3)")
                           .arg(action->text(), QString(pageTip(pageIndex)),
                                QString(m_commandTips.value(action))));
}

QChar Ribbon::pageTip(int index) const
{
    // The application button keeps "N"; each page its first free letter.
    QString taken = QStringLiteral("N");
    // Pages are walked from the first up to `index`, each taking the first letter of its
    // uppercased, decomposed title not yet used, so a page's letter depends on the titles before
    // it: "Ventas", "Compras", "Catálogos" give V, C and A. A title with no free letter, or an
    // index past the last tab, gives a null QChar.
    QChar mine;
    for (int i = 0; i <= index && i < m_tabs->count(); ++i) {
        const QString title = m_tabs->tabText(i).toUpper().normalized(QString::NormalizationForm_D);
        for (const QChar c : title)
            if (c.isLetter() && !taken.contains(c)) {
                taken += c;
                mine = c;
                break;
            }
    }
    return mine;
}

int Ribbon::currentPage() const
{
    return m_tabs->currentIndex();
}

void Ribbon::startKeyTips()
{
    m_tipMode = TipMode::Pages;
    showTips();
    // Focus lets keyPressEvent receive the letters; losing it ends the tips through focusOutEvent.
    setFocus(Qt::ShortcutFocusReason);
}

void Ribbon::stopKeyTips()
{
    m_tipMode = TipMode::Off;
    clearTips();
}

void Ribbon::addTip(QChar letter, QWidget* over)
{
    auto* tip = new QLabel(QString(letter), this);
    tip->setObjectName(QStringLiteral("ribbonKeyTip"));
    tip->setAlignment(Qt::AlignCenter);
    // The tip carries its own style sheet, so it looks the same in every ribbon colour.
    tip->setStyleSheet(QStringLiteral("background: #fffbe0; color: #202020; border: 1px solid "
                                      "#7a6a2a; border-radius: 2px; font-weight: bold;"
                                      " padding: 0px 3px;"));
    tip->adjustSize();
    // `over` must lie inside the ribbon for mapTo; the tip is centred horizontally on it and
    // straddles its bottom edge.
    const QRect r(over->mapTo(this, QPoint()), over->size());
    tip->move(r.center().x() - tip->width() / 2, r.bottom() - tip->height() / 2);
    tip->show();
    tip->raise();
    m_tips.append(tip);
}

void Ribbon::clearTips()
{
    qDeleteAll(m_tips);
    m_tips.clear();
}

void Ribbon::showTips()
{
    clearTips();
    if (m_tipMode == TipMode::Pages) {
        addTip(QChar(u'N'), m_appButton);
        for (int i = 0; i < m_tabs->count(); ++i) {
            // Tabs are not widgets, so a throwaway child with the tab's rectangle gives addTip
            // something to map; it is deleted as soon as the tip is placed.
            auto* marker = new QWidget(m_tabs);
            marker->setGeometry(m_tabs->tabRect(i));
            addTip(pageTip(i), marker);
            delete marker;
        }
    } else if (m_tipMode == TipMode::Commands) {
        const QString page = m_tabs->tabText(m_tabs->currentIndex());
        // Only commands with a visible button get a tip; disabled ones still show theirs.
        for (const QAction* a : m_pageActions.value(page))
            if (QToolButton* b = m_buttons.value(a); b && b->isVisible())
                addTip(m_commandTips.value(a), b);
    }
}

void Ribbon::keyPressEvent(QKeyEvent* event)
{
    if (m_tipMode == TipMode::Off) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Escape steps back one level: from command tips to page tips, and from page tips out of tip
    // mode, handing focus back to the window.
    if (event->key() == Qt::Key_Escape) {
        if (m_tipMode == TipMode::Commands) {
            m_tipMode = TipMode::Pages;
            showTips();
        } else {
            stopKeyTips();
            if (QWidget* w = window())
                w->setFocus();
        }
        return;
    }
    // The key's text is uppercased and decomposed as the tips were, so an accented letter matches
    // its base letter; keys with no text give a null letter.
    const QString typed = event->text().toUpper().normalized(QString::NormalizationForm_D);
    const QChar letter = typed.isEmpty() ? QChar() : typed.front();
    if (m_tipMode == TipMode::Pages) {
        if (letter == u'N') {
            stopKeyTips();
            m_appButton->showMenu();
            return;
        }
        for (int i = 0; i < m_tabs->count(); ++i)
            if (pageTip(i) == letter) {
                m_tabs->setCurrentIndex(i);
                m_tipMode = TipMode::Commands;
                showTips();
                return;
            }
        // An unknown letter is ignored and the page tips stay up.
        return;
    }
    const QString page = m_tabs->tabText(m_tabs->currentIndex());
    for (const QAction* a : m_pageActions.value(page)) {
        if (m_commandTips.value(a) != letter)
            continue;
        QToolButton* b = m_buttons.value(a);
        // A disabled or hidden command swallows its letter and keeps the command tips showing.
        if (!a->isEnabled() || (b && !b->isVisible()))
            return;
        // Tips are cleared before the command runs, so a command that opens a modal dialog does
        // not leave them on screen until it returns.
        stopKeyTips();
        if (b && b->menu())
            b->showMenu();
        else
            const_cast<QAction*>(a)->trigger();
        return;
    }
}

void Ribbon::focusOutEvent(QFocusEvent* event)
{
    // Any loss of focus ends tip mode.
    stopKeyTips();
    QWidget::focusOutEvent(event);
}

void Ribbon::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QString Ribbon::caption() const
{
    return m_caption->text();
}

int Ribbon::pageCount() const
{
    return m_tabs->count();
}

QString Ribbon::pageTitle(int index) const
{
    return m_tabs->tabText(index);
}

void Ribbon::setCurrentPage(int index)
{
    m_tabs->setCurrentIndex(index);
}

void Ribbon::setColour(RibbonColour colour)
{
    m_colour = colour;
    const Palette p = paletteOf(colour);
    // Set on the ribbon, the sheet reaches each child by its object name; %1 to %8 are the
    // palette's fields in order, while the application button and the hover border keep fixed
    // colours.
    setStyleSheet(
        QStringLiteral(
            "#ribbonBar { background: %1; }"
            "#ribbonCaption { color: %2; font-weight: bold; }"
            "#ribbonAppButton { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #4caf50,"
            " stop:1 #1b5e20); color: white; font-weight: bold; border: 1px solid #1b5e20;"
            " border-radius: 4px; padding: 3px 10px; }"
            "#ribbonAppButton::menu-indicator { image: none; }"
            "#ribbonHelp { color: %2; font-weight: bold; border: 1px solid %5; border-radius: 9px;"
            " min-width: 16px; min-height: 16px; background: %3; }"
            "QTabBar::tab { color: %2; background: transparent; padding: 4px 14px; margin-right: "
            "1px;"
            " border: 1px solid transparent; border-bottom: none; }"
            "QTabBar::tab:selected { color: %6; background: %3; border-color: %5;"
            " border-top-left-radius: 4px; border-top-right-radius: 4px; }"
            "QTabBar::tab:hover:!selected { background: %8; color: #333333; }"
            "#ribbonPages, #ribbonPage { background: qlineargradient(x1:0,y1:0,x2:0,y2:1,"
            " stop:0 %3, stop:1 %4); border-bottom: 1px solid %5; }"
            "#ribbonGroup { border: 1px solid %5; border-radius: 3px; background: transparent; }"
            "#ribbonGroupCaption { color: %7; font-size: 8pt; }"
            "#ribbonButton { color: %6; font-size: 8pt; padding: 1px 2px; border: 1px solid "
            "transparent;"
            " border-radius: 3px; }"
            "#ribbonButton[dropDown=\"true\"] { padding-right: 14px; }"
            "#ribbonButton:hover { background: %8; border-color: #d9a630; color: #222222; }"
            "#ribbonButton:disabled { color: #8c8c8c; }")
            .arg(QLatin1String(p.bar), QLatin1String(p.barText), QLatin1String(p.pageTop),
                 QLatin1String(p.pageBottom), QLatin1String(p.border), QLatin1String(p.text),
                 QLatin1String(p.groupCaption), QLatin1String(p.hover)));
}

} // namespace nopalia::app
