#!/bin/sh
# Runs google_road_test in private user, mount and network namespaces, so that nothing it sets up
# reaches the rest of the machine:
#   - a loopback interface of its own, where the local API server takes 127.0.0.1:8000 (the
#     address the embedded console calls) and the shell's receiver port 47801 is free;
#   - a test certificate authority, made for this run, as the only trusted one
#     (/etc/ssl/certs/ca-certificates.crt is replaced in this mount namespace only);
#   - the name zavo-one-test.supabase.co, under the shell's auth domain, resolving to loopback
#     (/etc/hosts likewise);
#   - a TLS front (socat) on port 443 with a certificate for that name, passing requests to the
#     API server, whose authentication stand-in is announced at https://zavo-one-test.supabase.co.
# The shell under test is built exactly as shipped: its address check and its certificate checks
# are the real ones.
#
#   google_road_test.sh TEST_PROGRAM API_SERVER
set -eu

test_program=$1
api_server=$2
name=zavo-one-test.supabase.co

if [ "${ZAVO_ROAD_INSIDE:-}" != 1 ]; then
  if ! unshare --user --map-root-user --mount --net true 2>/dev/null; then
    echo "google_road_test needs user, mount and network namespaces (unshare), which this machine refuses." >&2
    exit 1
  fi
  exec env ZAVO_ROAD_INSIDE=1 unshare --user --map-root-user --mount --net -- "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
  status=$?
  for pid in ${api_pid:-} ${front_pid:-}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ "$status" -ne 0 ]; then
    echo "--- API server log (last lines)" >&2
    tail -n 40 "$work/api.log" >&2 2>/dev/null || true
    echo "--- TLS front log" >&2
    tail -n 20 "$work/front.log" >&2 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT INT TERM

ip link set lo up
# getaddrinfo with AI_ADDRCONFIG (as WebKit resolves) ignores 127.0.0.1: an address from the
# documentation range makes IPv4 count as configured.
ip address add 192.0.2.1/32 dev lo

# The test authority and the stand-in's certificate, both for this run only.
cd "$work"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj "/CN=ZAVO ONE road test authority" -keyout ca.key -out ca.crt \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -subj "/CN=$name" -keyout front.key -out front.csr 2>/dev/null
printf 'subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' "$name" \
  >front.ext
openssl x509 -req -in front.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
  -extfile front.ext -out front.crt 2>/dev/null

printf '127.0.0.1 localhost %s\n::1 localhost\n' "$name" >hosts
mount --bind "$work/hosts" /etc/hosts
mount --bind "$work/ca.crt" /etc/ssl/certs/ca-certificates.crt

"$api_server" --port 8000 --data "$work/api" --auth-url "https://$name" >api.log 2>&1 &
api_pid=$!
socat "OPENSSL-LISTEN:443,bind=127.0.0.1,reuseaddr,fork,cert=front.crt,key=front.key,verify=0" \
  TCP:127.0.0.1:8000 >front.log 2>&1 &
front_pid=$!

# Ready when the stand-in answers through the front, by name, with the test authority trusted.
tries=0
until curl -sf -o /dev/null --cacert ca.crt "https://$name/v1/auth/config" 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "the stand-in did not answer at https://$name" >&2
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
