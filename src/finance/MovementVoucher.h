#pragma once

#include "reports/DocumentPrinter.h"

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}

namespace nopalia::finance {

// The money movement voucher, shown in preview once the movement is saved:
// "MovimientoFinanzas.fr3" with the movement ("FDMovimiento": its row,
// `Catnom` and `Tiporet`) and the company ("FDDatosEmpresa"). A failure
// comes back for the screen; the movement stays saved.
class MovementVoucher
{
public:
    static constexpr const char* TemplateFile = "MovimientoFinanzas.fr3";

    MovementVoucher(const data::Workstation& ws, reports::ReportOutput& output)
        : m_ws(ws), m_output(output)
    {}

    reports::Datasets datasets(qint64 movimiento) const;
    reports::PrintResult show(qint64 movimiento);

private:
    const data::Workstation& m_ws;
    reports::ReportOutput& m_output;
};

} // namespace nopalia::finance
