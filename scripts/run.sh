#!/usr/bin/env bash
# Runs the program: installs what is missing, builds, and on the first start
# creates the program folder and its database with an administrator whose
# password is chosen now. Arguments are passed to the program.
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
if [ ! -f "$home/BaseDeDatos.ini" ]; then
  echo "Primer inicio: se creará la base de datos en $home"
  read -r -p "Usuario administrador: " admin
  read -r -s -p "Contraseña: " password; echo
  read -r -s -p "Confirma la contraseña: " again; echo
  if [ -z "$password" ] || [ "$password" != "$again" ]; then
    echo "Las contraseñas no coinciden o están vacías." >&2
    exit 1
  fi
  printf '%s\n' "$password" | "$build/src/app/nopalia" --init-db "$home" --admin-user "$admin"
  printf '%s\n' "$home" >"$home/BaseDeDatos.ini"
fi

cd "$home"
exec "$build/src/app/nopalia" "$@"
