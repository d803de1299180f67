#!/usr/bin/env bash
# Kills a register with SIGKILL over and over while it stamps invoices
# through the fake stamping provider, and after each kill signs in again as
# the next start would and checks that every stamp the provider made is
# stored once, on the sales it covers, and that no sale was stamped twice.
#
#   stamp-loop.sh PROGRAM SECONDS FAKE_PROVIDER
#
# On PostgreSQL when NOPALIA_TEST_PG names a server (password in
# NOPALIA_TEST_PG_PASSWORD), as the test suite does; on SQLite otherwise.
set -euo pipefail

program=$1
seconds=${2:-5}
fake=$3
work=$(mktemp -d /tmp/nopalia-stamp.XXXXXX)
if [ -n "${NOPALIA_TEST_PG:-}" ]; then
  place=$NOPALIA_TEST_PG
  name="nopalia_stamp_$$_${RANDOM}"
else
  place="$work/"
  name=stamp.db
fi
worker=
server=
cleanup() {
  [ -z "$worker" ] || kill -9 "$worker" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  "$program" drop "$place" "$name" "$work/caja" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
  -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1
"$program" picture "$work/qr.jpg" - -
python3 "$fake" --cert "$work/cert.pem" --key "$work/key.pem" --qr "$work/qr.jpg" \
  --namespace https://prueba.example/ConexionRemotaCFDI --issued "$work/issued.jsonl" \
  --folio 1001 >"$work/port" 2>/dev/null &
server=$!
for _ in $(seq 50); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
export NOPALIA_STAMP_PORT=$(head -1 "$work/port")
export NOPALIA_STAMP_CA=$work/cert.pem
export NOPALIA_STAMP_ISSUED=$work/issued.jsonl
mkdir -p "$work/caja"

"$program" init "$place" "$name" "$work/caja"
kills=0
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  "$program" work "$place" "$name" "$work/caja" &
  worker=$!
  # Between 100 and 900 ms: some kills land while the register signs in,
  # most with a request at the provider or its reply on the way.
  sleep "0.$(printf '%03d' $((RANDOM % 800 + 100)))"
  kill -9 "$worker" 2>/dev/null || true
  wait "$worker" 2>/dev/null || true
  worker=
  kills=$((kills + 1))
  if ! result=$("$program" check "$place" "$name" "$work/caja"); then
    echo "Después de $kills interrupciones: $result"
    exit 1
  fi
done
echo "$kills interrupciones con kill -9 al timbrar; ningún timbre perdido ni repetido: $result"
