#pragma once

#include "invoicing/InvoiceIssuing.h"
#include "invoicing/StampingClient.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::invoicing {

// "Timbres pendientes": the stamps the provider made (or may have made) that
// the database does not hold, each with its UUID, the sales it covers and
// why it waits. "Guardar de nuevo" tries to store the one selected (asking
// the provider when its reply is not known); "Descartar (queda el archivo)"
// frees its sales and sets the file aside.
class TFrmTimbresPendientes : public QDialog
{
    Q_OBJECT

public:
    TFrmTimbresPendientes(data::Workstation& ws, ui::Messages& messages, StampingService service,
                          QWidget* parent = nullptr);

    void refill();
    void storeAgain();
    void discard();

    QListWidget* list() const { return m_list; }
    QPushButton* storeButton() const { return m_guardar; }
    QPushButton* discardButton() const { return m_descartar; }

private:
    QString selectedEntry() const;

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    StampingService m_service;
    InvoiceIssuing m_issuing;
    QListWidget* m_list;
    QPushButton* m_guardar;
    QPushButton* m_descartar;
};

} // namespace nopalia::invoicing
