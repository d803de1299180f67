/*
 * Implements a right-aligned line edit that only accepts text shaped as a number with at most
 * MaxWholeDigits whole digits and one decimal separator of the given locale. keyPressEvent filters
 * typed keys, while the validator set in the constructor holds pasted text to the same shape. The
 * getters turn the locale's separator back into a point before parsing, and the setters do the
 * reverse, so the core types only ever read and write point-separated text.
 */
#include "ui/NumberEdit.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace nopalia::ui {

const QString NumberEdit::TooLarge =
    QStringLiteral("El número es demasiado grande: caben hasta %1 dígitos antes del punto.")
        .arg(MaxWholeDigits);

NumberEdit::NumberEdit(QWidget* parent, QLocale locale) : QLineEdit(parent), m_locale(locale)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Pasted text obeys the same rule as typed text.
    const QString point = QRegularExpression::escape(m_locale.decimalPoint());
    // For Mexico, whose decimal point is '.', the pattern becomes ^\d{0,12}(\.\d*)?$: it accepts
    // "123.45" and "5." and rejects "1,000". The validator is parented to the box, which deletes
    // it.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\d{0,%1}(%2\\d*)?$").arg(MaxWholeDigits).arg(point)),
        this));
}

void NumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    // Keys that type nothing, control characters, Ctrl shortcuts and the editing keys go to
    // QLineEdit unfiltered, so copying, pasting and cursor movement keep working.
    const bool editingKey = t.isEmpty() || event->key() == Qt::Key_Backspace ||
                            event->key() == Qt::Key_Delete || event->key() == Qt::Key_Return ||
                            event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
                            event->key() == Qt::Key_Tab || t.at(0).unicode() < 0x20 ||
                            (event->modifiers() & Qt::ControlModifier);
    if (editingKey) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString point = m_locale.decimalPoint();
    // Only ASCII digits pass, so digits of other scripts are refused here even though isDigit
    // accepts them.
    if (t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128) {
        // The whole part the key would make, with any selection replaced.
        QString after = text();
        const int at = hasSelectedText() ? selectionStart() : cursorPosition();
        after.replace(at, hasSelectedText() ? selectedText().size() : 0, t);
        // With "123456789012" typed and the cursor at the end, a thirteenth digit makes the whole
        // part 13 long and is refused. A selection is replaced first, so typing over one selected
        // digit of that number keeps 12 digits and is allowed.
        if (after.section(point, 0, 0).size() > MaxWholeDigits) {
            QToolTip::showText(mapToGlobal(rect().bottomLeft()), TooLarge, this);
            emit refused(TooLarge);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // One decimal separator: the locale's, or '.' typed on the keypad.
    if ((t == point || t == QLatin1String(".")) && !text().contains(point)) {
        insert(point);
        return;
    }
    event->accept(); // anything else is refused silently
}

// Trims surrounding spaces and swaps the locale's separator for a point; in a comma locale, "1,5"
// becomes "1.5".
QString NumberEdit::plainText() const
{
    QString t = text().trimmed();
    t.replace(m_locale.decimalPoint(), QLatin1String("."));
    return t;
}

std::optional<core::Money> NumberEdit::money() const
{
    return core::Money::fromText(plainText());
}

std::optional<core::Quantity> NumberEdit::quantity() const
{
    return core::Quantity::fromText(plainText());
}

std::optional<core::Rate> NumberEdit::rate() const
{
    return core::Rate::fromText(plainText());
}

// Shows two decimals and turns the point into the locale's separator, the reverse of plainText.
void NumberEdit::setMoney(core::Money amount)
{
    QString t = amount.toPlainString(2);
    t.replace(u'.', m_locale.decimalPoint());
    setText(t);
}

void NumberEdit::setQuantity(core::Quantity quantity)
{
    QString t = quantity.toText();
    t.replace(u'.', m_locale.decimalPoint());
    setText(t);
}

} // namespace nopalia::ui
