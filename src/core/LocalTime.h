#pragma once

namespace nopalia::core {

// Has the C library read the system's time zone once. With TZ unset it looks
// at /etc/localtime again on every local-time conversion, about 1.3 µs of
// each date a list reads; TZ naming that same file keeps the zone and drops
// the check. A zone changed while the program runs is seen at its next
// start. Call first thing in main, before any thread starts; a TZ already
// set is left as it is.
void settleLocalTimeZone();

} // namespace nopalia::core
