// Built as a screen: opens a unit of work of its own. It must not build.
#include "data/Transaction.h"
#include "data/Workstation.h"

namespace nopalia::test {

void keepNothing(data::Workstation& ws)
{
    data::Transaction tx(ws.cnn());
    tx.rollback();
}

} // namespace nopalia::test
