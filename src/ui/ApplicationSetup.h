#pragma once

#include <QIcon>

class QApplication;

namespace nopalia::ui {

// What every window of the program shares: Qt's own texts in Spanish (file
// dialogs, their questions, context menus), the program's icon, the yellow
// focus and the shared mnemonics. Returns false when Qt's Spanish
// translations are not installed (the program then runs with Qt's English).
bool setUpApplication(QApplication& app);

// The program's icon: a green rounded square with an "N".
QIcon programIcon();

} // namespace nopalia::ui
