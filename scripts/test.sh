#!/usr/bin/env bash
# Runs every test: installs what is missing, checks formatting, builds with
# warnings as errors (once), runs the whole suite on SQLite, then the tests
# labelled `sql` (those that use the database of the run) again on a
# throwaway PostgreSQL server owned by an unprivileged user in a temporary
# folder. Tests labelled `unit` and `screen` run once (tests/TestKinds.cmake).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${NOPALIA_BUILD_DIR:-$root/build}"
jobs=$(nproc)

"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOPALIA_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

echo "== Pruebas sobre SQLite"
env -u NOPALIA_TEST_PG ctest --test-dir "$build" -j "$jobs" --output-on-failure

echo "== Pruebas sobre PostgreSQL (las que usan la base de datos)"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
tmp=$(mktemp -d /tmp/nopalia-pg.XXXXXX)
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  # PostgreSQL refuses to run as root: the server belongs to an ordinary user.
  owner=nopalia-pg
  id "$owner" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
  chown "$owner" "$tmp"
fi
as_owner() {
  if [ "$(id -un)" = "$owner" ]; then "$@"; else runuser -u "$owner" -- "$@"; fi
}
stop_server() {
  as_owner "$pgbin/pg_ctl" -D "$tmp/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap stop_server EXIT

password=qrv507
printf '%s\n' "$password" >"$tmp/pwfile"
chmod 600 "$tmp/pwfile"
[ "$(id -u)" -eq 0 ] && chown "$owner" "$tmp/pwfile"
as_owner "$pgbin/initdb" -D "$tmp/data" -U nopalia --pwfile="$tmp/pwfile" \
  --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
as_owner "$pgbin/pg_ctl" -D "$tmp/data" -l "$tmp/server.log" -w start \
  -o "-p $port -k $tmp -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" >/dev/null

NOPALIA_TEST_PG="postgresql://nopalia@127.0.0.1:$port/" NOPALIA_TEST_PG_PASSWORD="$password" \
  ctest --test-dir "$build" -j "$jobs" --output-on-failure -L '^sql$'
