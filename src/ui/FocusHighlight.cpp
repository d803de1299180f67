/*
 * Paints the focused text box yellow by appending to its style sheet, and puts the sheet back when
 * focus moves on. One guarded pointer remembers the painted box, and a dynamic property on it
 * keeps the sheet it had before.
 */
#include "ui/FocusHighlight.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace nopalia::ui {

namespace {
const char* const SavedSheet = "nopaliaSheetBeforeFocus";
const QString Yellow = QStringLiteral(";background-color: #ffff80;");

bool isTextBox(QObject* o)
{
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o) ||
           qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
           (qobject_cast<QComboBox*>(o) && qobject_cast<QComboBox*>(o)->isEditable());
}
} // namespace

void FocusHighlight::install(QObject* application)
{
    auto* app = qobject_cast<QApplication*>(application);
    if (!app)
        return;
    auto* highlight = new FocusHighlight(app);
    connect(app, &QApplication::focusChanged, highlight,
            [highlight](QWidget*, QWidget* now) { highlight->focusMoved(now); });
}

bool FocusHighlight::isHighlighted(const QWidget* box)
{
    return box && box->property(SavedSheet).isValid();
}

void FocusHighlight::focusMoved(QWidget* now)
{
    // The old box gets its sheet back before the next is painted, so at most one box is yellow.
    // Clearing the property makes isHighlighted false.
    if (m_painted && m_painted != now) {
        m_painted->setStyleSheet(m_painted->property(SavedSheet).toString());
        m_painted->setProperty(SavedSheet, QVariant());
        m_painted = nullptr;
    }
    // Focus coming back to the box already painted leaves it as it is, so the yellow is never
    // appended twice.
    if (!now || now == m_painted || !isTextBox(now))
        return;
    now->setProperty(SavedSheet, now->styleSheet());
    now->setStyleSheet(now->styleSheet() + Yellow);
    m_painted = now;
}

} // namespace nopalia::ui
