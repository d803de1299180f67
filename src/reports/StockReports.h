#pragma once

#include "core/DayRange.h"
#include "reports/Dataset.h"
#include "reports/Template.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::reports {

// The datasets of the stock, purchase, cash-flow and transfer reports, each
// under the names its template reads, after the report's right is checked.
// Nothing here writes.
class StockReports
{
public:
    struct Outcome
    {
        QString refusal; // the right is missing, or an input the report needs
        Datasets datasets;
        std::vector<Variable> variables; // script values
        bool ok() const { return refusal.isEmpty(); }
    };

    static const QString ChooseWarehouse; // "Por favor selecciona un almacén. Gracias!"

    // "Catálogo de Productos": `price` 1 to 5 is "Precio 1" to "Precio 5",
    // 0 is "Costo" (never with IVA).
    static Outcome productCatalogue(const data::Workstation& ws, const QList<qint64>& families,
                                    int price, bool withoutIva);
    // "Inventarios": no warehouse is "Principal".
    static Outcome inventory(const data::Workstation& ws, bool byWarehouse,
                             std::optional<qint64> warehouse);
    // "Resurtido de Mercancía".
    static Outcome restocking(const data::Workstation& ws);
    // "Compras".
    static Outcome purchases(const data::Workstation& ws, const core::DayRange& range);
    // "Flujo de Efectivo".
    static Outcome cashFlow(const data::Workstation& ws, const core::DayRange& range);
    // "Reporte de Traspasos": to branches, or between warehouses.
    static Outcome transfers(const data::Workstation& ws, const core::DayRange& range,
                             bool betweenWarehouses);
    // "Catálogo Completo de Productos".
    static Outcome fullCatalogue(const data::Workstation& ws);

    // The statements behind the reports, for the benchmark's raw baseline.
    static QString inventorySql(bool byWarehouse);
    static QString fullCatalogueSql();
};

} // namespace nopalia::reports
