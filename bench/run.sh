#!/usr/bin/env bash
# Runs every benchmark: builds the benchmark programs in Release, generates
# the large shop and the small one once per engine into a cache folder,
# measures SQLite and then PostgreSQL (a throwaway server whose data stays in
# the cache), and writes the figures of this run into bench/README.md.
#
#   NOPALIA_BENCH_CACHE   cache folder (default /var/tmp/nopalia-bench)
#   NOPALIA_BENCH_SCALE   extra nopalia_genshop options for both shops, for a
#                         trial at a smaller size (default: the full shop)
#   NOPALIA_BENCH_ENGINES "sqlite postgres" (default both)
#   NOPALIA_BENCH_GENERATE_ONLY=1  fill the cache and measure nothing
#   NOPALIA_BENCH_CRASH_SECONDS  how long each engine's register is killed
#                         over and over while posting and cancelling (default 60)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${NOPALIA_BENCH_BUILD_DIR:-$root/build-bench}"
cache="${NOPALIA_BENCH_CACHE:-/var/tmp/nopalia-bench}"
engines="${NOPALIA_BENCH_ENGINES:-sqlite postgres}"
read -r -a scale <<<"${NOPALIA_BENCH_SCALE:-}"
readme="$root/bench/README.md"

"$root/scripts/setup.sh"
# GCC's optimiser reports false "maybe uninitialized" warnings inside Qt's
# shared pointers at -O3; the Debug build of the test command keeps them errors.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOPALIA_BENCH=ON \
  -DNOPALIA_TESTS=OFF -DCMAKE_CXX_FLAGS=-Wno-error=maybe-uninitialized >/dev/null
targets=(nopalia_genshop)
[ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || targets+=(nopalia_bench nopalia_crashloop nopalia_stamploop)
cmake --build "$build" -j 4 --target "${targets[@]}"
genshop="$build/bench/nopalia_genshop"
crash_seconds="${NOPALIA_BENCH_CRASH_SECONDS:-60}"
# crash_loop: the kill -9 loops over posting and cancelling and over stamping
# invoices, on the engine that NOPALIA_TEST_PG names (SQLite when it is
# empty); a sale left broken or a stamp lost or made twice stops the run.
crash_loop() {
  echo "== Interrupciones con kill -9 durante ${crash_seconds} s"
  "$root/bench/fault/crash-loop.sh" "$build/bench/nopalia_crashloop" "$crash_seconds"
  echo "== Interrupciones con kill -9 al timbrar durante ${crash_seconds} s"
  "$root/bench/fault/stamp-loop.sh" "$build/bench/nopalia_stamploop" "$crash_seconds" \
    "$root/tests/invoicing/fake_provider.py"
}
benchmark="$build/bench/nopalia_bench"
# The start-up benchmark opens the main window without a screen.
export QT_QPA_PLATFORM=offscreen

mkdir -p "$cache"
chmod 755 "$cache"
# Both shops end on the same day, kept from the first generation.
[ -s "$cache/last-day" ] || date +%F >"$cache/last-day"
last_day=$(cat "$cache/last-day")
small_args=(--products 10000 --uncut-only)
tiny_args=(--products 1000 --uncut-only)
shops=(big small tiny)

# A shop is complete when its marker holds the schema version it was laid
# with; a shop of an older schema is generated again.
schema=$("$genshop" --schema-version)
for marker in "$cache"/*.done; do
  [ -e "$marker" ] || continue
  [ "$(cat "$marker")" = "$schema" ] || rm -f "$marker"
done

# generate NAME LOCATION ARGS...: once; the marker says the shop is complete.
generate() {
  local name=$1 location=$2
  shift 2
  if [ -e "$cache/$name.done" ]; then
    echo "== $name: ya generada"
    return
  fi
  echo "== Generando $name"
  "$genshop" --db "$location" --last-day "$last_day" "${scale[@]}" "$@" | tee "$cache/$name.log"
  echo "$schema" >"$cache/$name.done"
}

declare -A tables
if [[ " $engines " == *" sqlite "* ]]; then
  for shop in "${shops[@]}"; do
    name=sqlite-$shop
    [ -e "$cache/$name.done" ] || rm -f "$cache/$name.db" "$cache/$name.db-wal" "$cache/$name.db-shm"
  done
  generate sqlite-big "$cache/sqlite-big.db"
  generate sqlite-small "$cache/sqlite-small.db" "${small_args[@]}"
  generate sqlite-tiny "$cache/sqlite-tiny.db" "${tiny_args[@]}"
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || echo "== Midiendo SQLite"
  # A register in use has its shop in the system's memory: the files are read
  # once first, so a build or another run before this one does not decide.
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || cat "$cache"/sqlite-*.db >/dev/null
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || "$benchmark" --big "$cache/sqlite-big.db" --small "$cache/sqlite-small.db" \
    --tiny "$cache/sqlite-tiny.db" --out "$cache/sqlite.md"
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || tables[sqlite]=$(cat "$cache/sqlite.md")
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || NOPALIA_TEST_PG= crash_loop
fi

if [[ " $engines " == *" postgres "* ]]; then
  pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  pgdata="$cache/pg"
  owner=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    # PostgreSQL refuses to run as root: the server belongs to an ordinary user.
    owner=nopalia-pg
    id "$owner" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
  fi
  as_owner() {
    if [ "$(id -un)" = "$owner" ]; then "$@"; else runuser -u "$owner" -- "$@"; fi
  }
  export NOPALIA_BENCH_PG_PASSWORD=qrv507
  if [ ! -s "$pgdata/PG_VERSION" ]; then
    rm -f "$cache"/pg-*.done
    mkdir -p "$pgdata"
    pwfile=$(mktemp)
    printf '%s\n' "$NOPALIA_BENCH_PG_PASSWORD" >"$pwfile"
    chown "$owner" "$pgdata" "$pwfile"
    chmod 700 "$pgdata"
    as_owner "$pgbin/initdb" -D "$pgdata" -U nopalia --pwfile="$pwfile" \
      --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
    rm -f "$pwfile"
  fi
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  sock=$(mktemp -d /tmp/nopalia-bench-pg.XXXXXX)
  touch "$cache/pg-server.log"
  chown "$owner" "$sock" "$cache/pg-server.log"
  stop_server() {
    as_owner "$pgbin/pg_ctl" -D "$pgdata" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$sock"
  }
  trap stop_server EXIT
  # Default durability (fsync and synchronous commit on), as a shop would run
  # it; only the memory is sized for a database of a few gigabytes.
  as_owner "$pgbin/pg_ctl" -D "$pgdata" -l "$cache/pg-server.log" -w start \
    -o "-p $port -k $sock -c listen_addresses=127.0.0.1 -c shared_buffers=1GB -c max_connections=50" >/dev/null
  server="postgresql://nopalia@127.0.0.1:$port"
  for shop in "${shops[@]}"; do
    if [ ! -e "$cache/pg-$shop.done" ]; then
      PGPASSWORD=$NOPALIA_BENCH_PG_PASSWORD PGOPTIONS=--client-min-messages=warning "$pgbin/psql" -h 127.0.0.1 -p "$port" -U nopalia \
        -d postgres -qc "DROP DATABASE IF EXISTS nopalia_bench_$shop" >/dev/null
    fi
  done
  generate pg-big "$server/nopalia_bench_big"
  generate pg-small "$server/nopalia_bench_small" "${small_args[@]}"
  generate pg-tiny "$server/nopalia_bench_tiny" "${tiny_args[@]}"
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || echo "== Midiendo PostgreSQL"
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || find "$pgdata/base" -type f -exec cat {} + >/dev/null
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || "$benchmark" --big "$server/nopalia_bench_big" --small "$server/nopalia_bench_small" \
    --tiny "$server/nopalia_bench_tiny" --out "$cache/postgres.md"
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || tables[postgres]=$(cat "$cache/postgres.md")
  [ -n "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] ||
    NOPALIA_TEST_PG="$server/" NOPALIA_TEST_PG_PASSWORD=$NOPALIA_BENCH_PG_PASSWORD crash_loop
  stop_server
  trap - EXIT
fi

[ -z "${NOPALIA_BENCH_GENERATE_ONLY:-}" ] || exit 0
# The figures of this run replace those of the last one in the README.
machine="$(nproc) procesadores ($(lscpu | sed -n 's/^Model name: *//p' | head -n 1)), \
$(free -g | awk '/^Mem:/ {print $2}') GB de memoria, $(uname -sr)"
{
  echo "Última corrida: $(date '+%Y-%m-%d %H:%M'), en $machine."
  for engine in sqlite postgres; do
    [ -n "${tables[$engine]:-}" ] || continue
    if [ "$engine" = sqlite ]; then
      log="$cache/sqlite-big.log" title="SQLite $(sqlite3 --version | cut -d' ' -f1)"
    else
      log="$cache/pg-big.log" title="PostgreSQL $("$pgbin/postgres" --version | awk '{print $3}')"
    fi
    echo
    echo "#### $title"
    echo
    echo "Generación de la tienda grande (una vez, en la primera corrida):"
    echo
    sed -n 's/^  \(.*\)$/- \1/p' "$log"
    echo
    echo "${tables[$engine]}"
  done
} >"$cache/figures.md"
python3 - "$readme" "$cache/figures.md" <<'PY'
import sys
readme, figures = sys.argv[1], open(sys.argv[2], encoding="utf-8").read()
text = open(readme, encoding="utf-8").read()
begin, end = "<!-- cifras: inicio -->", "<!-- cifras: fin -->"
head, rest = text.split(begin, 1)
tail = rest.split(end, 1)[1]
open(readme, "w", encoding="utf-8").write(head + begin + "\n" + figures.rstrip() + "\n" + end + tail)
PY
echo "== Cifras escritas en $readme"
