#pragma once

#include "core/Money.h"
#include "core/Quantity.h"
#include "core/Rate.h"

#include <QLineEdit>
#include <QLocale>

#include <optional>

namespace nopalia::ui {

// A box for amounts, quantities and rates: it accepts digits, Backspace and
// one decimal separator (the workstation's), and nothing else. Its whole
// part holds at most MaxWholeDigits digits, which every one of the three
// exact types can hold: a digit past them is refused with TooLarge, shown
// beside the box, so nothing typed is ever stored as something else.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int MaxWholeDigits = 12;
    static const QString TooLarge;

    explicit NumberEdit(QWidget* parent = nullptr,
                        QLocale locale = QLocale(QLocale::Spanish, QLocale::Mexico));

    // The typed amount, rounded to the ten-thousandth (ties to even);
    // nothing when the box is empty or holds no number.
    std::optional<core::Money> money() const;
    // The typed quantity, rounded to the thousandth; nothing when empty or
    // not a number.
    std::optional<core::Quantity> quantity() const;
    // The typed percentage; nothing when empty or not a number.
    std::optional<core::Rate> rate() const;
    void setMoney(core::Money amount);
    void setQuantity(core::Quantity quantity);
    const QLocale& locale() const { return m_locale; }

signals:
    // A key was refused because the number would not fit.
    void refused(const QString& why);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString plainText() const;
    QLocale m_locale;
};

} // namespace nopalia::ui
