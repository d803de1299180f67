#pragma once

#include "app/SignIn.h"

#include <QDialog>
#include <QList>
#include <QPoint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::app {

class TFrmPrincipal;

// The sign-in window: user, password and, when there are several, the
// company whose database the program works on. Accepted when a user signs
// in; rejected (the program ends) by "Cancelar" or its close picture.
class TFrmLogin : public QDialog
{
    Q_OBJECT
public:
    static const QString ProductCaption;
    static const QString VersionText;

    TFrmLogin(TFrmPrincipal& principal, ui::Messages& messages, QWidget* parent = nullptr);

    QLineEdit* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QComboBox* companyList() const { return m_companies; }
    QLabel* companyLabel() const { return m_companyLabel; }
    QPushButton* enterButton() const { return m_enter; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Reads the companies of the database open now and shows the list only
    // when there are several.
    void reloadCompanies();
    // "Entrar".
    void enter();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TFrmPrincipal& m_principal;
    ui::Messages& m_messages;
    SignIn m_signIn;
    QList<Company> m_companyRows;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLabel* m_companyLabel;
    QComboBox* m_companies;
    QPushButton* m_enter;
    QPushButton* m_cancel;
    QToolButton* m_close;
    QPoint m_dragOffset;
};

} // namespace nopalia::app
