#pragma once

#include "reports/Dataset.h"

#include <QtGlobal>

class QWidget;

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data
namespace nopalia::ui {
class Messages;
}

namespace nopalia::reports {

class ReportOutput;

// Prints the documents of the counter after they are saved: the sale note,
// the credit-sale note, the layaway note and the branch-transfer note. It
// reads the document back from the database into the datasets the
// templates use ("frxDBDataset1" lines, "frxDBDataset2" company,
// "FDCliente" customer) and prints by the workstation's settings. Errors are
// shown; the document stays saved whatever happens here.
class SaleDocumentPrinter
{
public:
    SaleDocumentPrinter(const data::Workstation& workstation, ui::Messages& messages,
                        ReportOutput& output, QWidget* parent = nullptr);

    // The note of sale `saleId` (Tbl_App_Saldos.Id) just posted: the
    // credit-sale note when `credit` (kind "Credito", or "Crédito" ticked),
    // the sale note otherwise.
    void printSale(qint64 saleId, bool credit);
    // A reprint: credit or not by the sale's own Credito column.
    void reprintSale(qint64 saleId);
    // The layaway note, from the deposit sale the layaway wrote.
    void printLayaway(qint64 depositSaleId);
    // The branch-transfer note (Tbl_App_SaldosTraspasos.Id): always a
    // preview of "TraspasoMini.fr3", with the sale ticket's printer chosen.
    void showTransfer(qint64 transferId);

    static Datasets saleDatasets(data::Connection& db, qint64 saleId);
    static Datasets transferDatasets(data::Connection& db, qint64 transferId);

private:
    const data::Workstation& m_workstation;
    ui::Messages& m_messages;
    ReportOutput& m_output;
    QWidget* m_parent;
};

} // namespace nopalia::reports
