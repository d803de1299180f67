// Built as a screen: includes the statement API. It must not build.
#include "data/Connection.h"
#include "data/Workstation.h"

namespace nopalia::test {

int suppliersShown(data::Workstation& ws)
{
    return ws.cnn().query(QStringLiteral("select Id from Tbl_App_Proveedores")).size();
}

} // namespace nopalia::test
