#pragma once

#include "core/Money.h"
#include "data/Rows.h"
#include "pos/CutPrinting.h"

#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
}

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

    explicit CashWithdrawal(data::Connection& db) : m_db(db) {}

    // The reasons, by name: Id, Categoria.
    data::Rows reasons() const;

    // Refused (with MissingData) unless amount, person and reason are all
    // given; otherwise the new row's Id.
    std::optional<qint64> record(const WithdrawalInput& input, int usuario);

    // "frxDBDataset1" the company, "frxDBDataset2" the withdrawal with its
    // reason text as MotivoTexto.
    Datasets voucher(qint64 retiroId) const;

private:
    data::Connection& m_db;
};

} // namespace nopalia::pos
