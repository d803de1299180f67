#pragma once

#include "data/DatabaseLocation.h"

#include <QString>

namespace nopalia::bench {

// A database named in one word on a command line: a SQLite file path, or
// "postgresql://user@host:port/database". The PostgreSQL password comes from
// NOPALIA_BENCH_PG_PASSWORD (default qrv507), never from the command line.
struct BenchLocation
{
    static data::DatabaseLocation resolve(const QString& text);
    static QString password();
};

} // namespace nopalia::bench
