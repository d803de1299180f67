/*
 * Builds the bulk-mail window and drives one send from it. EnviarCorreo asks two questions, builds
 * a MailMessage from the title, the body and the text/HTML choice, and hands it to BulkMail::send.
 * The send's callback adds each customer's result line, moves the bar and returns whether to go
 * on. setSending locks every input except Cancelar for the length of the send and unlocks them
 * afterwards, whatever the outcome. m_cancelRequested is the only state shared between a Cancelar
 * click and the running send; it is cleared at the start of each send and read once per customer.
 */
#include "exchange/ui/CorreoMasivo.h"

#include "exchange/BulkMail.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nopalia::exchange {

const QString TFrmCorreoMasivo::Caption = QStringLiteral("Correo masivo a todos los clientes");

TFrmCorreoMasivo::TFrmCorreoMasivo(data::Workstation& ws, ui::Messages& messages,
                                   MailAccount account, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_account(std::move(account))
{
    setObjectName(QStringLiteral("TFrmCorreoMasivo"));
    setWindowTitle(Caption);
    // Closing the window deletes the widget, and with it every child created here with `this` as
    // parent.
    setAttribute(Qt::WA_DeleteOnClose);

    m_titulo = new QLineEdit(this);
    m_titulo->setObjectName(QStringLiteral("txtTitulo"));
    m_titulo->setMaxLength(250);
    m_texto = new QRadioButton(QStringLiteral("Mandar como Texto"), this);
    m_texto->setObjectName(QStringLiteral("rbTexto"));
    // Text is the first choice; both radio buttons share this parent, so checking one unchecks the
    // other.
    m_texto->setChecked(true);
    m_html = new QRadioButton(QStringLiteral("Mandar como HTML"), this);
    m_html->setObjectName(QStringLiteral("rbHtml"));
    m_mensaje = new QPlainTextEdit(this);
    m_mensaje->setObjectName(QStringLiteral("txtMensaje"));
    m_enviar = new QPushButton(QStringLiteral("Enviar Correo"), this);
    m_enviar->setObjectName(QStringLiteral("btnEnviar"));
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Cancelar has nothing to stop until setSending(true) turns it on.
    m_cancelar->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progreso"));
    m_progress->hide();
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("lstResultados"));
    // The bar appears with the send, and the list appears with the first result line.
    m_results->hide();
    // An account that sends in clear says so whenever it is used.
    auto* clear = new QLabel(m_account.clearWarning(), this);
    clear->setObjectName(QStringLiteral("lblSinCifrar"));
    clear->setWordWrap(true);
    clear->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    // An empty warning hides the label, so an account that sends encrypted shows no empty red
    // line.
    clear->setVisible(!m_account.clearWarning().isEmpty());

    auto* form = new QFormLayout;
    auto* tituloLabel = new QLabel(QStringLiteral("Título"), this);
    tituloLabel->setBuddy(m_titulo);
    form->addRow(tituloLabel, m_titulo);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_texto);
    kinds->addWidget(m_html);
    kinds->addStretch(1);
    form->addRow(kinds);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelar);
    buttons->addWidget(m_enviar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(clear);
    layout->addLayout(form);
    layout->addWidget(m_mensaje, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_results, 1);

    connect(m_enviar, &QPushButton::clicked, this, &TFrmCorreoMasivo::EnviarCorreo);
    // The click only sets a flag; the running send sees it when the callback returns after
    // processEvents.
    connect(m_cancelar, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    resize(640, 560);
}

void TFrmCorreoMasivo::setSending(bool sending)
{
    // Cancelar is left out of this list because it always takes the opposite state.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_titulo, m_texto, m_html, m_mensaje, m_enviar})
        w->setEnabled(!sending);
    m_cancelar->setEnabled(sending);
    m_progress->setVisible(sending);
}

void TFrmCorreoMasivo::EnviarCorreo()
{
    // Two confirmations; a "no" to either returns before anything is sent.
    if (!m_messages.question(this, BulkMail::FirstQuestion) ||
        !m_messages.question(this, BulkMail::SecondQuestion))
        return;
    m_results->clear();
    // Cleared so that a cancel left over from the previous send does not stop this one at its
    // first customer.
    m_cancelRequested = false;
    const MailMessage message{m_titulo->text(), m_mensaje->toPlainText(), m_html->isChecked()};
    BulkMail mail(m_ws, m_account);
    BulkMailOutcome outcome;
    const bool done = ui::guarded(m_messages, this, [&] {
        // With no customers, a range of 0..0 would turn the bar into a busy indicator; std::max
        // makes it 0..1.
        m_progress->setRange(0, std::max(1, mail.customerCount()));
        m_progress->setValue(0);
        setSending(true);
        outcome = mail.send(message, [this](const MailResult& result, int count, int total) {
            m_results->addItem(result.line);
            m_results->show();
            // The total reported by send sets the maximum, so the bar follows it even when it
            // differs from customerCount.
            m_progress->setMaximum(std::max(total, 1));
            m_progress->setValue(count);
            // Paint the line and take a click on "Cancelar" before the next
            // customer; everything else on the screen is disabled meanwhile.
            QCoreApplication::processEvents();
            // Returning false tells send to stop; the outcome then reports it as cancelled.
            return !m_cancelRequested;
        });
    });
    // Runs whether or not the guarded block completed, so the inputs never stay locked.
    setSending(false);
    if (!done)
        return;
    // A refusal is shown as an error; otherwise one message says whether the send was cancelled or
    // reached every customer.
    if (!outcome.ok())
        m_messages.error(this, outcome.refusal);
    else
        m_messages.info(this, outcome.cancelled ? BulkMail::Cancelled : BulkMail::AllSent);
}

} // namespace nopalia::exchange
