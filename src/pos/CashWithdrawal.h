#pragma once

#include "core/Money.h"
#include "data/Rows.h"
#include "pos/CutPrinting.h"

#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::pos {

// A withdrawal as typed in the window.
struct WithdrawalInput
{
    std::optional<core::Money> cantidad;
    QString responsable;
    std::optional<qint64> motivo; // tbl_app_CategoriasFinanzas.Id
};

// Records money taken out of the drawer and builds its voucher.
class CashWithdrawal
{
public:
    static const QString MissingData;
    static const QString TemplateBase; // "RetiroEfectivo" + Mini/Laser

    // Over a bare connection the window's data is read only: recording is
    // refused.
    explicit CashWithdrawal(data::Connection& db) : m_db(db) {}
    explicit CashWithdrawal(const data::Workstation& ws);

    // The reasons, by name: Id, Categoria.
    data::Rows reasons() const;

    // The new row's Id, or the refusal: MissingData unless amount, person
    // and reason are all given, SinPermiso without the right "Retiro de
    // Efectivo".
    struct Recorded
    {
        std::optional<qint64> id;
        QString refusal;
    };
    Recorded record(const WithdrawalInput& input, int usuario);

    // "frxDBDataset1" the company, "frxDBDataset2" the withdrawal with its
    // reason text as MotivoTexto.
    Datasets voucher(qint64 retiroId) const;

private:
    data::Connection& m_db;
    const data::Workstation* m_ws = nullptr;
};

} // namespace nopalia::pos
