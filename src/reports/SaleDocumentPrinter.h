#pragma once

#include "reports/Dataset.h"
#include "reports/DocumentPrinter.h"

#include <QtGlobal>

#include <functional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::reports {

class ReportOutput;

// Prints the documents of the counter after they are saved: the sale note,
// the credit-sale note, the layaway note and the branch-transfer note. It
// reads the document back from the database into the datasets the
// templates use ("frxDBDataset1" lines, "frxDBDataset2" company,
// "FDCliente" customer) and prints by the workstation's settings. A failure
// (a database error while reading, a damaged template) comes back in the
// result for the screen to show; the document stays saved whatever happens
// here.
class SaleDocumentPrinter
{
public:
    // `betweenCopies` waits for the user between two printed copies.
    SaleDocumentPrinter(const data::Workstation& workstation, ReportOutput& output,
                        std::function<void()> betweenCopies = {});

    // The note of sale `saleId` (Tbl_App_Saldos.Id) just posted: the
    // credit-sale note when `credit` (kind "Credito", or "Crédito" ticked),
    // the sale note otherwise.
    PrintResult printSale(qint64 saleId, bool credit);
    // A reprint: credit or not by the sale's own Credito column.
    PrintResult reprintSale(qint64 saleId);
    // The layaway note, from the deposit sale the layaway wrote.
    PrintResult printLayaway(qint64 depositSaleId);
    // The branch-transfer note (Tbl_App_SaldosTraspasos.Id): always a
    // preview of "TraspasoMini.fr3", with `printer` chosen (by default the
    // sale ticket's).
    PrintResult showTransfer(qint64 transferId, const QString& printer = {});

    static Datasets saleDatasets(data::Connection& db, qint64 saleId);
    static Datasets transferDatasets(data::Connection& db, qint64 transferId);

private:
    const data::Workstation& m_workstation;
    ReportOutput& m_output;
    std::function<void()> m_betweenCopies;
};

} // namespace nopalia::reports
