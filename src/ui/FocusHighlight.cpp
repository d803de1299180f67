#include "ui/FocusHighlight.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace nopalia::ui {

namespace {
const char* const SavedSheet = "nopaliaSheetBeforeFocus";

bool isTextBox(QObject* o)
{
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o) ||
           qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
           (qobject_cast<QComboBox*>(o) && qobject_cast<QComboBox*>(o)->isEditable());
}
} // namespace

void FocusHighlight::install(QObject* application)
{
    application->installEventFilter(new FocusHighlight(application));
}

bool FocusHighlight::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        isTextBox(watched)) {
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn) {
            w->setProperty(SavedSheet, w->styleSheet());
            w->setStyleSheet(w->styleSheet() + QStringLiteral(";background-color: #ffff80;"));
        } else if (w->property(SavedSheet).isValid()) {
            w->setStyleSheet(w->property(SavedSheet).toString());
            w->setProperty(SavedSheet, QVariant());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nopalia::ui
