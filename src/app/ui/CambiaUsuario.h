#pragma once

#include "app/SignIn.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::app {

class TFrmPrincipal;

// "Cambiar Usuario": another user takes over in the company already open;
// the rights of the new user apply at once.
class TFrmCambiaUsuario : public QDialog
{
    Q_OBJECT
public:
    TFrmCambiaUsuario(TFrmPrincipal& principal, ui::Messages& messages, QWidget* parent = nullptr);

    QComboBox* userList() const { return m_users; }
    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* changeButton() const { return m_change; }

    // What opening does: the users reread, the password emptied, the list
    // focused.
    void prepare();
    // "Cambiar Usuario".
    void change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFrmPrincipal& m_principal;
    ui::Messages& m_messages;
    SignIn m_signIn;
    QComboBox* m_users;
    QLineEdit* m_password;
    QPushButton* m_change;
    QPushButton* m_cancel;
};

} // namespace nopalia::app
