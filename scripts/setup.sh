#!/usr/bin/env bash
# Installs every Debian package that building, running and testing NOPALIA
# needs. Idempotent and quiet when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libgl-dev
  libsqlite3-dev sqlite3
  libpq-dev postgresql postgresql-client
  libsodium-dev libzint-dev libfreexl-dev libzip-dev libxlsxwriter-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils zbar-tools unzip python3 python3-xlwt python3-openpyxl python3-aiosmtpd openssl
  xvfb xauth x11-utils fonts-dejavu-core
  openbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "Faltan paquetes (${missing[*]}) y no hay permisos de administrador para instalarlos." >&2
  exit 1
fi

echo "Instalando: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
