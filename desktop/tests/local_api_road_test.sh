#!/bin/sh
# Runs a window test of the shipped shell in private user and network namespaces, so that the
# local API server can take 127.0.0.1:8000 (the address the embedded console calls) without
# meeting anything else on this machine.
#
#   local_api_road_test.sh TEST_PROGRAM API_SERVER
set -eu

test_program=$1
api_server=$2

if [ "${ZAVO_LOCAL_API_INSIDE:-}" != 1 ]; then
  if ! unshare --user --map-root-user --net true 2>/dev/null; then
    echo "$(basename "$test_program") needs user and network namespaces (unshare), which this machine refuses." >&2
    exit 1
  fi
  exec env ZAVO_LOCAL_API_INSIDE=1 unshare --user --map-root-user --net -- "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
  status=$?
  kill "${api_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "$status" -ne 0 ]; then
    echo "--- API server log (last lines)" >&2
    tail -n 40 "$work/api.log" >&2 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT INT TERM

ip link set lo up
# getaddrinfo with AI_ADDRCONFIG (as WebKit resolves) ignores 127.0.0.1: an address from the
# documentation range makes IPv4 count as configured.
ip address add 192.0.2.1/32 dev lo

"$api_server" --port 8000 --data "$work/api" >"$work/api.log" 2>&1 &
api_pid=$!
tries=0
until curl -sf -o /dev/null http://127.0.0.1:8000/v1/auth/config 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "the local API server did not answer on 127.0.0.1:8000" >&2
    exit 1
  fi
  sleep 0.1
done

# The session's own services (the accessibility bus, document portals) may outlive the test for a
# while; they write to a file of this run rather than to the test's output, which they would
# otherwise hold open until the test's timeout.
session_status=0
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$test_program" >"$work/session.log" 2>&1 ||
  session_status=$?
cat "$work/session.log"
exit "$session_status"
