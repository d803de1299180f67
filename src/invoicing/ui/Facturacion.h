#pragma once

#include "invoicing/InvoiceIssuing.h"
#include "invoicing/InvoiceLists.h"
#include "invoicing/StampingClient.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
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

// At sign-in: settles the stamping journal, asking the provider of
// nopalia.conf about requests left without a reply and fetching missing
// bar-code pictures; tells which invoices were stored and, once, how many
// stamps still wait in "Timbres pendientes".
void recoverStampedInvoices(data::Workstation& ws, ui::Messages& messages, QWidget* parent);
// The same with the provider given.
void recoverStampedInvoices(data::Workstation& ws, ui::Messages& messages, QWidget* parent,
                            const StampingService& service);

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

    // Both lists read this many items at a time, more as the user scrolls.
    void setPageSize(int items) { m_pageSize = items; }
    void fetchMoreNotes();
    void fetchMoreInvoices();

    void loadCustomer();
    void generate();
    void cancelInvoice();
    void reprint();
    void saveXml();
    void configure();
    // "Timbres pendientes": the stamps that wait, to store again or set aside.
    void showPendingStamps();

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
    QPushButton* pendingStampsButton() const { return m_pendientes; }
    QProgressBar* progressBar() const { return m_progress; }
    bool stamping() const { return m_stamping; }

signals:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs the stamping provider's call on a worker thread while the window
    // keeps painting and shows it is busy.
    StampingReply waitForProvider(const std::function<StampingReply()>& call);
    void refill();
    void applyMode();
    void showPendingCount();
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
    int m_pageSize = data::PagedQuery::DefaultPageSize;
    bool m_stamping = false;
    std::unique_ptr<PendingSalePages> m_notesPages;
    std::unique_ptr<IssuedInvoicePages> m_invoicePages;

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
    QPushButton* m_pendientes;
    QProgressBar* m_progress;
};

} // namespace nopalia::invoicing
