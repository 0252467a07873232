"""Copies one pending follow-up approval, in a stopped server's database, many times.

Usage: clone_approvals.py <database> <count> <ids file> [<business id>]
Writes "<id> <action digest>" per new approval, so a benchmark can decide each one once. Without a
business, any business's approval is copied; with one, that business's newest. The copies never
expire, so the office's sweep leaves them waiting however long the bench runs.
"""
import json
import secrets
import sqlite3
import sys

database, count, ids_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
organization = sys.argv[4] if len(sys.argv) > 4 else None
db = sqlite3.connect(database)
row = db.execute(
    "SELECT organization_id, created_at, data FROM approvals "
    "WHERE (? IS NULL OR organization_id = ?) AND status = 'pending' "
    "AND json_extract(data, '$.draft') IS NOT NULL ORDER BY created_at DESC LIMIT 1",
    (organization, organization)).fetchone()
if row is None:
    sys.exit(f"{organization or 'no business'} has no pending follow-up approval to copy")
organization, created_at, data = row
template = json.loads(data)
template["expires_at"] = "2999-01-01T00:00:00Z"
with db, open(ids_file, "w") as ids:
    for _ in range(count):
        approval = dict(template, id="apr_" + secrets.token_hex(8))
        db.execute(
            "INSERT INTO approvals (id, organization_id, status, created_at, expires_at, data) "
            "VALUES (?, ?, 'pending', ?, ?, ?)",
            (approval["id"], organization, created_at, approval["expires_at"], json.dumps(approval)))
        ids.write(f"{approval['id']} {approval['action_digest']}\n")
