#pragma once

#include "core/Money.h"

#include <QLineEdit>
#include <QLocale>

#include <optional>

namespace nopalia::ui {

// A box for amounts or quantities: it accepts digits, Backspace and one
// decimal separator (the workstation's), and nothing else.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr,
                        QLocale locale = QLocale(QLocale::Spanish, QLocale::Mexico));

    // The typed amount, rounded to the ten-thousandth (ties to even);
    // nothing when the box is empty or holds no number.
    std::optional<core::Money> money() const;
    // The typed quantity; nothing when empty or not a number.
    std::optional<double> quantity() const;
    void setMoney(core::Money amount);
    void setQuantity(double quantity);
    const QLocale& locale() const { return m_locale; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString plainText() const;
    QLocale m_locale;
};

} // namespace nopalia::ui
