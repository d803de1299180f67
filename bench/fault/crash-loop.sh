#!/usr/bin/env bash
# Kills a register with SIGKILL over and over while it posts and cancels
# sales, and after each kill checks that every sale the database kept is
# whole: header, lines and stock, nothing half-written.
#
#   crash-loop.sh PROGRAM SECONDS
#
# On PostgreSQL when NOPALIA_TEST_PG names a server (password in
# NOPALIA_TEST_PG_PASSWORD), as the test suite does; on SQLite otherwise.
set -euo pipefail

program=$1
seconds=${2:-5}
work=$(mktemp -d /tmp/nopalia-crash.XXXXXX)
if [ -n "${NOPALIA_TEST_PG:-}" ]; then
  place=$NOPALIA_TEST_PG
  name="nopalia_crash_$$_${RANDOM}"
else
  place="$work/"
  name=crash.db
fi
worker=
cleanup() {
  [ -z "$worker" ] || kill -9 "$worker" 2>/dev/null || true
  "$program" drop "$place" "$name" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"$program" init "$place" "$name"
kills=0
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  "$program" work "$place" "$name" &
  worker=$!
  # Between 50 and 450 ms: some kills land while the register starts, most
  # in the middle of a sale or a cancellation.
  sleep "0.$(printf '%03d' $((RANDOM % 400 + 50)))"
  kill -9 "$worker" 2>/dev/null || true
  wait "$worker" 2>/dev/null || true
  worker=
  kills=$((kills + 1))
  if ! result=$("$program" check "$place" "$name"); then
    echo "Después de $kills interrupciones: $result"
    exit 1
  fi
done
echo "$kills interrupciones con kill -9; todo íntegro: $result"
