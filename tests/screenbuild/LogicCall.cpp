// Built as a screen: hands the workstation's connection to an operation.
// It must build, or the failing probes beside it prove nothing.
#include "data/Workstation.h"
#include "inventory/PickLists.h"

namespace nopalia::test {

int suppliersShown(data::Workstation& ws)
{
    return int(inventory::PickLists(ws.cnn()).suppliers().size());
}

} // namespace nopalia::test
