#include "BenchLocation.h"

namespace nopalia::bench {

data::DatabaseLocation BenchLocation::resolve(const QString& text)
{
    // Everything up to the last '/' is the place (folder or server), the
    // rest the file or database name, as BaseDeDatos.ini would split it.
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0)
        return data::DatabaseLocation::resolve(QStringLiteral("./"), text);
    return data::DatabaseLocation::resolve(text.left(slash + 1), text.mid(slash + 1));
}

QString BenchLocation::password()
{
    return qEnvironmentVariable("NOPALIA_BENCH_PG_PASSWORD", QStringLiteral("qrv507"));
}

} // namespace nopalia::bench
