/*
 * Records cash taken out of the drawer and gathers the rows of its printed voucher. `record`
 * checks the workstation, then the right, then the input, and inserts one uncut row. `voucher`
 * reads that row back by the returned Id, joined to its reason's text, beside the company row.
 */
#include "pos/CashWithdrawal.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

#include <QDateTime>

namespace nopalia::pos {

const QString CashWithdrawal::MissingData =
    QStringLiteral("Por favor asegurate de que has capturado la cantidad, el responsable y que "
                   "has seleccionado un motivo, gracias!");
const QString CashWithdrawal::TemplateBase = QStringLiteral("RetiroEfectivo");

CashWithdrawal::CashWithdrawal(const data::Workstation& ws) : m_db(ws.cnn()), m_ws(&ws)
{}

data::Rows CashWithdrawal::reasons() const
{
    return m_db.query(
        QStringLiteral("select Id, Categoria from tbl_app_CategoriasFinanzas order by Categoria"));
}

CashWithdrawal::Recorded CashWithdrawal::record(const WithdrawalInput& input, int usuario)
{
    // Over a bare connection there is no workstation, and SinPermiso is returned before the input
    // is looked at.
    if (!m_ws)
        return {std::nullopt, data::Workstation::SinPermiso};
    if (QString refusal = m_ws->refusedWithout({data::Right::RetiroDeEfectivo}); !refusal.isEmpty())
        return {std::nullopt, refusal};
    // Only an absent amount is refused; an amount of zero passes. A person given as spaces only
    // counts as missing.
    if (!input.cantidad || input.responsable.trimmed().isEmpty() || !input.motivo)
        return {std::nullopt, MissingData};
    data::Transaction tx(m_db);
    // Corte starts false, so the next per-shift cut and shift closing include this withdrawal.
    const qint64 id = m_db.insertRow(QStringLiteral("Tbl_App_KardexRetiros"),
                                     {{"Fecha", QDateTime::currentDateTime()},
                                      {"Cantidad", QVariant::fromValue(*input.cantidad)},
                                      {"Responsable", input.responsable},
                                      {"Motivo", *input.motivo},
                                      {"Usuario", usuario},
                                      {"Corte", false}});
    tx.commit();
    return {id, {}};
}

Datasets CashWithdrawal::voucher(qint64 retiroId) const
{
    Datasets d;
    d.insert(QStringLiteral("frxDBDataset1"),
             m_db.query(QStringLiteral("select * from View_App_Datos")));
    // The left join keeps a withdrawal whose reason row is gone, with MotivoTexto null. An unknown
    // Id gives an empty dataset.
    d.insert(QStringLiteral("frxDBDataset2"),
             m_db.query(QStringLiteral("select r.Id, r.Fecha, r.Cantidad, r.Responsable, "
                                       "r.Motivo, r.Usuario, r.Corte, c.Categoria as MotivoTexto "
                                       "from tbl_app_kardexretiros r "
                                       "left join tbl_app_categoriasfinanzas c on c.Id = r.Motivo "
                                       "where r.Id = ?"),
                        {retiroId}));
    return d;
}

} // namespace nopalia::pos
