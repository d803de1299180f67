// Built as a screen: runs a statement on the connection the workstation
// gives. It must not build.
#include "data/Workstation.h"

namespace nopalia::test {

int suppliersShown(data::Workstation& ws)
{
    return ws.cnn().query(QStringLiteral("select Id from Tbl_App_Proveedores")).size();
}

} // namespace nopalia::test
