/*
 * Builds the data for the money movement voucher and opens it in preview. `datasets` runs two
 * queries: one parameterised on the movement id, which adds the category name and a withdrawal or
 * deposit label, and one that reads the company data with no parameters. `show` passes those
 * datasets and the template file to a `DocumentPrinter` preview. A `data::DbError` thrown along
 * the way becomes a `PrintResult`, so callers get back a value instead of an exception.
 */
#include "finance/MovementVoucher.h"

#include "data/DbError.h"
#include "data/Workstation.h"

namespace nopalia::finance {

// The movement is bound to the single `?`. The left join keeps a movement whose category row is
// missing, and `coalesce` then gives `Catnom` as ''. `Tipo` 1 is labelled 'Retiro' and any other
// value 'Depósito'.
reports::Datasets MovementVoucher::datasets(qint64 movimiento) const
{
    data::Connection& db = m_ws.cnn();
    return {reports::Dataset::fromQuery(
                QStringLiteral("FDMovimiento"), db,
                QStringLiteral("select a.*, coalesce(b.Categoria, '') as Catnom, "
                               "case when a.Tipo = 1 then 'Retiro' else 'Depósito' end "
                               "as Tiporet from Tbl_App_MovimientosFinanzas a "
                               "left join tbl_app_categoriasfinanzas b on b.Id = a.Categoria "
                               "where a.Id = ?"),
                {movimiento}, {QStringLiteral("Cantidad")}),
            reports::Dataset::fromQuery(
                QStringLiteral("FDDatosEmpresa"), db,
                QStringLiteral("select NombreEmpresa, RazonSocial, RFC, Direccion1, Direccion2, "
                               "Contacto1, Contacto2 from View_App_Datos"))};
}

reports::PrintResult MovementVoucher::show(qint64 movimiento)
{
    // `datasets(movimiento)` is evaluated inside the try. A query that fails while the datasets
    // are built is therefore caught here, just like a failure in the preview.
    try {
        return reports::DocumentPrinter(m_ws, m_output)
            .preview(QString::fromLatin1(TemplateFile), QString(), datasets(movimiento));
    } catch (const data::DbError& e) {
        // The error text travels in the result. The caller checks `ok()` and decides how to tell
        // it.
        return {0, e.message()};
    }
}

} // namespace nopalia::finance
