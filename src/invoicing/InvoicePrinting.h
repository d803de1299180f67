#pragma once

#include "invoicing/InvoiceIssuing.h"
#include "reports/DocumentPrinter.h"

#include <QString>

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}

namespace nopalia::invoicing {

// Previews an invoice once it is stored: FacturaPI.fr3 or FacturaCB.fr3 for
// a number typed by the user, CFDi.fr3 for a stamped folio. A failure comes
// back for the screen to show; the invoice stays stored whatever happens.
class InvoicePrinting
{
public:
    static constexpr const char* PreimpresoTemplate = "FacturaPI.fr3";
    static constexpr const char* CodigoDeBarrasTemplate = "FacturaCB.fr3";
    static constexpr const char* DigitalTemplate = "CFDi.fr3";

    InvoicePrinting(const data::Workstation& ws, reports::ReportOutput& output);

    reports::PrintResult numbered(InvoiceMode mode, const QString& number);
    reports::PrintResult electronic(const QString& folio);

    // What the templates receive.
    reports::Datasets numberedDatasets(InvoiceMode mode, const QString& number) const;
    std::vector<reports::Variable> numberedVariables(const QString& number) const;
    reports::Datasets electronicDatasets(const QString& folio) const;

private:
    const data::Workstation& m_ws;
    reports::ReportOutput& m_output;
};

} // namespace nopalia::invoicing
