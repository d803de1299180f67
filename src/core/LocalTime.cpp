/*
 * On Linux only, sets TZ to name /etc/localtime when TZ is unset and that file exists.
 */
#include "core/LocalTime.h"

#include <QFileInfo>
#include <QtGlobal>

namespace nopalia::core {

void settleLocalTimeZone()
{
#if defined(Q_OS_LINUX)
    const char* const systemZone = "/etc/localtime";
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QString::fromLatin1(systemZone)))
        qputenv("TZ", QByteArray(":") + systemZone);
#endif
}

} // namespace nopalia::core
