#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAbstractButton;
class QWidget;

namespace nopalia::ui {

// Alt+letter shared by several buttons of one screen presses the first of
// them in the screen's order, as classic desktop toolkits do; Qt alone only
// moves the focus between them, so none of them opens. Installed once on the
// application.
class SharedMnemonics : public QObject
{
    Q_OBJECT
public:
    explicit SharedMnemonics(QObject* parent = nullptr) : QObject(parent) {}
    static void install(QObject* application);

    // The inner window (or top-level window) a widget's mnemonics belong to.
    static QWidget* scopeOf(QWidget* widget);
    // The visible, enabled buttons of `scope` whose caption has the mnemonic
    // `key`, in the screen's order (the order of its focus chain).
    static QList<QAbstractButton*> buttonsFor(QWidget* scope, const QKeySequence& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace nopalia::ui
