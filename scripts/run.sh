#!/usr/bin/env bash
# Runs the program: installs what is missing, builds, and starts it in the
# program folder. On the first start the program's own window creates the
# folder, the database and the administrator (password chosen then), and can
# fill a sample shop. Arguments are passed to the program.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${NOPALIA_BUILD_DIR:-$root/build-release}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOPALIA_TESTS=OFF \
  -DNOPALIA_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target nopalia

home="${NOPALIA_HOME:-$HOME/NOPALIA_PuntoDeVenta_3}"
home="${home%/}/"
export NOPALIA_HOME="$home"
mkdir -p "$home"
chmod 700 "$home"

cd "$home"
exec "$build/src/app/nopalia" "$@"
