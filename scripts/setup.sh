#!/usr/bin/env bash
# Installs the Debian packages NOPALIA needs. Idempotent and quiet when
# everything is already present.
#   setup.sh run   what building and running the program needs
#   setup.sh dev   that and what the tests, the format check and the
#                  packages need (the default: scripts/test.sh, .ci/run)
set -euo pipefail

set_name="${1:-dev}"

# Building and running the program.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libgl-dev
  libsqlite3-dev libpq-dev
  libsodium-dev libzint-dev libfreexl-dev libzip-dev libxlsxwriter-dev libcurl4-openssl-dev
  fonts-dejavu-core
)
# The tests (a throwaway PostgreSQL server, GoogleTest, the tools the tests
# read their output with, a virtual display), the format check and the
# package checks.
dev_packages=(
  clang-format sqlite3 postgresql postgresql-client
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils zbar-tools unzip python3 python3-xlwt python3-openpyxl python3-aiosmtpd openssl
  xvfb xauth x11-utils lintian openbox
)

case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  dev) packages=("${run_packages[@]}" "${dev_packages[@]}") ;;
  *) echo "Uso: $0 [run|dev]" >&2; exit 2 ;;
esac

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

echo "== Instalando ${#missing[@]} paquetes de Debian: ${missing[*]}"
echo "   (descarga e instalación: de 2 a 10 minutos según la red y el equipo)"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -q
"${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "== Paquetes instalados"
