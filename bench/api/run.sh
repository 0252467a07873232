#!/bin/sh
# Throughput and latency of the local API server as a client sees them.
#
#   1. Reads: GET /v1/today and GET /v1/me (signed in as the demo approver) and GET
#      /v1/auth/config (no token), each with wrk (2 threads, keep-alive) at 16 and at 256
#      connections, after a 1 s warm-up: requests/s, p50 and p99 latency in one table, then
#      /v1/today's throughput as a fraction of /v1/me's.
#   2. Password spraying: GET /v1/today's p99 (wrk, 16 connections, 5 s) alone, then while 4
#      clients spray wrong passwords for unknown addresses at POST /auth/v1/token, first all from
#      127.0.0.1, then each try from a new loopback address so no per-client limit applies
#      (password_spray.py); each p99 against the quiet one (target: within 2x).
#   3. Idle connections: a fresh client's GET /v1/me while 2,000 idle keep-alive connections
#      are held open, and the same without them (idle_probe.py).
#   4. Streams: GET /v1/me's p50 and p99 (wrk, 16 connections) alone, then while 100 streamed
#      replies stay open, each sent a piece every 100 ms by the server's development stream
#      (POST /v1/dev/stream-test, hold_streams.py); each against the quiet one (target: within 2x).
#   5. Writes: approve/reject cycles, each decision on a different pending approval cloned into
#      the stopped server's database (clone_approvals.py, approve_reject.lua).
#
# Usage: bench/api/run.sh [path to zavo-api] [seconds per run]
#        defaults: build/server/zavo-api of this checkout, 10 s (the whole run takes about 2 minutes)
# Installs wrk (and curl, python3) with apt-get when missing. ZAVO_BENCH_IDLE_MODE=silent makes
# the idle connections send nothing at all instead of one request each.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
server=${1:-$root/build/server/zavo-api}
seconds=${2:-10}
threads=2
warmup=1
idle_connections=2000
# request: each idle connection makes one complete request first; silent: it never sends a byte.
idle_mode=${ZAVO_BENCH_IDLE_MODE:-request}
today_target=0.50
fresh_target_ms=50
spray_seconds=5
spray_clients=4
spray_target=2
stream_clients=100
stream_target=2

case $seconds in
  '' | *[!0-9]* | 0) echo "The seconds per run must be a whole number above 0, not '$seconds'." >&2; exit 2 ;;
esac

# Makes sure a command exists, installing its Debian package with apt-get when it does not.
need() {
  command -v "$1" > /dev/null 2>&1 && return 0
  if [ "$(id -u)" -eq 0 ]; then
    sudo=
  elif command -v sudo > /dev/null 2>&1; then
    sudo=sudo
  else
    echo "$1 is missing and cannot be installed without root or sudo; install the $2 package and run again." >&2
    exit 1
  fi
  echo "Installing $2 with apt-get..." >&2
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$2" > /dev/null 2>&1 ||
    { $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq > /dev/null 2>&1 &&
      $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$2" > /dev/null 2>&1; } ||
    true
  command -v "$1" > /dev/null 2>&1 ||
    { echo "$1 is missing and apt-get could not install the $2 package; install it and run again." >&2; exit 1; }
}
need python3 python3
need curl curl
need wrk wrk

[ -x "$server" ] || { echo "No server at $server: build it first (make build)." >&2; exit 1; }

# The server and the idle-connection probe each hold thousands of sockets.
ulimit -n "$(ulimit -Hn)" 2> /dev/null || ulimit -n 65536 2> /dev/null || true

data=$(mktemp -d)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
pid=""

start_server() {
  "$server" --port "$port" --data "$data" > "$data/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    curl -fs "$base/v1/auth/config" > /dev/null 2>&1 && return 0
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  echo "The server did not start; its last words:" >&2
  tail -n 20 "$data/server.log" >&2
  exit 1
}
stop_server() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null && wait "$pid" 2> /dev/null || true
  pid=""
}
trap 'stop_server; rm -rf "$data"' EXIT
trap 'exit 130' INT TERM HUP

# Runs wrk once and prints its result line: requests/s, p50 ms, p99 ms, requests, non-2xx,
# socket errors. Usage: run_wrk <connections> <seconds> <lua script> <address>
run_wrk() {
  output=$(wrk -t"$threads" -c"$1" -d"$2s" --latency -s "$3" "$4" 2>&1) ||
    { echo "wrk failed on $4:" >&2; printf '%s\n' "$output" >&2; exit 1; }
  result=$(printf '%s\n' "$output" | sed -n 's/^result //p' | tail -n 1)
  [ -n "$result" ] || { echo "wrk printed no result for $4:" >&2; printf '%s\n' "$output" >&2; exit 1; }
  echo "$result"
}

start_server
token=$(curl -fs -X POST "$base/v1/dev/login" -H 'Content-Type: application/json' \
  -d '{"user_id":"usr_sam","organization_id":"org_harbourside"}' |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["access_token"])' 2> /dev/null) || token=""
[ -n "$token" ] || { echo "The development sign-in (POST /v1/dev/login) gave no access token." >&2; exit 1; }

for path in /v1/today /v1/me; do
  printf 'Authorization: Bearer %s\n' "$token" | curl -fs -o /dev/null -H @- "$base$path" ||
    { echo "GET $path does not answer 200 for the demo approver." >&2; exit 1; }
done

echo "== Reads: wrk, $threads threads, keep-alive connections, ${seconds} s per run after a ${warmup} s warm-up"
results="$data/reads.txt"
: > "$results"
for connections in 16 256; do
  for path in /v1/today /v1/me /v1/auth/config; do
    if [ "$path" = /v1/auth/config ]; then bearer=""; else bearer=$token; fi
    line=$(
      export ZAVO_BENCH_TOKEN="$bearer"
      run_wrk "$connections" "$warmup" "$here/read.lua" "$base$path" > /dev/null
      run_wrk "$connections" "$seconds" "$here/read.lua" "$base$path")
    echo "$path $connections $line" >> "$results"
  done
done
awk -v target="$today_target" '
  { rps[$1, $2] = $3; p50[$1, $2] = $4; p99[$1, $2] = $5; non2xx[$1, $2] = $7; sock[$1, $2] = $8
    if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
  END {
    printf "%-20s | %-28s | %-28s\n", "", "       16 connections", "       256 connections"
    printf "%-20s | %9s %8s %9s | %9s %8s %9s\n", "GET", "req/s", "p50 ms", "p99 ms", "req/s", "p50 ms", "p99 ms"
    for (i = 1; i <= n; i++) {
      e = order[i]
      printf "%-20s | %9.0f %8.2f %9.2f | %9.0f %8.2f %9.2f\n", e, rps[e, 16], p50[e, 16], p99[e, 16], rps[e, 256], p50[e, 256], p99[e, 256]
    }
    for (i = 1; i <= n; i++)
      for (c = 16; c <= 256; c *= 16)
        if (non2xx[order[i], c] + sock[order[i], c] > 0)
          printf "  note: %s at %d connections: %d non-2xx replies, %d socket errors (connect/read/write/timeout)\n", order[i], c, non2xx[order[i], c], sock[order[i], c]
    a = rps["/v1/me", 16] > 0 ? rps["/v1/today", 16] / rps["/v1/me", 16] : 0
    b = rps["/v1/me", 256] > 0 ? rps["/v1/today", 256] / rps["/v1/me", 256] : 0
    printf "today/me %.2f at 16, %.2f at 256 connections  (target >= %.2f: %s)\n", a, b, target, (a >= target && b >= target) ? "met" : "MISSED"
  }' "$results"

echo
echo "== GET /v1/today while $spray_clients clients spray wrong passwords at POST /auth/v1/token, each try a new unknown address"
echo "   (wrk, $threads threads, 16 connections, ${spray_seconds} s per run; the server's own password rounds)"
key=$(curl -fs "$base/v1/auth/config" |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["supabase"]["publishable_key"])' 2> /dev/null) || key=""
[ -n "$key" ] || { echo "GET /v1/auth/config gave no publishable key: is the authentication stand-in on?" >&2; exit 1; }
# Prints wrk's result line for GET /v1/today, then the sprayers' counts when there are any.
# Usage: today_under_spray none|one-address|many-addresses
today_under_spray() {
  spray_pid=""
  if [ "$1" != none ]; then
    rotate=""
    [ "$1" = many-addresses ] && rotate=--rotate-sources
    python3 "$here/password_spray.py" "$port" --key "$key" --clients "$spray_clients" \
      --seconds $((spray_seconds + 2)) $rotate > "$data/spray.txt" &
    spray_pid=$!
    sleep 1
  fi
  line=$(
    export ZAVO_BENCH_TOKEN="$token"
    run_wrk 16 "$spray_seconds" "$here/read.lua" "$base/v1/today")
  if [ -n "$spray_pid" ]; then
    wait "$spray_pid" || { echo "The password sprayers failed." >&2; exit 1; }
    line="$line $(cat "$data/spray.txt")"
  fi
  echo "$1 $line"
}
quiet=$(today_under_spray none)
one=$(today_under_spray one-address)
many=$(today_under_spray many-addresses)
printf '%s\n' "$quiet" "$one" "$many" > "$data/spray_results.txt"
awk -v target="$spray_target" '
  $1 == "none" { quiet = $4; printf "   %-36s p99 %8.2f ms  (%.0f req/s)\n", "alone", $4, $2; next }
  {
    label = $1 == "one-address" ? "sprayed from 127.0.0.1" : "sprayed from a new address each try"
    ratio = quiet > 0 ? $4 / quiet : 0
    printf "   %-36s p99 %8.2f ms  (%.0f req/s)  %.2fx alone (target within %dx: %s)\n", label, $4, $2, ratio, target, ratio <= target ? "met" : "MISSED"
    printf "   %-36s %d tries: %d checked (one password hash each), %d refused 429, %d other\n", "", $9, $11, $13, $15
  }' "$data/spray_results.txt"

echo
echo "== A fresh client's GET /v1/me, 20 new connections one after another, with and without $idle_connections idle connections held open"
ZAVO_BENCH_TOKEN="$token" python3 "$here/idle_probe.py" "$port" --idle "$idle_connections" \
  --mode "$idle_mode" --fresh 20 --target-ms "$fresh_target_ms" --server-pid "$pid" || true
if ! kill -0 "$pid" 2> /dev/null; then
  echo "   The server exited during the idle-connection probe; its last words:"
  tail -n 5 "$data/server.log" | sed 's/^/   | /'
fi

echo
echo "== GET /v1/me with and without $stream_clients streamed replies open, each sent a piece every 100 ms"
echo "   (wrk, $threads threads, 16 connections, ${seconds} s per run; POST /v1/dev/stream-test)"
me_alone=$(
  export ZAVO_BENCH_TOKEN="$token"
  run_wrk 16 "$seconds" "$here/read.lua" "$base/v1/me")
python3 "$here/hold_streams.py" "$port" --streams "$stream_clients" --pieces $(((seconds + 2) * 10)) \
  > "$data/streams.txt" &
streams_pid=$!
sleep 1
me_streaming=$(
  export ZAVO_BENCH_TOKEN="$token"
  run_wrk 16 "$seconds" "$here/read.lua" "$base/v1/me")
wait "$streams_pid" || echo "   Not every stream ended with its final object."
printf 'alone %s\nstreaming %s %s\n' "$me_alone" "$me_streaming" "$(cat "$data/streams.txt")" |
  awk -v target="$stream_target" '
    $1 == "alone" { p50 = $3; p99 = $4; printf "   %-28s p50 %7.2f ms  p99 %7.2f ms  (%.0f req/s)\n", "alone", $3, $4, $2; next }
    {
      r50 = p50 > 0 ? $3 / p50 : 0; r99 = p99 > 0 ? $4 / p99 : 0
      printf "   %-28s p50 %7.2f ms  p99 %7.2f ms  (%.0f req/s)  %.2fx / %.2fx alone (target within %dx: %s)\n", "with the streams open", $3, $4, $2, r50, r99, target, (r50 <= target && r99 <= target) ? "met" : "MISSED"
      printf "   %-28s %d streams, %d ended whole, %d pieces in %.1f s\n", "", $8, $9, $10, $11
    }'

stop_server
python3 "$here/clone_approvals.py" "$data/zavo.db" 60000 "$data/approvals.txt"
start_server
echo
echo "== Writes: POST /v1/approvals/{id}/approve and /reject by turns, each on a different pending approval"
echo "   (wrk, $threads threads, 16 connections, ${seconds} s; a fresh copy of the server with 60,000 cloned approvals)"
decisions=$(
  export ZAVO_BENCH_TOKEN="$token" ZAVO_BENCH_IDS="$data/approvals.txt" ZAVO_BENCH_THREADS=$threads
  run_wrk 16 "$seconds" "$here/approve_reject.lua" "$base")
echo "$decisions" | awk '{
  printf "   %.0f decisions/s  p50 %.2f ms  p99 %.2f ms  (%d requests, %d non-2xx, %d socket errors)\n", $1, $2, $3, $4, $5, $6
  if ($5 > 0 && $4 > 60000) print "   past the 60,000th request every decision repeats one already made and gets 409" }'
