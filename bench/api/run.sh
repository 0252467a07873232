#!/bin/sh
# Load test of the local API server with wrk: GET /v1/today, then approve/reject cycles, each
# decision on a different pending approval. Prints requests per second and latency percentiles.
#
# Usage: bench/api/run.sh [path to zavo-api] [seconds per run] [connections]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
server=${1:-build/server/zavo-api}
seconds=${2:-10}
connections=${3:-16}
threads=2

command -v wrk > /dev/null || { echo "wrk is missing: apt-get install -y wrk" >&2; exit 1; }
[ -x "$server" ] || { echo "No server at $server: build it first (make build)." >&2; exit 1; }

data=$(mktemp -d)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
pid=""

start_server() {
  "$server" --port "$port" --data "$data" > "$data/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    curl -fs "$base/v1/auth/config" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "The server did not start; see $data/server.log" >&2
  exit 1
}
stop_server() {
  [ -n "$pid" ] && kill "$pid" && wait "$pid" 2> /dev/null || true
  pid=""
}
trap 'stop_server; rm -rf "$data"' EXIT

start_server
ZAVO_BENCH_TOKEN=$(curl -fs -X POST "$base/v1/dev/login" -H 'Content-Type: application/json' \
  -d '{"user_id":"usr_sam","organization_id":"org_harbourside"}' |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["access_token"])')
export ZAVO_BENCH_TOKEN

echo "== GET /v1/today ($seconds s, $threads threads, $connections connections)"
wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency -s "$here/today.lua" "$base/v1/today"

stop_server
python3 "$here/clone_approvals.py" "$data/zavo.db" 60000 "$data/approvals.txt"
start_server
export ZAVO_BENCH_IDS="$data/approvals.txt" ZAVO_BENCH_THREADS="$threads"

echo
echo "== POST /v1/approvals/{id}/approve and /reject by turns ($seconds s, $threads threads, $connections connections)"
wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency -s "$here/approve_reject.lua" "$base"
