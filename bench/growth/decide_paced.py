"""Decides pending approvals at a steady rate, approving and rejecting by turns.

Usage: decide_paced.py <port> <ids file> --rate N --seconds S
The token comes from ZAVO_BENCH_TOKEN; the ids file holds "<id> <action digest>" per line, each
decided once. A few keep-alive connections share one timetable, so a slow reply does not hold the
next decision back. Prints one line:
  decisions <made> <seconds> <p50 ms> <p99 ms> <non-2xx> <missed slots>
"""
import argparse
import http.client
import json
import os
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("port", type=int)
parser.add_argument("ids")
parser.add_argument("--rate", type=float, required=True)
parser.add_argument("--seconds", type=float, required=True)
parser.add_argument("--connections", type=int, default=4)
args = parser.parse_args()

token = os.environ["ZAVO_BENCH_TOKEN"]
with open(args.ids) as ids_file:
    approvals = [line.split() for line in ids_file if line.strip()]
total = min(len(approvals), int(args.rate * args.seconds))
lock = threading.Lock()
next_slot = 0
latencies, failures, missed = [], 0, 0
start = time.monotonic() + 0.2


def take_slot():
    global next_slot
    with lock:
        if next_slot >= total:
            return None
        slot = next_slot
        next_slot += 1
        return slot


def decide():
    global failures, missed
    connection = http.client.HTTPConnection("127.0.0.1", args.port, timeout=30)
    while (slot := take_slot()) is not None:
        due = start + slot / args.rate
        wait = due - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        elif wait < -0.1:
            with lock:
                missed += 1
        approval_id, digest = approvals[slot]
        if slot % 2 == 0:
            path, body = f"/v1/approvals/{approval_id}/approve", json.dumps({"action_digest": digest})
        else:
            path, body = f"/v1/approvals/{approval_id}/reject", "{}"
        began = time.monotonic()
        connection.request("POST", path, body, {"Authorization": f"Bearer {token}",
                                                "Content-Type": "application/json"})
        reply = connection.getresponse()
        reply.read()
        took = (time.monotonic() - began) * 1000
        with lock:
            latencies.append(took)
            if reply.status != 200:
                failures += 1
    connection.close()


threads = [threading.Thread(target=decide) for _ in range(args.connections)]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
elapsed = time.monotonic() - start
latencies.sort()


def percentile(share):
    return latencies[min(len(latencies) - 1, int(share * len(latencies)))] if latencies else 0


print(f"decisions {len(latencies)} {elapsed:.2f} {percentile(0.5):.2f} {percentile(0.99):.2f} "
      f"{failures} {missed}")
