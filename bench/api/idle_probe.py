"""How long a fresh client waits for GET /v1/me while many other connections sit idle.

Usage: idle_probe.py <port> [options]; the access token comes from ZAVO_BENCH_TOKEN.

Opens --idle keep-alive connections to the server and holds them. By default each one sends
one complete GET /v1/auth/config, reads the reply and then sends nothing more (--mode request);
with --mode silent they connect and never send a byte. Meanwhile --fresh clients, one after
another, each on a new TCP connection, time GET /v1/me from connect() to the last byte of the
reply. Then the same fresh clients run again with the idle connections closed, for comparison.
Only the Python standard library is used.
"""
import argparse
import os
import re
import resource
import selectors
import socket
import statistics
import sys
import time

HEADER_END = b"\r\n\r\n"
CONTENT_LENGTH = re.compile(rb"^content-length:\s*(\d+)\s*$", re.IGNORECASE | re.MULTILINE)
# Descriptors this process needs besides the idle connections.
SPARE_DESCRIPTORS = 64


def reply_complete(data):
    """True once `data` holds a whole HTTP reply with a Content-Length."""
    end = data.find(HEADER_END)
    if end < 0:
        return False
    length = CONTENT_LENGTH.search(data, 0, end)
    return length is not None and len(data) - end - len(HEADER_END) >= int(length.group(1))


def status_of(data):
    match = re.match(rb"HTTP/1\.[01] (\d{3})", data)
    return int(match.group(1)) if match else None


def raise_descriptor_limit(wanted):
    """Raises the soft RLIMIT_NOFILE to the hard limit; returns the soft limit in force."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    for target in (hard, max(soft, wanted)):
        if target == resource.RLIM_INFINITY or target > soft:
            try:
                resource.setrlimit(resource.RLIMIT_NOFILE, (target, hard))
                break
            except (ValueError, OSError):
                continue
    return resource.getrlimit(resource.RLIMIT_NOFILE)[0]


def server_descriptor_limit(pid):
    try:
        with open(f"/proc/{pid}/limits") as limits:
            for line in limits:
                if line.startswith("Max open files"):
                    return line.split()[3]
    except (OSError, IndexError):
        pass
    return None


def fresh_get(address, request, timeout):
    """One GET on a new connection: (milliseconds, None) or (None, what went wrong)."""
    start = time.perf_counter()
    deadline = start + timeout
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        sock.settimeout(timeout)
        sock.connect(address)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sock.sendall(request)
        data = b""
        while not reply_complete(data):
            remaining = deadline - time.perf_counter()
            if remaining <= 0:
                raise socket.timeout()
            sock.settimeout(remaining)
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
        elapsed = (time.perf_counter() - start) * 1000
    except socket.timeout:
        return None, f"no reply within {timeout * 1000:.0f} ms"
    except OSError as error:
        return None, error.strerror or str(error)
    finally:
        sock.close()
    status = status_of(data)
    if status != 200:
        return None, f"status {status}" if status else "no complete reply"
    return elapsed, None


def fresh_clients(address, request, count, timeout, pause):
    """Times `count` fresh clients; stops early after three failures in a row."""
    times, failures, in_a_row = [], [], 0
    for _ in range(count):
        elapsed, problem = fresh_get(address, request, timeout)
        if problem is None:
            times.append(elapsed)
            in_a_row = 0
        else:
            failures.append(problem)
            in_a_row += 1
            if in_a_row == 3:
                break
        time.sleep(pause)
    return times, failures


def open_idle(address, count, mode, setup_seconds):
    """Opens `count` connections; returns (sockets, idle count, failures)."""
    request = (f"GET /v1/auth/config HTTP/1.1\r\nHost: {address[0]}:{address[1]}\r\n"
               "Accept: application/json\r\n\r\n").encode()
    selector = selectors.DefaultSelector()
    sockets, failures, idle = [], {}, 0
    for _ in range(count):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setblocking(False)
        sock.connect_ex(address)
        sockets.append(sock)
        selector.register(sock, selectors.EVENT_WRITE, [b"", False])

    def give_up(sock, why):
        selector.unregister(sock)
        failures[why] = failures.get(why, 0) + 1

    deadline = time.monotonic() + setup_seconds
    while selector.get_map() and time.monotonic() < deadline:
        for key, _ in selector.select(timeout=max(0.0, min(0.5, deadline - time.monotonic()))):
            sock, state = key.fileobj, key.data
            if not state[1]:
                error = sock.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR)
                if error:
                    give_up(sock, os.strerror(error))
                    continue
                state[1] = True
                if mode == "silent":
                    selector.unregister(sock)
                    idle += 1
                    continue
                sock.send(request)
                selector.modify(sock, selectors.EVENT_READ, state)
                continue
            try:
                chunk = sock.recv(65536)
            except OSError as error:
                give_up(sock, error.strerror or str(error))
                continue
            if not chunk:
                give_up(sock, "closed by the server before its reply")
                continue
            state[0] += chunk
            if reply_complete(state[0]):
                selector.unregister(sock)
                if status_of(state[0]) == 200:
                    idle += 1
                else:
                    why = f"status {status_of(state[0])}"
                    failures[why] = failures.get(why, 0) + 1
    waiting = len(selector.get_map())
    selector.close()
    return sockets, idle, waiting, failures


def still_open(sockets):
    """How many of the sockets the server has not closed (peeks without blocking)."""
    count = 0
    for sock in sockets:
        try:
            if sock.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) != b"":
                count += 1
        except BlockingIOError:
            count += 1
        except OSError:
            pass
    return count


def summary(times, failures, count, target):
    """One line: median and worst in ms (a failed client counts as slower than any), verdict."""
    values = sorted(times + [float("inf")] * len(failures))
    tried = len(values)

    def ms(value):
        return f"{value:7.1f} ms" if value != float("inf") else " failed   "

    median = ms(statistics.median(values)) if values else "      -   "
    worst = ms(values[-1]) if values else "      -   "
    met = tried == count and values[-1] <= target
    answered = f"{len(times)}/{count} answered"
    if failures:
        answered += f" ({', '.join(sorted(set(failures)))}"
        answered += "; stopped after 3 failures in a row)" if tried < count else ")"
    return (f"median {median}  worst {worst}  target {target:.0f} ms: "
            f"{'met' if met else 'MISSED'}  {answered}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("port", type=int)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--idle", type=int, default=2000, help="idle connections to hold")
    parser.add_argument("--mode", choices=("request", "silent"), default="request")
    parser.add_argument("--fresh", type=int, default=20, help="fresh clients per probe")
    parser.add_argument("--timeout", type=float, default=3.0, help="seconds per fresh client")
    parser.add_argument("--setup-seconds", type=float, default=15.0,
                        help="longest wait for the idle connections to be set up")
    parser.add_argument("--target-ms", type=float, default=50.0)
    parser.add_argument("--server-pid", type=int)
    args = parser.parse_args()

    address = (args.host, args.port)
    token = os.environ.get("ZAVO_BENCH_TOKEN", "")
    me = (f"GET /v1/me HTTP/1.1\r\nHost: {args.host}:{args.port}\r\n"
          f"Authorization: Bearer {token}\r\nAccept: application/json\r\n"
          "Connection: close\r\n\r\n").encode()

    limit = raise_descriptor_limit(args.idle + SPARE_DESCRIPTORS)
    idle_count = args.idle
    server_limit = server_descriptor_limit(args.server_pid) if args.server_pid else None
    print(f"   descriptors allowed: this client {limit}, server {server_limit or 'unknown'}")
    if limit < args.idle + SPARE_DESCRIPTORS:
        idle_count = max(0, limit - SPARE_DESCRIPTORS)
        print(f"   TOO FEW DESCRIPTORS: this client may open only {limit}, so it holds "
              f"{idle_count} idle connections instead of {args.idle}; raise the hard limit "
              "(ulimit -Hn) for a full probe.")
    if server_limit and server_limit != "unlimited" and int(server_limit) < args.idle + 16:
        print(f"   TOO FEW DESCRIPTORS: the server may open only {server_limit}, fewer than "
              f"{args.idle} idle connections need; raise the hard limit (ulimit -Hn).")
    if args.mode == "request":
        print("   each idle connection sent one complete GET /v1/auth/config, read the reply, "
              "then stays silent")
    else:
        print("   each idle connection connects and never sends a byte")
    sys.stdout.flush()

    # Warms the server's code paths and checks the token before anything is timed.
    _, problem = fresh_get(address, me, args.timeout)
    if problem is not None:
        print(f"   GET /v1/me does not answer 200 on a fresh connection: {problem}")
        return 1

    baseline = fresh_clients(address, me, args.fresh, args.timeout, 0.02)

    started = time.monotonic()
    sockets, idle, waiting, failures = open_idle(address, idle_count, args.mode,
                                                 args.setup_seconds)
    setup = time.monotonic() - started
    ready = f"{idle} ready in {setup:.1f} s"
    if waiting:
        ready += f", {waiting} still {'waiting for a reply' if args.mode == 'request' else 'connecting'}"
    for why, count in sorted(failures.items()):
        ready += f", {count} failed ({why})"
    open_before = still_open(sockets)
    loaded = fresh_clients(address, me, args.fresh, args.timeout, 0.02)
    open_after = still_open(sockets)
    for sock in sockets:
        sock.close()

    label = f"with {idle_count} held open"
    print(f"   idle connections: {ready}; open before the fresh clients {open_before}, "
          f"after {open_after}")
    width = max(len(label), len("without idle"))
    print(f"   {label:<{width}}  {summary(*loaded, args.fresh, args.target_ms)}")
    print(f"   {'without idle':<{width}}  {summary(*baseline, args.fresh, args.target_ms)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
