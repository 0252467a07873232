#!/bin/sh
# Throughput and latency of the local API server as a client sees them.
#
#   1. Reads: GET /v1/today and GET /v1/me (signed in as the demo approver) and GET
#      /v1/auth/config (no token), each with wrk (2 threads, keep-alive) at 16 and at 256
#      connections, after a 1 s warm-up: requests/s, p50 and p99 latency in one table, then
#      /v1/today's throughput as a fraction of /v1/me's.
#   2. Idle connections: a fresh client's GET /v1/me while 2,000 idle keep-alive connections
#      are held open, and the same without them (idle_probe.py).
#   3. Writes: approve/reject cycles, each decision on a different pending approval cloned into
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
echo "== A fresh client's GET /v1/me, 20 new connections one after another, with and without $idle_connections idle connections held open"
ZAVO_BENCH_TOKEN="$token" python3 "$here/idle_probe.py" "$port" --idle "$idle_connections" \
  --mode "$idle_mode" --fresh 20 --target-ms "$fresh_target_ms" --server-pid "$pid" || true
if ! kill -0 "$pid" 2> /dev/null; then
  echo "   The server exited during the idle-connection probe; its last words:"
  tail -n 5 "$data/server.log" | sed 's/^/   | /'
fi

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
