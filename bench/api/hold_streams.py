"""Holds many streamed replies open at once and reads them to the end.

Usage: hold_streams.py <port> [--streams N] [--pieces N]

Each of --streams connections asks POST /v1/dev/stream-test for --pieces pieces as JSON lines
(the server sends one every 100 ms), and all are read side by side until each stream ends.
Prints one line: streams, streams that ended with the final object, pieces received, seconds.
Only the Python standard library is used.
"""
import argparse
import json
import selectors
import socket
import sys
import time


def request(port, pieces):
    body = json.dumps({"pieces": pieces}).encode()
    return (
        f"POST /v1/dev/stream-test HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
        "Accept: application/x-ndjson\r\nContent-Type: application/json\r\n"
        f"Content-Length: {len(body)}\r\n\r\n"
    ).encode() + body


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--streams", type=int, default=100)
    parser.add_argument("--pieces", type=int, default=100)
    args = parser.parse_args()

    selector = selectors.DefaultSelector()
    received = {}
    for _ in range(args.streams):
        sock = socket.create_connection(("127.0.0.1", args.port))
        sock.sendall(request(args.port, args.pieces))
        sock.setblocking(False)
        received[sock] = bytearray()
        selector.register(sock, selectors.EVENT_READ)

    started = time.monotonic()
    ended = 0
    give_up = started + args.pieces * 0.1 * 3 + 10
    while len(selector.get_map()) > 0 and time.monotonic() < give_up:
        for key, _ in selector.select(timeout=1):
            sock = key.fileobj
            data = sock.recv(65536)
            if data:
                received[sock] += data
            # The last chunk of a chunked reply, or the connection ending, is the stream's end.
            if not data or received[sock].endswith(b"\r\n0\r\n\r\n"):
                ended += 1 if received[sock].endswith(b"\r\n0\r\n\r\n") else 0
                selector.unregister(sock)
                sock.close()
    elapsed = time.monotonic() - started
    pieces = sum(bytes(data).count(b'{"piece":') for data in received.values())
    finals = sum(bytes(data).count(b'{"status":"succeeded"}') for data in received.values())
    print(f"{args.streams} {min(ended, finals)} {pieces} {elapsed:.1f}")
    return 0 if ended == args.streams else 1


if __name__ == "__main__":
    sys.exit(main())
