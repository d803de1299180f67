/*
 * Builds the exchange window. It has two code boxes, each with a name label and a price label,
 * plus a large difference label that is green when the difference is not negative and red when it
 * is. Enter in a box looks its code up through Exchange, or asks for the product search when the
 * box is empty. A found product moves the focus onward. showDifference runs after every completed
 * lookup. acceptClick looks both boxes up again, asks the question, performs the exchange and
 * reports its outcome.
 */
#include "pos/ui/CAmbios.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::pos {

TFrmCambios::TFrmCambios(data::Workstation& workstation, ui::Messages& messages, QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages), m_exchange(workstation)
{
    setWindowTitle(QStringLiteral("Cambios"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout;
    const QString captions[2] = {QStringLiteral("Producto a cambiar"),
                                 QStringLiteral("Producto que se lleva el cliente")};
    // The loop index doubles as the Box value: 0 is Returned and 1 is Taken. Each box takes two
    // grid rows, the caption at 2b and the controls at 2b+1, so Taken uses rows 2 and 3.
    for (int b = 0; b < 2; ++b) {
        m_code[b] = new QLineEdit(this);
        m_code[b]->setObjectName(b == Returned ? QStringLiteral("returnedCode")
                                               : QStringLiteral("takenCode"));
        m_name[b] = new QLabel(this);
        m_price[b] = new QLabel(this);
        m_price[b]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_price[b]->setMinimumWidth(110);
        grid->addWidget(new QLabel(captions[b], this), b * 2, 0, 1, 3);
        grid->addWidget(m_code[b], b * 2 + 1, 0);
        grid->addWidget(m_name[b], b * 2 + 1, 1);
        grid->addWidget(m_price[b], b * 2 + 1, 2);
        connect(m_code[b], &QLineEdit::returnPressed, this,
                [this, b] { codeEntered(static_cast<Box>(b)); });
    }
    grid->setColumnStretch(1, 1);
    m_difference = new QLabel(this);
    m_difference->setObjectName(QStringLiteral("difference"));
    QFont big = m_difference->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_difference->setFont(big);
    m_accept = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_accept->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Diferencia en Dinero:"), this));
    bottom->addWidget(m_difference);
    bottom->addStretch();
    bottom->addWidget(m_accept);
    layout->addLayout(bottom);
    layout->addStretch();
    resize(620, 220);

    connect(m_accept, &QPushButton::clicked, this, &TFrmCambios::acceptClick);
    // At the start both products are missing, so the difference is computed from two default
    // products.
    showDifference();
}

void TFrmCambios::codeEntered(Box box)
{
    // A blank code, or one of spaces only, leaves the box alone and asks the opener for the
    // search.
    if (m_code[box]->text().trimmed().isEmpty()) {
        emit productSearchRequested(box);
        return;
    }
    if (!lookUp(box))
        return;
    // Focus moves Returned, then Taken, then Aceptar. The button is auto-default, so the whole
    // exchange can be done with Enter.
    if (box == Returned)
        m_code[Taken]->setFocus();
    else
        m_accept->setFocus();
}

void TFrmCambios::setProductCode(int box, const QString& code)
{
    // The box arrives as a plain int through a slot, so any other number is ignored.
    if (box != Returned && box != Taken)
        return;
    m_code[box]->setText(code);
    codeEntered(static_cast<Box>(box));
}

bool TFrmCambios::lookUp(Box box)
{
    try {
        // The result replaces the old product. An unknown code therefore clears the previous one
        // instead of leaving it standing. If this throws, the old product and its labels stay
        // unchanged.
        m_product[box] = m_exchange.find(m_code[box]->text());
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return false;
    }
    if (m_product[box]) {
        m_name[box]->setText(m_product[box]->nombre);
        m_price[box]->setText(m_product[box]->precio1.format(m_workstation.locale()));
    } else {
        m_name[box]->clear();
        m_price[box]->clear();
    }
    // The difference is refreshed before the warning, so the amount shown matches the boxes even
    // when the code is unknown.
    showDifference();
    if (!m_product[box]) {
        m_messages.warning(this, Exchange::NotFound);
        m_code[box]->setFocus();
        m_code[box]->selectAll();
        return false;
    }
    return true;
}

void TFrmCambios::showDifference()
{
    const ExchangeProduct none;
    const core::Money diff =
        Exchange::difference(m_product[Returned].value_or(none), m_product[Taken].value_or(none));
    m_difference->setText(diff.format(m_workstation.locale()));
    // A zero difference counts as not negative and shows in green.
    m_difference->setStyleSheet(diff.isNegative() ? QStringLiteral("color: red;")
                                                  : QStringLiteral("color: green;"));
}

void TFrmCambios::acceptClick()
{
    // Codes typed without Enter are looked up now; an unknown one stops here.
    for (Box box : {Returned, Taken})
        if (!lookUp(box))
            return;
    if (!m_messages.question(this, Exchange::Question))
        return;
    try {
        // Both optionals hold a product here, because lookUp returned true for each box.
        const ExchangeOutcome outcome = m_exchange.perform(*m_product[Returned], *m_product[Taken]);
        if (!outcome.done()) {
            m_messages.warning(this, outcome.refusal);
            return;
        }
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return;
    }
    // The window stays open with the same codes after the exchange.
    m_messages.info(this, Exchange::Done);
}

} // namespace nopalia::pos
