"""The saved-progress store: the run goes on, and what was saved is kept."""
import os
import sqlite3
import tempfile
from pathlib import Path

from .harness import judge, run, scenario_file, small_content


def keeps_the_saved_coins(path):
    """Whether the store at PATH still holds the 550 coins that saved_store put there."""
    try:
        con = sqlite3.connect(path)
        rows = sorted(con.execute("SELECT key, ival, sval FROM prefs WHERE key = 'coins'").fetchall())
        con.close()
        return rows == [("coins", 550, None)]
    except sqlite3.Error:
        return False


def saved_store(path):
    """A store of the game's shape at PATH holding 550 coins; its connection, still open."""
    con = sqlite3.connect(path)
    con.executescript("CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT);"
                      "INSERT INTO prefs VALUES ('coins', 550, NULL)")
    con.commit()
    return con


STORE_CASES = [
    ("bytes that are no database", b"SQLite format 3\x00" + b"\xff" * 4000),
    ("an empty file", b""),
    ("a table of another shape", "CREATE TABLE prefs (name TEXT, value BLOB); INSERT INTO prefs VALUES ('coins', 9)"),
    ("a view in the table's place", "CREATE VIEW prefs AS SELECT 'coins' AS key, 9 AS ival, NULL AS sval"),
    ("rows that are not ours", "CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT);"
                               "INSERT INTO prefs VALUES ('coins', 550, NULL), (NULL, 1, NULL), ('blob', NULL, x'00ff'),"
                               "('huge', 1099511627776, NULL), ('both', 1, 'one')"),
    ("locked by another process", "LOCK"),
]


def store_case(brawl, setup):
    with tempfile.TemporaryDirectory() as d:
        small_content(d)
        data = os.path.join(d, "data")
        os.makedirs(data)
        db = os.path.join(data, "prefs.db")
        holder = None
        if isinstance(setup, bytes):
            Path(db).write_bytes(setup)
        elif setup == "LOCK":
            holder = saved_store(db)
            holder.isolation_level = None
            holder.execute("BEGIN EXCLUSIVE")
        else:
            con = sqlite3.connect(db)
            con.executescript(setup)
            con.commit()
            con.close()
        before = Path(db).read_bytes()
        code, out = run([brawl, "run", scenario_file(d, {"prefs": {"gems": 3}, "until": 0.2}), "--assets", d, "--data-dir", data])
        if holder:
            holder.execute("ROLLBACK")
            holder.close()
        o = judge(code, out, 0, '"ev":"end"')
        kept = any(p.read_bytes() == before for p in Path(data).iterdir() if p.is_file())
        if setup == "LOCK" or (isinstance(setup, str) and "('coins', 550" in setup):
            kept = kept or keeps_the_saved_coins(db)
        if before and not kept:
            o.lost, o.note = True, (o.note + " the saved store is gone").strip()
        return o


def classes(brawl, scratch):
    return [("saved-progress store", [(n, lambda s=s: store_case(brawl, s)) for n, s in STORE_CASES])]
