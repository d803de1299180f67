#!/usr/bin/env bash
# Runs the program: installs what building and running it needs, builds it,
# and starts it in the program folder. On the first start the program's own
# window creates the folder, the database and the administrator (password
# chosen then), and can fill a sample shop. Arguments are passed to the
# program.
#
# Its build folder is its own (build-run, RelWithDebInfo, no tests), so it
# never rebuilds the test build (build, Debug) or the packaging one
# (build-release).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${NOPALIA_BUILD_DIR:-$root/build-run}"

"$root/scripts/setup.sh" run
if [ ! -f "$build/src/app/nopalia" ]; then
  echo "== Compilando NOPALIA en $build"
  echo "   (la primera vez tarda de 10 a 25 minutos según el equipo; después, sólo lo que cambió)"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOPALIA_TESTS=OFF \
  -DNOPALIA_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target nopalia

home="${NOPALIA_HOME:-$HOME/NOPALIA_PuntoDeVenta_3}"
home="${home%/}/"
export NOPALIA_HOME="$home"
mkdir -p "$home"
chmod 700 "$home"

echo "== Iniciando NOPALIA en $home"
cd "$home"
exec "$build/src/app/nopalia" "$@"
