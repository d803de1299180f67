/*
 * Runs sign-in in a frameless dialog that paints its own banner and border and can be dragged with
 * the mouse. Each attempt is judged by a SignIn object built from the principal's workstation, its
 * business database and its sign-in throttle. The dialog passes in the user, the password and the
 * chosen company, then acts on the outcome. The company list is reread every time the dialog is
 * shown and after each failed attempt, and it is shown only when SignIn::offersCompanies allows
 * it. enter() passes the caption suffix and the multiempresa flag on to the principal, shows any
 * messages, and then either accepts or puts the cursor back in the field to retype.
 */
#include "app/ui/login.h"

#include "app/ui/Principal.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace nopalia::app {

const QString TFrmLogin::ProductCaption = QStringLiteral("NOPALIA Punto de Venta 3");
const QString TFrmLogin::VersionText = QStringLiteral("V. 15.12.2011.12.54");

namespace {
// Width and Height fix the dialog's size and are also used to place the close button and to centre
// the dialog.
constexpr int Width = 460;
constexpr int Height = 340;
// The banner is painted this tall, and the form's top margin is measured from it so the fields
// start below the banner.
constexpr int BannerHeight = 112;
// The dialog is placed this many pixels above the exact centre of the screen.
constexpr int RaisedBy = 80;
} // namespace

TFrmLogin::TFrmLogin(TFrmPrincipal& principal, ui::Messages& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_principal(principal),
      m_messages(messages),
      m_signIn(principal.workstation(), principal.businessDatabase(), &principal.signInThrottle())
{
    setWindowTitle(QStringLiteral("Acceso Ramblor"));
    setFixedSize(Width, Height);

    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Cerrar"));
    m_close->setAutoRaise(true);
    // Right edge: Width - 30 = 430, plus 24 pixels of width, ends 6 pixels inside the 460-pixel
    // edge.
    m_close->setGeometry(Width - 30, 6, 24, 24);
    m_close->setStyleSheet(QStringLiteral("QToolButton { color: white; font-weight: bold; }"
                                          "QToolButton:hover { background: #c62828; }"));
    // Without a window frame, this button and "Cancelar" are the only ways to close the dialog.
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);

    auto* form = new QGridLayout(this);
    // A top margin of 112 + 22 = 134 puts the first row 22 pixels below the banner.
    form->setContentsMargins(40, BannerHeight + 22, 40, 28);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    m_user = new QLineEdit(this);
    m_user->setMaxLength(50);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_companyLabel = new QLabel(QStringLiteral("Empresa"), this);
    m_companies = new QComboBox(this);
    form->addWidget(new QLabel(QStringLiteral("Usuario"), this), 0, 0);
    form->addWidget(m_user, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Password"), this), 1, 0);
    form->addWidget(m_password, 1, 1);
    form->addWidget(m_companyLabel, 2, 0);
    form->addWidget(m_companies, 2, 1);
    form->setRowStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_enter = new QPushButton(QStringLiteral("Entrar"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    for (QPushButton* b : {m_enter, m_cancel}) {
        // Without this, pressing Return in a line edit would also press a dialog button. Return is
        // handled by the returnPressed connections instead.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    form->addLayout(buttons, 4, 0, 1, 2);
    setStyleSheet(QStringLiteral(
        "QLabel { color: #1b3a1d; font-weight: bold; }"
        "QLineEdit, QComboBox { padding: 3px; border: 1px solid #7f9f80; border-radius: 3px;"
        " background: white; }"
        "QPushButton { padding: 5px 12px; border: 1px solid #2e6b31; border-radius: 4px;"
        " background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #fafafa, stop:1 #dfe8df); }"
        "QPushButton:hover { background: #fde7a5; }"));

    // Return in the user box moves to the password, and Return in the password signs in.
    connect(m_user, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &TFrmLogin::enter);
    connect(m_enter, &QPushButton::clicked, this, &TFrmLogin::enter);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The company row stays hidden until reloadCompanies() decides to show it.
    m_companyLabel->hide();
    m_companies->hide();
}

void TFrmLogin::reloadCompanies()
{
    // The rows are kept even when the list is not offered, but then the combo box stays empty.
    m_companyRows = m_signIn.companies();
    const bool offered = SignIn::offersCompanies(m_companyRows);
    m_companies->clear();
    if (offered)
        for (const Company& c : m_companyRows)
            m_companies->addItem(c.empresa);
    // No company is preselected, so enter() passes none until the user picks one.
    m_companies->setCurrentIndex(-1);
    m_companyLabel->setVisible(offered);
    m_companies->setVisible(offered);
}

void TFrmLogin::enter()
{
    // isHidden() reflects only the explicit show or hide done in reloadCompanies(), not whether
    // the dialog itself is on screen.
    const bool listShown = !m_companies->isHidden();
    std::optional<Company> chosen;
    const int index = m_companies->currentIndex();
    // When the list is offered, combo entries follow m_companyRows in the same order, so the index
    // maps straight to a row.
    if (listShown && index >= 0 && index < m_companyRows.size())
        chosen = m_companyRows.at(index);
    const SignInResult result =
        m_signIn.enter(m_user->text(), m_password->text(), listShown, chosen);
    // The caption suffix is applied only when a company list was offered.
    if (listShown)
        m_principal.setCaptionSuffix(result.captionSuffix);
    if (result.multiempresaAllowed)
        m_principal.setMultiempresaAllowed(*result.multiempresaAllowed);
    // Messages are shown before the outcome is handled, so they also appear when the user is
    // accepted.
    for (const QString& text : result.messages)
        m_messages.warning(this, text);
    switch (result.outcome) {
    case SignInResult::Outcome::Accepted:
        accept();
        return;
    case SignInResult::Outcome::WrongUser:
        // The list is reread after a failure, and selecting the field's text means the next entry
        // replaces it.
        reloadCompanies();
        m_user->setFocus();
        m_user->selectAll();
        return;
    case SignInResult::Outcome::WrongPassword:
        reloadCompanies();
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
}

void TFrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Example: for an available area centred at (960, 520), the dialog moves to (960 - 230,
        // 520 - 170 - 80) = (730, 270).
        move(area.center().x() - Width / 2, area.center().y() - Height / 2 - RaisedBy);
    }
    // Reading the companies on every show keeps the list in step with the database that is open at
    // that moment.
    reloadCompanies();
    m_user->setFocus();
}

void TFrmLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The body gradient fills the whole dialog first, and the banner is painted over its top 112
    // pixels.
    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0, QColor(0xf4f8f1));
    body.setColorAt(1, QColor(0xd9e7d3));
    p.fillRect(rect(), body);
    QLinearGradient banner(0, 0, width(), BannerHeight);
    banner.setColorAt(0, QColor(0x1b5e20));
    banner.setColorAt(1, QColor(0x43a047));
    p.fillRect(QRect(0, 0, width(), BannerHeight), banner);

    // A nopal pad: the product's mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9ccc65));
    p.drawEllipse(QRectF(28, 22, 46, 66));
    p.drawEllipse(QRectF(62, 14, 30, 42));
    p.setBrush(QColor(0xe53935));
    p.drawEllipse(QRectF(70, 8, 12, 12));
    p.setPen(QPen(QColor(0x33691e), 2));
    for (const QPointF& pt : {QPointF(42, 44), QPointF(56, 60), QPointF(46, 74), QPointF(76, 32)})
        p.drawPoint(pt);

    QFont title = font();
    title.setPointSize(15);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The texts start at x 108, to the right of the painted mark.
    p.drawText(QRect(108, 24, width() - 140, 40), Qt::AlignLeft | Qt::AlignVCenter, ProductCaption);
    QFont sub = font();
    sub.setPointSize(10);
    p.setFont(sub);
    p.setPen(QColor(0xe8f5e9));
    p.drawText(QRect(108, 62, width() - 130, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Acceso Ramblor"));
    QFont small = font();
    small.setPointSize(8);
    p.setFont(small);
    p.setPen(QColor(0x4f6f50));
    p.drawText(QRect(0, height() - 22, width() - 10, 18), Qt::AlignRight | Qt::AlignVCenter,
               VersionText);
    p.setPen(QPen(QColor(0x2e6b31), 1));
    p.setBrush(Qt::NoBrush);
    // Shrinking the rectangle by one pixel keeps the right and bottom border lines inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFrmLogin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFrmLogin::mouseMoveEvent(QMouseEvent* event)
{
    // Moving by the same offset makes the window follow the cursor for as long as the left button
    // is held.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

} // namespace nopalia::app
