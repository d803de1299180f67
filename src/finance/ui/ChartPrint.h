#pragma once

#include <QString>

class QWidget;

namespace nopalia::reports {
class ReportOutput;
}

namespace nopalia::finance {

// Sends a picture of `view` to the default printer through the report
// output, on a landscape letter page, without a dialog.
void printWidget(QWidget* view, const QString& name, reports::ReportOutput& output);

} // namespace nopalia::finance
