#pragma once

// How headers name the connection. A logic file gets the whole class, with
// its statements; a screen (NOPALIA_SCREEN, set on every ui library by
// cmake/Subsystem.cmake) gets only the name, enough to hand `cnn()` to an
// operation, so `query` or `exec` in a screen does not compile. The class
// is the same either way: a header that needs it complete in inline code
// fails in screens rather than differing between them.
#if defined(NOPALIA_SCREEN) && !defined(NOPALIA_SCREEN_RUNS_STATEMENTS)
#include "data/Dialect.h"
#include "data/NamePredicate.h"
#include "data/Params.h"
#include "data/Rows.h"

namespace nopalia::data {
class Connection;
} // namespace nopalia::data
#else
#include "data/Connection.h"
#endif
