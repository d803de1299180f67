/*
 * "Cambiar Usuario" dialog. Each time it shows, it fills the user list from SignIn and clears the
 * password. change() asks SignIn to switch to the chosen user; on success the main window
 * reapplies the permissions and the dialog closes. SignIn is built on the main window's
 * workstation, business database and sign-in throttle.
 */
#include "app/ui/CambiaUsuario.h"

#include "app/ui/Principal.h"
#include "data/DbError.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace nopalia::app {

TFrmCambiaUsuario::TFrmCambiaUsuario(TFrmPrincipal& principal, ui::Messages& messages,
                                     QWidget* parent)
    : QDialog(parent), m_principal(principal), m_messages(messages),
      m_signIn(principal.workstation(), principal.businessDatabase(), &principal.signInThrottle())
{
    setWindowTitle(QStringLiteral("Cambiar Usuario"));
    auto* form = new QFormLayout(this);
    m_users = new QComboBox(this);
    m_users->setMinimumWidth(220);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Usuario"), m_users);
    form->addRow(QStringLiteral("Password"), m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_change = new QPushButton(QStringLiteral("Cambiar Usuario"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    for (QPushButton* b : {m_change, m_cancel}) {
        // Without auto-default, Enter in the password box does not also press a button; Enter
        // reaches change() only through returnPressed.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    form->addRow(buttons);

    // Choosing a user moves straight to the password.
    connect(m_users, &QComboBox::activated, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &TFrmCambiaUsuario::change);
    connect(m_change, &QPushButton::clicked, this, &TFrmCambiaUsuario::change);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCambiaUsuario::prepare()
{
    m_users->clear();
    // A database failure is shown by guarded(), and the list stays empty or partly filled.
    ui::guarded(m_messages, this, [&] {
        for (const UserChoice& u : m_signIn.users())
            m_users->addItem(u.usuario, u.id);
    });
    m_password->clear();
    m_users->setFocus();
}

void TFrmCambiaUsuario::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    prepare();
    // Deferred until the dialog has actually appeared; skipped if it was closed meanwhile.
    QTimer::singleShot(0, m_users, [this] {
        if (m_users->isVisible())
            m_users->showPopup();
    });
}

void TFrmCambiaUsuario::change()
{
    QString refusal;
    // guarded() returns false after it has shown a database failure; nothing else happens then.
    if (!ui::guarded(m_messages, this, [&] {
            refusal = m_signIn.changeUser(m_users->currentData().toInt(), m_password->text());
        }))
        return;
    if (!refusal.isEmpty()) {
        m_messages.warning(this, refusal);
        // Only a wrong password puts the cursor back in the box; other refusals leave focus where
        // it was.
        if (refusal == SignIn::WrongPasswordOnChange)
            m_password->setFocus();
        return;
    }
    // The new user's rights are applied before the dialog closes.
    m_principal.AplicaPermisos();
    accept();
}

} // namespace nopalia::app
