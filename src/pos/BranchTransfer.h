#pragma once

#include "pos/SaleDraft.h"

#include <QDateTime>

#include <optional>

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos {

// Sends the goods of a ticket to another branch: the transfer note header
// (Tbl_App_SaldosTraspasos, its Cliente the branch), one line per ticket line
// (Tbl_App_KardexTraspasos) and the main store's stock lowered, through the
// components for kits. One transaction; database failures throw DbError.
class BranchTransfer
{
public:
    explicit BranchTransfer(data::Connection& db) : m_db(db) {}

    // The transfer note's number; nothing for an empty ticket. Lines must
    // carry their product facts.
    std::optional<int> post(const SaleDraft& draft, int idSucursal);

private:
    data::Connection& m_db;
};

} // namespace nopalia::pos
