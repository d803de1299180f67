#pragma once

#include <QIcon>

class QApplication;
class QWidget;

namespace nopalia::ui {

// What every window of the program shares: Mexico's locale (dates, month
// and day names), Qt's own texts in Mexican Spanish (file dialogs, their
// questions, context menus), the program's icon, the yellow focus and the
// shared mnemonics. Returns false when Qt's Spanish translations are not
// installed (then only the texts of Qt's windows the program shows are
// Spanish, from its own table).
bool setUpApplication(QApplication& app);

// Where a message asked by `asking` belongs: a window the same action
// opened over asking's window (the preview of a cut that then asks whether
// to close the shift), or the window that has the keyboard over it; else
// `asking` itself. A message over the newest window keeps it in sight.
QWidget* windowInFront(QWidget* asking);

// The program's icon: a green rounded square with an "N".
QIcon programIcon();

} // namespace nopalia::ui
