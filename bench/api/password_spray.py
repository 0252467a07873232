"""Clients that spray wrong passwords at the authentication stand-in, as an attacker would.

Usage: password_spray.py <port> --key <publishable key> [options]

Each of --clients clients, side by side, sends POST /auth/v1/token?grant_type=password with a
different unknown address and a wrong password every time, one after another, for --seconds,
on a keep-alive connection from 127.0.0.1. With --rotate-sources each try instead comes from a
new loopback address (127.<client>.x.y; Linux routes all of 127.0.0.0/8 here), so the server's
per-client limits never apply: every try costs the server a password check, as from a botnet.
At the end prints one line: tries <n> checked <400 replies> refused <429 replies> other <n>.
Only the Python standard library is used.
"""
import argparse
import http.client
import json
import threading
import time

PATH = "/auth/v1/token?grant_type=password"


def source_address(client, n):
    """The n-th loopback address of a client: 127.<client + 1>.<x>.<y>, never 127.0.0.1."""
    n = n % (256 * 254)
    return "127.%d.%d.%d" % (client + 1, n // 254, n % 254 + 1)


def spray(port, key, client, deadline, rotate, counts, lock):
    connection = None
    n = 0
    while time.monotonic() < deadline:
        if connection is None:
            source = (source_address(client, n), 0) if rotate else None
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30,
                                                    source_address=source)
        body = json.dumps({"email": "spray-%d-%d@unknown.example" % (client, n),
                           "password": "not the password"})
        n += 1
        try:
            connection.request("POST", PATH, body, {"apikey": key,
                                                    "Content-Type": "application/json"})
            reply = connection.getresponse()
            reply.read()
            status = reply.status
        except (OSError, http.client.HTTPException):
            status = None
            connection.close()
            connection = None
        if rotate and connection is not None:
            connection.close()
            connection = None
        with lock:
            counts["tries"] += 1
            if status == 400:
                counts["checked"] += 1
            elif status == 429:
                counts["refused"] += 1
            else:
                counts["other"] += 1
    if connection is not None:
        connection.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("port", type=int)
    parser.add_argument("--key", required=True, help="the publishable key, sent as apikey")
    parser.add_argument("--clients", type=int, default=4)
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--rotate-sources", action="store_true")
    args = parser.parse_args()

    counts = {"tries": 0, "checked": 0, "refused": 0, "other": 0}
    lock = threading.Lock()
    deadline = time.monotonic() + args.seconds
    threads = [threading.Thread(target=spray, args=(args.port, args.key, client, deadline,
                                                    args.rotate_sources, counts, lock))
               for client in range(args.clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    print("tries %(tries)d checked %(checked)d refused %(refused)d other %(other)d" % counts)


if __name__ == "__main__":
    main()
