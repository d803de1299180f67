#pragma once

#include "invoicing/InvoiceIssuing.h"
#include "invoicing/StampingClient.h"

#include <QWidget>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class FileDialogs;
} // namespace nopalia::ui
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::customers {
class CustomerChooser;
}

namespace nopalia::invoicing {

// "Facturación": ticks sales without invoice, chooses the customer and
// generates the invoice in the mode of setting 69; reprints, cancels and
// saves the XML of the invoices listed in "Cancelaciones".
class TFrmFacturacion : public QWidget
{
    Q_OBJECT

public:
    TFrmFacturacion(data::Workstation& ws, ui::Messages& messages, ui::FileDialogs& files,
                    reports::ReportOutput& output, customers::CustomerChooser& search,
                    StampingService service, QWidget* parent = nullptr);

    // Rights, both lists and the stamps left pending; each time the screen
    // comes to the front.
    void FormActivate();
    // Set by the sales screen for the sale it has just posted: the newest
    // sale is ticked and the screen closes after the next generation.
    void setOpenedForSale(bool opened) { m_openedForSale = opened; }
    bool openedForSale() const { return m_openedForSale; }

    void loadCustomer();
    void generate();
    void cancelInvoice();
    void reprint();
    void saveXml();
    void configure();

    InvoiceMode mode() const;
    QListWidget* notesList() const { return m_notas; }
    QListWidget* invoicesList() const { return m_cancelaciones; }
    QLineEdit* numberBox() const { return m_numero; }
    QLineEdit* customerBox() const { return m_cliente; }
    QLineEdit* ivaBox() const { return m_iva; }
    QLabel* nameLabel() const { return m_nombre; }
    QCheckBox* noAumentarBox() const { return m_noAumentar; }
    QCheckBox* pruebaBox() const { return m_prueba; }
    QDateTimeEdit* dateBox() const { return m_fecha; }
    QPushButton* generateButton() const { return m_generar; }
    QPushButton* configButton() const { return m_config; }
    QPushButton* cancelButton() const { return m_cancelar; }
    QPushButton* reprintButton() const { return m_reimprimir; }
    QPushButton* xmlButton() const { return m_xml; }

signals:
    void closeRequested();

private:
    void refill();
    void applyMode();
    void afterGeneration();
    QString selectedInvoice() const;
    QList<qint64> tickedSales() const;

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::FileDialogs& m_files;
    reports::ReportOutput& m_output;
    customers::CustomerChooser& m_search;
    StampingService m_service;
    InvoiceIssuing m_issuing;
    qint64 m_loadedCustomer = 0;
    bool m_openedForSale = false;

    QListWidget* m_notas;
    QListWidget* m_cancelaciones;
    QLabel* m_numeroLabel;
    QLineEdit* m_numero;
    QLineEdit* m_cliente;
    QLabel* m_nombre;
    QLabel* m_calle;
    QLineEdit* m_iva;
    QCheckBox* m_noAumentar;
    QCheckBox* m_prueba;
    QDateTimeEdit* m_fecha;
    QPushButton* m_generar;
    QPushButton* m_config;
    QPushButton* m_cancelar;
    QPushButton* m_reimprimir;
    QPushButton* m_xml;
};

} // namespace nopalia::invoicing
