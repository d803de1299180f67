#pragma once

#include "reports/DocumentPrinter.h"

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}

namespace nopalia::inventory {

// The printed production order: header, lines and the materials the lines
// need, shown in preview with OrdenDeProduccion.fr3.
class ProductionOrderPrinting
{
public:
    static const QString Template;

    ProductionOrderPrinting(const data::Workstation& ws, reports::ReportOutput& output)
        : m_ws(ws), m_output(output)
    {}

    // FDOrden (the header, or just its number for an order not saved yet),
    // FDProductos (the lines) and FDMateriales (NomMaterial, totalnecesitado).
    static reports::Datasets datasets(data::Connection& db, qint64 order);
    reports::PrintResult show(qint64 order);

private:
    const data::Workstation& m_ws;
    reports::ReportOutput& m_output;
};

} // namespace nopalia::inventory
