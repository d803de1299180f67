#pragma once

#include "data/PagedQuery.h"
#include "data/Rows.h"

#include <QString>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::pos {

// Undoes a transfer to another branch: the goods come back to the main
// store's stock the way the transfer took them (a kit's components, not the
// kit) and the note and its lines are deleted, in one transaction. Two
// registers cancelling the same note return its goods once.
class BranchTransferCancellation
{
public:
    static QString question(qint64 saldo);
    static const QString Cancelled;
    static const QString AlreadyCancelled;

    explicit BranchTransferCancellation(data::Workstation& ws) : m_ws(ws) {}

    // Notes newest first, a page at a time for the history screen.
    data::PagedQuery notes() const;
    data::Rows lines(qint64 saldo);
    // Empty when cancelled; otherwise the refusal to show.
    QString cancel(qint64 saldo);

private:
    data::Workstation& m_ws;
};

} // namespace nopalia::pos
