#pragma once

#include "exchange/MailAccount.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::exchange {

// "Correo masivo a todos los clientes": one message to every customer, one
// result line per customer. While it sends, only "Cancelar" answers; the
// window repaints after each customer.
class TFrmCorreoMasivo : public QWidget
{
    Q_OBJECT
public:
    static const QString Caption;

    TFrmCorreoMasivo(data::Workstation& ws, ui::Messages& messages, MailAccount account,
                     QWidget* parent = nullptr);

    void EnviarCorreo();

private:
    void setSending(bool sending);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    MailAccount m_account;
    QLineEdit* m_titulo = nullptr;
    QRadioButton* m_texto = nullptr;
    QRadioButton* m_html = nullptr;
    QPlainTextEdit* m_mensaje = nullptr;
    QPushButton* m_enviar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QProgressBar* m_progress = nullptr;
    QListWidget* m_results = nullptr;
    bool m_cancelRequested = false;
};

} // namespace nopalia::exchange
