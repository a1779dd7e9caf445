#!/usr/bin/env python3
"""Replays hostile inputs of every class against a built `brawl` and prints, per class, how many
cases crashed it, hung it, were answered with an unclear error or lost saved progress.

Usage: scripts/hostile_inputs.py [BRAWL] [--markdown] [--verbose]
  BRAWL       the binary (default build/default/app/brawl)
  --markdown  the table as Markdown, as docs/hostile-input.md shows it
  --verbose   one line per case

A case is clear when a refused input exits 2 with a message that names the file (or option) and
the place, and a survived one exits 0 having run to its end. Progress is lost when a saved store
that was in the data folder before is gone afterwards, neither left in place nor moved aside.
"""
import hashlib
import http.server
import json
import os
import shutil
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
TIMEOUT = 60
SANITIZER_MARKS = ("AddressSanitizer", "runtime error:", "LeakSanitizer", "terminate called", "Segmentation fault")


class Outcome:
    def __init__(self, crash=False, hang=False, unclear=False, lost=False, note=""):
        self.crash, self.hang, self.unclear, self.lost, self.note = crash, hang, unclear, lost, note


def run(args, timeout=TIMEOUT, **kw):
    """(exit code, output); code None when it ran past the timeout."""
    try:
        p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, **kw)
        return p.returncode, p.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as e:
        return None, (e.stdout or b"").decode("utf-8", "replace")


def judge(code, out, want_code, want_text):
    if code is None:
        return Outcome(hang=True, note="no end within %d s" % TIMEOUT)
    crashed = code < 0 or code >= 128 or any(m in out for m in SANITIZER_MARKS)
    if crashed:
        return Outcome(crash=True, note="exit %d: %s" % (code, out.strip()[-200:]))
    if code != want_code or want_text not in out:
        return Outcome(unclear=True, note="exit %d, wanted %d with %r: %s" % (code, want_code, want_text, out.strip()[-200:]))
    return Outcome()


def write(folder, files):
    for rel, text in files.items():
        p = Path(folder) / rel
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_bytes(text if isinstance(text, bytes) else text.encode())


def small_content(folder, extra=None):
    files = {"build.json": '{"scenes": ["Main"]}', "scenes/Main.json": '{"objects": [{"name": "Pad", "components": [{"type": "Button"}]}]}'}
    files.update(extra or {})
    write(folder, files)


def game_copy(folder):
    shutil.copytree(CONTENT, folder, dirs_exist_ok=True)


def scenario_file(folder, obj_or_text):
    p = Path(folder) / "s.json"
    p.write_bytes((obj_or_text if isinstance(obj_or_text, str) else json.dumps(obj_or_text)).encode())
    return str(p)


# ---- content files: refused with exit 2, naming the file and the place (a level with nothing
# to win plays, with a warning saying so) ----

def nested(levels):
    return '{"objects": [' + '{"name": "A", "children": [' * levels + '{"name": "A"}' + ']}' * levels + ']}'


CONTENT_CASES = [
    ("not JSON", {"scenes/Main.json": "{"}, "scenes/Main.json: line 1 column 2: not valid JSON"),
    ("empty file", {"scenes/Main.json": ""}, "scenes/Main.json: line 1 column 1"),
    ("NUL bytes", {"scenes/Main.json": b'{"objects": [\x00]}'}, "scenes/Main.json: line 1"),
    ("brackets 100000 deep", {"scenes/Main.json": "[" * 100000}, "nested deeper than 200 levels"),
    ("objects 70 deep", {"scenes/Main.json": nested(70)}, "objects nested deeper than 64 levels"),
    ("number past a double", {"scenes/Main.json": '{"objects": [{"name": "A", "position": [1e400, 0, 0]}]}'},
     "a number beyond the range of a double"),
    ("float field past a float", {"scenes/Main.json": '{"objects": [{"name": "A", "position": [1e39, 0, 0]}]}'},
     "/objects/0/position/0: expected a number that fits a float"),
    ("int field one past int", {"scenes/Main.json": '{"objects": [{"name": "A", "components": [{"type": "Zidadid_Controler", "totalenemy": 2147483648}]}]}'},
     "/objects/0/components/0/totalenemy: expected an integer in -2147483648..2147483647"),
    ("int field one below int", {"scenes/Main.json": '{"objects": [{"name": "A", "components": [{"type": "Zidadid_Controler", "totalenemy": -2147483649}]}]}'},
     "/totalenemy: expected an integer in"),
    ("layer 32", {"scenes/Main.json": '{"objects": [{"name": "A", "layer": 32}]}'}, "/objects/0/layer: expected a layer 0..31"),
    ("layer 2^32", {"scenes/Main.json": '{"objects": [{"name": "A", "layer": 4294967296}]}'}, "/objects/0/layer: expected a layer 0..31"),
    ("scene name leaving the folder", {"build.json": '{"scenes": ["../Main"]}'}, "build.json: /scenes/0: scene name '../Main' holds a path separator"),
    ("scene name of 10000 characters", {"build.json": json.dumps({"scenes": ["S" * 10000]})}, "build.json: /scenes/0: a scene name of 10000 characters"),
    ("template that holds itself", {"templates/T.json": '{"children": [{"template": "T"}]}'}, "templates/T.json: /: template 'T' contains itself"),
    ("template chain of 80", {**{"templates/T%d.json" % i: '{"children": [{"template": "T%d"}]}' % (i + 1) for i in range(79)},
                              "templates/T79.json": "{}"}, "objects nested deeper than 64 levels"),
    ("unknown component type", {"scenes/Main.json": '{"objects": [{"name": "A", "components": [{"type": "Nope"}]}]}'},
     "/objects/0/components/0/type: unknown component type 'Nope'"),
    ("settings.json a folder", {"settings.json/x": ""}, "settings.json: /: cannot read the file"),
    ("layer number 2^40 in settings", {"settings.json": '{"layers": {"1099511627776": "Big"}}'}, "settings.json: /layers/1099511627776: expected a layer 0..31"),
    ("a million objects, then one that is none", {"scenes/Main.json": '{"objects": [' + '{"name": "A"},' * 1000000 + '1]}'},
     "scenes/Main.json: /objects/1000000: expected an object"),
    ("a mission controller with no mission", {"scenes/Main.json": '{"objects": [{"name": "Jail", "components": [{"type": "MissionController", "Enemyplayer": []}]}]}'},
     "--mission 0: Main plays no mission: its MissionController on Jail sets up none", ["play", "--scene", "Main", "--mission", "0"], 0),
]


def content_case(brawl, files, expect, args=None, want_code=2):
    with tempfile.TemporaryDirectory() as d:
        small_content(d, files)
        code, out = run([brawl] + (args or ["run", scenario_file(d, {"until": 0.1})]) + ["--assets", d])
        return judge(code, out, want_code, expect)


# ---- scenario files: refused with exit 2 naming the file and place, or run to the end ----

SCENARIO_CASES = [
    ("not JSON", "{", 2, "s.json: byte 2: not valid JSON"),
    ("arrays 100000 deep in an argument", '{"steps": [{"at": 1, "call": "ParticleSystem.Play", "args": [' + "[" * 100000 + "]}",
     2, "nested deeper than 200 levels"),
    ("seconds past a double", '{"until": 1e400}', 2, "a number beyond the range of a double"),
    ("until past the frame counter", '{"until": 1e16}', 2, "/until: expected the real seconds to run, at most 1e15"),
    ("fps 0", '{"fps": 0}', 2, "/fps: expected frames per second, 1..1000"),
    ("fps one past int", '{"fps": 2147483648}', 2, "/fps: expected frames per second, 1..1000"),
    ("mission one past int", '{"mission": 2147483648}', 2, "/mission: expected an integer mission index in -2147483648..2147483647"),
    ("a step at a negative second", '{"steps": [{"at": -1, "tap": "Pad"}]}', 2, "/steps/0/at: expected the real second"),
    ("a saved int past int", '{"prefs": {"coins": 2147483648}}', 2, "/prefs/coins: expected an int in"),
    ("a scene index past int", '{"scene": 4294967296}', 2, "/scene: expected a scene name or build index"),
    ("a mission past the game's tables", '{"scene": "City", "mission": 13}', 2, "s.json: /mission: mission 13: the game's missions are 0-12"),
    ("a City mission nothing sets up", '{"scene": "City", "mission": 7, "until": 0.1}', 0,
     "s.json: /mission: mission 7: City plays missions 0-6"),
    ("a selector of 10000 characters", json.dumps({"steps": [{"at": 0.05, "tap": "P" * 10000}], "until": 0.1}), 0, '"ev":"end"'),
    ("a move to a selector of 10000 characters", json.dumps({"steps": [{"at": 0.05, "move": "Pad", "to": "#" + "T" * 10000}], "until": 0.1}),
     0, '"ev":"end"'),
    ("a key held 1e300 seconds", '{"steps": [{"at": 0, "key": "Space", "hold": 1e300}], "until": 0.1}', 0, '"ev":"end"'),
    ("a joystick past a float", '{"steps": [{"at": 0, "joystick": [1e39, 0]}]}', 2, "/steps/0/joystick/0: expected a number that fits a float"),
    ("a million steps at one second", json.dumps({"steps": [{"at": 0.05, "probe": "Pad"}] * 1000000, "until": 0.1}), 0, '"ev":"end"'),
]


def scenario_case(brawl, text, want_code, expect):
    with tempfile.TemporaryDirectory() as d:
        small_content(d)
        assets = str(CONTENT) if '"City"' in text else d
        code, out = run([brawl, "run", scenario_file(d, text), "--assets", assets])
        return judge(code, out, want_code, expect)


# ---- command-line options: refused with exit 2 naming the option ----

def option_cases(scratch):
    plain = os.path.join(scratch, "plain.txt")
    Path(plain).write_text("not a folder")
    return [
        ("negative mission", ["play", "--scene", "City", "--mission", "-1"], "--mission: the game's missions are 0-12, not -1"),
        ("mission past int", ["play", "--scene", "City", "--mission", "99999999999"], "--mission"),
        ("a mission past the game's tables", ["play", "--scene", "City", "--mission", "13"], "--mission: the game's missions are 0-12, not 13"),
        ("a rescue past the game's tables", ["serve", "--fresh", "--scene", "Rescue", "--mission", "999999"], "--mission: the game's missions"),
        ("a playtest mission past the game's tables", ["playtest", "--scene", "City", "--mission", "13", "--seeds", "1"], "--mission: the game's"),
        ("mission without a scene", ["play", "--mission", "2"], "--mission requires --scene"),
        ("empty scene", ["play", "--scene", ""], "--scene: must not be empty"),
        ("scene not built", ["play", "--scene", "Nowhere"], "--scene: no scene 'Nowhere' in the build list"),
        ("scene of 10000 characters", ["play", "--scene", "S" * 10000], "--scene: no scene"),
        ("fps 0", ["play", "--fps", "0"], "--fps"),
        ("seed -1", ["play", "--seed", "-1"], "--seed"),
        ("port 70000", ["serve", "--fresh", "--port", "70000"], "--port"),
        ("host name instead of an address", ["serve", "--fresh", "--host", "example.com"], "--host: expected an IP address"),
        ("recording into a folder", ["play", "--scene", "City", "--record", scratch], "is not a regular file"),
        ("recording into a missing folder", ["play", "--record", os.path.join(plain, "r.json")], "--record: cannot write"),
        ("unknown command", ["bogus"], "unknown command 'bogus'"),
    ]


def option_case(brawl, args, expect):
    code, out = run([brawl] + args)
    return judge(code, out, 2, expect)


# ---- data folder: refused with exit 2 naming --data-dir, nothing written ----

def data_dir_cases(scratch):
    plain = os.path.join(scratch, "plain.txt")
    Path(plain).write_text("not a folder")
    locked = os.path.join(scratch, "locked")
    os.makedirs(locked, exist_ok=True)
    os.chmod(locked, 0o500)
    return [
        ("a device", "/dev/null", "--data-dir: /dev/null is not a folder"),
        ("a folder that takes no files", "/proc", "--data-dir: cannot create a file in folder /proc"),
        ("a file", plain, "plain.txt is not a folder"),
        ("under a file", os.path.join(plain, "d"), "plain.txt is not a folder (needed to make"),
        ("empty", "", "--data-dir"),
        ("a name of 5000 characters", os.path.join(scratch, "d" * 5000), "--data-dir"),
    ] + ([("a read-only folder", locked, "--data-dir: cannot create a file in folder")] if os.geteuid() != 0 else [])


def data_dir_case(brawl, folder, expect):
    with tempfile.TemporaryDirectory() as d:
        small_content(d)
        code, out = run([brawl, "run", scenario_file(d, {"until": 0.1}), "--assets", d, "--data-dir", folder])
        return judge(code, out, 2, expect)


# ---- saved-progress store: the run goes on, and what was saved is kept ----

def store_rows(path):
    try:
        con = sqlite3.connect(path)
        rows = sorted(con.execute("SELECT key, ival, sval FROM prefs WHERE key = 'coins'").fetchall())
        con.close()
        return rows
    except sqlite3.Error:
        return None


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
        else:
            con = sqlite3.connect(db)
            if setup == "LOCK":
                con.executescript("CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT);"
                                  "INSERT INTO prefs VALUES ('coins', 550, NULL)")
                con.commit()
                con.isolation_level = None
                con.execute("BEGIN EXCLUSIVE")
                holder = con
            else:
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
            kept = kept or store_rows(db) == [("coins", 550, None)]
        if before and not kept:
            o.lost, o.note = True, (o.note + " the saved store is gone").strip()
        return o


# ---- promotion documents and icons: the loader on the content's own loopback server ----

def seal(brawl, xml, folder):
    p = Path(folder) / "plain.xml"
    p.write_text(xml)
    code, out = run([brawl, "promo", "seal", str(p), "--assets", str(CONTENT)])
    if code != 0:
        raise RuntimeError("cannot seal a document: " + out)
    return out.strip()


def promo_doc(urls, count=None, extra=""):
    packages = "".join(' Package%d="%s"' % (i + 1, u) for i, u in enumerate(urls))
    n = len(urls) if count is None else count
    return ('<?xml version="1.0" encoding="utf-8"?>\n<Root><IDs NativePopupCount="%s"%s DN="x" UR="http://promo.brawl.invalid/Global.xml" '
            'AUR="http://promo.brawl.invalid/AGlobal.xml"/>%s</Root>' % (n, packages, extra))


ICON = "http://promo.brawl.invalid/icons/com.brawlgames.citypatrol.png"
FINDINGS = ROOT / "tests" / "fuzz" / "findings" / "promo"


def promo_document_cases():
    laughs = ('<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "aaaaaaaaaa">' +
              "".join('<!ENTITY %s "%s">' % (chr(98 + i), ("&%s;" % chr(97 + i)) * 10) for i in range(8)) +
              ']><Root><IDs NativePopupCount="1" Package1="&i;"/></Root>')
    return [
        ("bytes that are no document", {"promo/Global.xml": b"\xff\xfe" * 3000}),
        ("plain XML, not sealed", {"promo/Global.xml": promo_doc([ICON]).encode()}),
        ("sealed, with no IDs", {"promo/Global.xml": ("SEAL", "<Root><Other/></Root>")}),
        ("sealed, another root", {"promo/Global.xml": ("SEAL", "<html><body>Sign in</body></html>")}),
        ("a count of 2^31", {"promo/Global.xml": ("SEAL", promo_doc([ICON], count=2147483648))}),
        ("a count of -1", {"promo/Global.xml": ("SEAL", promo_doc([ICON], count=-1))}),
        ("a count past its packages", {"promo/Global.xml": ("SEAL", promo_doc([ICON], count=500))}),
        ("entities that expand a billion times", {"promo/Global.xml": ("SEAL", laughs)}),
        ("elements 100000 deep", {"promo/Global.xml": ("SEAL", promo_doc([ICON], extra="<a>" * 100000 + "</a>" * 100000))}),
        ("a package that leaves the icon folder", {"promo/Global.xml": ("SEAL", promo_doc(["http://promo.brawl.invalid/icons/../../../../etc/passwd"]))}),
        ("a package of 5000 characters", {"promo/Global.xml": ("SEAL", promo_doc(["http://promo.brawl.invalid/icons/" + "p" * 5000 + ".png"]))}),
        ("a file:// package", {"promo/Global.xml": ("SEAL", promo_doc(["file:///etc/passwd"]))}),
        ("a document over the body limit", {"promo/Global.xml": b"A" * (3 << 20)}),
        ("an icon that is HTML", {"promo/icons/com.brawlgames.citypatrol.png": b"<html>Sign in to the hotel wifi</html>"}),
        ("an icon cut short", {"promo/icons/com.brawlgames.citypatrol.png": (CONTENT / "promo/icons/com.brawlgames.citypatrol.png").read_bytes()[:60]}),
    ] + [("icon: " + f.name.replace("_", " "), {"promo/icons/com.brawlgames.citypatrol.png": f.read_bytes()[1:]})
         for f in sorted(FINDINGS.glob("*")) if f.suffix != ".md"]


def promo_document_case(brawl, files):
    with tempfile.TemporaryDirectory() as d:
        game_copy(d)
        for rel, v in files.items():
            if isinstance(v, tuple):
                v = seal(brawl, v[1], d).encode()
            write(d, {rel: v})
        s = {"scene": "Startup", "promo_server": True, "device": {"platform": "Android", "network": True}, "until": 8}
        code, out = run([brawl, "run", scenario_file(d, s), "--assets", d])
        return judge(code, out, 0, '"ev":"end"')


# ---- promotion servers: what a server on the network may do to the loader ----

class Hostile(http.server.BaseHTTPRequestHandler):
    behaviour = "ok"

    def log_message(self, *a):
        pass

    def do_GET(self):
        b = self.behaviour
        try:
            if b == "silent":
                time.sleep(40)
                return
            if b == "reset":
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if b == "status 500":
                self.send_response(500)
                self.end_headers()
                return
            if b == "redirect loop":
                self.send_response(302)
                self.send_header("Location", self.path)
                self.end_headers()
                return
            if b == "redirect to file://":
                self.send_response(302)
                self.send_header("Location", "file:///etc/passwd")
                self.end_headers()
                return
            self.send_response(200)
            if b == "a length it never sends":
                self.send_header("Content-Length", "1000000")
                self.end_headers()
                self.wfile.write(b"x" * 100)
                time.sleep(40)
                return
            if b == "an endless body":
                self.end_headers()
                while True:
                    self.wfile.write(b"x" * 65536)
            if b == "a trickle, a byte a second":
                self.end_headers()
                for _ in range(40):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(1)
                return
            if b == "headers without end":
                self.wfile.write(b"X-A: " + b"a" * 65536 * 20)
                return
            self.end_headers()
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass


PROMO_SERVER_CASES = ["silent", "reset", "status 500", "redirect loop", "redirect to file://", "a length it never sends",
                      "an endless body", "a trickle, a byte a second", "headers without end"]


def promo_server_case(brawl, behaviour):
    handler = type("H", (Hostile,), {"behaviour": behaviour})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    try:
        with tempfile.TemporaryDirectory() as d:
            game_copy(d)
            local = promo_doc([base + "/icons/com.brawlgames.citypatrol.png"]).replace(
                "http://promo.brawl.invalid/Global.xml", base + "/Global.xml").replace(
                "http://promo.brawl.invalid/AGlobal.xml", base + "/AGlobal.xml")
            write(d, {"brawlUserDetails.xml": seal(brawl, local, d).encode()})
            s = {"scene": "Startup", "device": {"platform": "Android", "network": True}, "until": 8}
            code, out = run([brawl, "run", scenario_file(d, s), "--assets", d])
            return judge(code, out, 0, '"ev":"end"')
    finally:
        server.shutdown()
        server.server_close()


# ---- page messages: `brawl serve` takes them over its WebSocket and stays up ----

def ws_connect(port, token):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.sendall(("GET /ws?t=%s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n" % (token, port)).encode())
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = s.recv(4096)
        if not chunk:
            raise ConnectionError("closed during the upgrade")
        head += chunk
    if b" 101 " not in head.split(b"\r\n")[0]:
        raise ConnectionError(head.split(b"\r\n")[0].decode())
    return s


def ws_frame(payload, opcode=1, fin=True):
    mask = b"\x01\x02\x03\x04"
    n = len(payload)
    head = bytes([(0x80 if fin else 0) | opcode])
    if n < 126:
        head += bytes([0x80 | n])
    elif n < 65536:
        head += bytes([0x80 | 126]) + n.to_bytes(2, "big")
    else:
        head += bytes([0x80 | 127]) + n.to_bytes(8, "big")
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def ws_reads_pong(s, n, seconds=10):
    """Whether a pong for ping n arrives (the server is alive and reading)."""
    s.sendall(ws_frame(json.dumps({"t": "ping", "n": n}).encode()))
    deadline = time.time() + seconds
    buf = b""
    s.settimeout(1)
    while time.time() < deadline:
        try:
            chunk = s.recv(1 << 16)
        except socket.timeout:
            continue
        if not chunk:
            return False
        buf += chunk
        if b'"t":"pong","n":%d' % n in buf:
            return True
    return False


def exactly(size):
    base = '{"t":"ping","n":1,"pad":""}'
    return base.replace('""', '"' + "x" * (size - len(base)) + '"').encode()


PAGE_CASES = [
    ("a message of exactly 4096 bytes", [ws_frame(exactly(4096))], True),
    ("a message of 4097 bytes", [ws_frame(exactly(4097))], True),
    ("a message of 1 MiB", [ws_frame(b"x" * (1 << 20))], False),
    ("bytes that are no UTF-8", [ws_frame(b'{"t":"ping","n":"\xff\xfe"}')], False),
    ("arrays 3000 deep", [ws_frame(b"[" * 3000)], True),
    ("a binary frame", [ws_frame(b"\x00\x01\x02", opcode=2)], True),
    ("a number past a double", [ws_frame(b'{"t":"stick","x":1e400,"y":0}')], True),
    ("a tap on id 2^64", [ws_frame(b'{"t":"tap","id":18446744073709551616}')], True),
    ("a key name of 4000 characters", [ws_frame(json.dumps({"t": "key", "key": "K" * 4000, "down": True}).encode())], True),
    ("10000 inputs in one burst", [ws_frame(b'{"t":"key","key":"Space","down":true}')] * 10000, False),
    ("a message split in 4096 fragments", [ws_frame(b"{", fin=False)] + [ws_frame(b" ", opcode=0, fin=False)] * 4094 +
     [ws_frame(b"}", opcode=0)], True),
]


# Each case: its frames, and whether the page's socket stays open (a message the protocol refuses
# is answered with an error) or is closed (a frame far over the limit, text that is no UTF-8, a
# flood): either way `brawl serve` answers the next page and stops cleanly on SIGINT.
def page_case(brawl, frames, stays_open):
    with tempfile.TemporaryDirectory() as d:
        p = subprocess.Popen([brawl, "serve", "--fresh", "--port", "0", "--scene", "Training"], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT)
        try:
            line = p.stdout.readline().decode()
            if "/?t=" not in line:
                return Outcome(crash=p.poll() is not None, unclear=True, note="no address: " + line)
            port = int(line.split(":")[2].split("/")[0])
            token = line.strip().split("/?t=")[1]
            s = ws_connect(port, token)
            try:
                s.sendall(b"".join(frames))
            except OSError:
                pass
            alive = False
            if stays_open:
                try:
                    alive = ws_reads_pong(s, 77)
                except OSError:
                    alive = False
            s.close()
            if not stays_open:
                alive = ws_reads_pong(ws_connect(port, token), 78)
            p.send_signal(2)
            try:
                code = p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                return Outcome(hang=True, note="serve did not stop on SIGINT")
            out = p.stdout.read().decode("utf-8", "replace")
            o = judge(code, out, 0, "")
            if not alive and not o.crash:
                o.unclear, o.note = True, "no pong after the message"
            return o
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()


def start_serve(args=(), preexec=None):
    """A `brawl serve` child, its port and token; (None, None, note) when it printed no address."""
    p = subprocess.Popen(args or [], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=preexec)
    line = p.stdout.readline().decode()
    if "/?t=" not in line:
        return p, None, None
    return p, int(line.split(":")[2].split("/")[0]), line.strip().split("/?t=")[1]


def stop_serve(p):
    """Its outcome on SIGINT: a clean exit 0, or a crash or hang."""
    p.send_signal(2)
    try:
        code = p.wait(timeout=20)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        return Outcome(hang=True, note="serve did not stop on SIGINT")
    return judge(code, p.stdout.read().decode("utf-8", "replace"), 0, "")


def http_exchange(port, raw, head_only=False):
    """Status, headers (lower-case names) and body of one request sent as given; the body read to
    its Content-Length, or to the end without one."""
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.sendall(raw)
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(1 << 16)
        if not chunk:
            break
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1]) if lines and len(lines[0].split()) > 1 else 0
    headers = {}
    for line in lines[1:]:
        k, _, v = line.partition(":")
        headers[k.strip().lower()] = v.strip()
    want = 0 if head_only or status == 304 or status < 200 else int(headers.get("content-length", -1))
    while want < 0 or len(body) < want:
        chunk = s.recv(1 << 16)
        if not chunk:
            break
        body += chunk
    s.close()
    return status, headers, body


def http_request(port, token, target="/main.js", method="GET", headers=()):
    lines = ["%s %s HTTP/1.1" % (method, target), "Host: 127.0.0.1:%d" % port, "Cookie: brawl=%s" % token]
    if not any(h.lower().startswith("connection:") for h in headers):
        lines.append("Connection: close")
    return http_exchange(port, ("\r\n".join(lines + list(headers)) + "\r\n\r\n").encode(), method == "HEAD")


MAIN_JS = (ROOT / "web" / "main.js").read_bytes()
N = len(MAIN_JS)
HTTP_CASES = [
    # (name, method, target, headers, check(status, headers, body) -> True when answered right)
    ("a range of ten bytes", "GET", "/main.js", ["Range: bytes=0-9"],
     lambda st, h, b: st == 206 and b == MAIN_JS[:10] and h.get("content-range") == "bytes 0-9/%d" % N),
    ("a suffix range", "GET", "/main.js", ["Range: bytes=-5"], lambda st, h, b: st == 206 and b == MAIN_JS[-5:]),
    ("a range past the end", "GET", "/main.js", ["Range: bytes=%d-" % (N + 10)],
     lambda st, h, b: st == 416 and h.get("content-range") == "bytes */%d" % N),
    ("a range of 2^64 and more", "GET", "/main.js", ["Range: bytes=0-99999999999999999999999"], lambda st, h, b: st == 200 and b == MAIN_JS),
    ("a reversed range", "GET", "/main.js", ["Range: bytes=9-1"], lambda st, h, b: st == 200 and b == MAIN_JS),
    ("500 ranges", "GET", "/main.js", ["Range: bytes=" + ",".join("%d-%d" % (i, i) for i in range(500))],
     lambda st, h, b: st == 200 and b == MAIN_JS),
    ("a range of another unit", "GET", "/main.js", ["Range: lines=1-2"], lambda st, h, b: st == 200 and b == MAIN_JS),
    ("If-None-Match *", "GET", "/main.js", ["If-None-Match: *"], lambda st, h, b: st == 304 and b == b""),
    ("If-None-Match unquoted", "GET", "/main.js", ["If-None-Match: abc"], lambda st, h, b: st == 200 and b == MAIN_JS),
    ("If-None-Match an open quote", "GET", "/main.js", ['If-None-Match: "'], lambda st, h, b: st == 200 and b == MAIN_JS),
    ("If-None-Match of 8000 commas", "GET", "/main.js", ["If-None-Match: " + "," * 8000], lambda st, h, b: st == 200),
    ("If-None-Match of 12000 bytes", "GET", "/main.js", ["If-None-Match: " + '"a",' * 3000], lambda st, h, b: st == 200),
    ("headers of 20000 bytes", "GET", "/main.js", ["If-None-Match: " + '"a",' * 5000], lambda st, h, b: st == 431),
    ("Accept-Encoding gzip;q=0", "GET", "/main.js", ["Accept-Encoding: gzip;q=0, *;q=1"],
     lambda st, h, b: st == 200 and "content-encoding" not in h and b == MAIN_JS),
    ("Accept-Encoding *;q=0.5", "GET", "/main.js", ["Accept-Encoding: br;q=1, *;q=0.5"],
     lambda st, h, b: st == 200 and h.get("content-encoding") == "gzip"),
    ("Accept-Encoding q=abc", "GET", "/main.js", ["Accept-Encoding: gzip;q=abc"],
     lambda st, h, b: st == 200 and "content-encoding" not in h),
    ("Accept-Encoding of 1500 entries", "GET", "/main.js", ["Accept-Encoding: " + ", ".join(["x;q=0.1"] * 1500)],
     lambda st, h, b: st == 200 and "content-encoding" not in h),
    ("a body on a GET past its limit", "GET", "/main.js", ["Content-Length: 100000"], lambda st, h, b: st == 413),
    ("HEAD", "HEAD", "/main.js", ["Accept-Encoding: gzip"],
     lambda st, h, b: st == 200 and b == b"" and h.get("content-encoding") == "gzip" and int(h.get("content-length", 0)) > 0),
    ("a directory", "GET", "/ui/", [], lambda st, h, b: st == 404),
    ("a directory without its slash", "GET", "/ui", [], lambda st, h, b: st == 404),
    ("a directory by an escaped dot", "GET", "/ui/%2e/", [], lambda st, h, b: st == 404),
    ("a 5-character Sec-WebSocket-Key", "GET", "/ws", ["Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Version: 13",
                                                       "Sec-WebSocket-Key: abcde"], lambda st, h, b: st == 400),
]


def serve_case(args, probe, preexec=None):
    """Starts `brawl serve` with ARGS, runs probe(process, port, token) -> (answered right, note)
    and stops it: unclear when the probe says so, a crash or hang when the server does either."""
    p, port, token = start_serve(args, preexec)
    try:
        if not port:
            return Outcome(crash=p.poll() is not None, unclear=True, note="no address")
        right, note = probe(p, port, token)
        o = stop_serve(p)
        if not o.crash and not o.hang and not right:
            o.unclear, o.note = True, note
        return o
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()


# One request of the page's server, answered as HTTP says; the server then serves the next page and
# stops cleanly on SIGINT.
def http_case(brawl, method, target, headers, check):
    def probe(p, port, token):
        st, h, b = http_request(port, token, target + ("?t=" + token if target == "/ws" else ""), method, headers)
        right = check(st, h, b) and http_request(port, token, "/?t=" + token)[0] == 200
        return right, "answered %d %r" % (st, {k: v for k, v in h.items() if k != "set-cookie"})
    return serve_case([brawl, "serve", "--fresh", "--port", "0", "--scene", "Training"], probe)


def cpu_seconds(pid):
    fields = Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# Peers that hold the server's resources: a page that reads none of its answers is closed while
# another is still answered; with file descriptors gone the server waits without spinning and
# serves again once they come back.
def never_reads_case(brawl):
    def probe(p, port, token):
        s = ws_connect(port, token)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        closed = False
        for _ in range(3000):
            try:
                s.sendall(ws_frame(b'{"t":"log","limit":500}'))
            except OSError:
                closed = True
                break
            time.sleep(0.006)
        other = ws_reads_pong(ws_connect(port, token), 5)
        return closed and other, "closed %s, another page answered %s" % (closed, other)
    with tempfile.TemporaryDirectory() as d:
        replay = os.path.join(d, "run.json")
        Path(replay).write_text('{"scene": "City", "mission": 0, "until": 20}')
        return serve_case([brawl, "serve", "--port", "0", "--replay", replay], probe)


def out_of_descriptors_case(brawl):
    import resource

    def probe(p, port, token):
        held = [socket.create_connection(("127.0.0.1", port), timeout=10) for _ in range(100)]
        time.sleep(0.3)
        before = cpu_seconds(p.pid)
        time.sleep(1.5)
        used = cpu_seconds(p.pid) - before
        for h in held:
            h.close()
        alive = http_request(port, token, "/?t=" + token)[0] == 200
        return used <= 1.0 and alive, "%.2f s of CPU in 1.5 s; served again: %s" % (used, alive)
    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (64, 64))
    return serve_case([brawl, "serve", "--fresh", "--port", "0", "--scene", "Training"], probe, limit)


PEER_CASES = [("a page that reads none of its answers", never_reads_case),
              ("100 connections with 64 file descriptors", out_of_descriptors_case)]

# ---- navigation-mesh cache: a bad file is built again and replaced, and the game is the same ----

NAV_RUN = {"scene": "City", "mission": 0, "until": 3}
NAV_HEAD = 8 + 4 + 32 + 4 + 8  # magic, version, key, polygon count, data size
MESH_HEADER = {"polyCount": 24, "vertCount": 28, "maxLinkCount": 32, "detailMeshCount": 36, "bvNodeCount": 48,
               "offMeshConCount": 52}


def resealed(change):
    """A cache file whose data was changed and whose SHA-256 after it was made again, as anyone can."""
    def make(path):
        b = bytearray(Path(path).read_bytes())
        data = bytearray(b[NAV_HEAD:-32])
        change(data)
        Path(path).write_bytes(bytes(b[:NAV_HEAD]) + bytes(data) + hashlib.sha256(bytes(data)).digest())
    return make


def field(name, value):
    return resealed(lambda d: d.__setitem__(slice(MESH_HEADER[name], MESH_HEADER[name] + 4), struct.pack("<i", value)))


def in_place(make):
    def place(path):
        os.remove(path)
        make(path)
    return place


def wrapped_size(path):
    """Ten bytes after the head, and a size that the ten bytes less the seal's 32 wrap around to."""
    b = bytearray(Path(path).read_bytes()[:NAV_HEAD + 10])
    b[NAV_HEAD - 8:NAV_HEAD] = struct.pack("<Q", (10 - 32) % 2 ** 64)
    Path(path).write_bytes(bytes(b))


def sparse(path):
    with open(path, "r+b") as f:
        f.truncate(8 << 30)


def full_folder(path):
    os.makedirs(os.path.join(path, "inner"))
    Path(path, "inner", "x").write_text("x")


NAV_CACHE_CASES = [
    ("polyCount 100000, resealed", field("polyCount", 100000)),
    ("vertCount 100000, resealed", field("vertCount", 100000)),
    ("detailMeshCount 100000, resealed", field("detailMeshCount", 100000)),
    ("bvNodeCount 100000, resealed", field("bvNodeCount", 100000)),
    ("offMeshConCount 1000, resealed", field("offMeshConCount", 1000)),
    ("maxLinkCount 0, resealed", field("maxLinkCount", 0)),
    ("the data zeroed, resealed", resealed(lambda d: d.__setitem__(slice(0, len(d)), bytes(len(d))))),
    ("a size field that wraps", wrapped_size),
    ("an empty folder", in_place(os.mkdir)),
    ("a folder with files", in_place(full_folder)),
    ("a link to /dev/zero", in_place(lambda p: os.symlink("/dev/zero", p))),
    ("a link to /dev/urandom", in_place(lambda p: os.symlink("/dev/urandom", p))),
    ("a sparse file of 8 GB", sparse),
    ("a FIFO", in_place(os.mkfifo)),
]


def without_cache_lines(trace):
    return [l for l in trace.splitlines() if "navigation mesh cache" not in l]


def nav_cache_case(brawl, damage, reference):
    with tempfile.TemporaryDirectory() as d:
        cache = os.path.join(d, "cache")
        env = dict(os.environ, BRAWL_NAV_CACHE=cache)
        s = scenario_file(d, NAV_RUN)
        code, out = run([brawl, "run", s], env=env)
        files = sorted(Path(cache).glob("*.navmesh"))
        if code != 0 or not files:
            return Outcome(unclear=True, note="the cold run: exit %s, %d files" % (code, len(files)))
        for f in files:
            damage(str(f))
        code, out = run([brawl, "run", s], env=env)
        o = judge(code, out, 0, '"ev":"end"')
        if o.crash or o.hang or o.unclear:
            return o
        if without_cache_lines(out) != reference:
            return Outcome(unclear=True, note="the run differs from one without the cache")
        if "building the mesh again" not in out:
            return Outcome(unclear=True, note="no log line names the bad file")
        if not all(f.is_file() and not f.is_symlink() for f in files):
            return Outcome(unclear=True, note="the bad file was not replaced")
        return o


def nav_reference(brawl):
    with tempfile.TemporaryDirectory() as d:
        code, out = run([brawl, "run", scenario_file(d, NAV_RUN)], env=dict(os.environ, BRAWL_NAV_CACHE="off"))
        return without_cache_lines(out)


# ---- replay and scenario files: refused before the run, with the file, the place and the limit ----

def special_file(kind):
    def make(folder):
        p = os.path.join(folder, "r.json")
        if kind == "fifo":
            os.mkfifo(p)
        else:
            os.symlink(kind, p)
        return p
    return make


def text_file(text):
    def make(folder):
        return scenario_file(folder, text)
    return make


def many_prefs(folder):
    p = os.path.join(folder, "r.json")
    with open(p, "w") as f:
        f.write('{"prefs": {')
        f.write(",".join('"k%d": 1' % i for i in range(10 ** 7)))
        f.write("}}")
    return p


REPLAY_CASES = [
    ("until 1e15 at 1000 fps", text_file('{"until": 1e15, "fps": 1000}'), "/until: a run of 1e+15 seconds at 1000 fps"),
    ("ten million saved keys", many_prefs, "cannot read the scenario file: larger than 64 MB"),
    ("a hundred thousand calls", text_file(json.dumps({"steps": [{"at": 1, "call": "ParticleSystem.Play"}] * 100000})),
     "/steps/10000: more than 10000 calls of game operations"),
    ("/dev/zero", special_file("/dev/zero"), "cannot read the scenario file: not a regular file"),
    ("/dev/urandom", special_file("/dev/urandom"), "cannot read the scenario file: not a regular file"),
    ("a FIFO", special_file("fifo"), "cannot read the scenario file: not a regular file"),
]


def replay_case(brawl, make, expect, command):
    with tempfile.TemporaryDirectory() as d:
        path = make(d)
        args = [brawl, "run", path] if command == "run" else [brawl, "serve", "--fresh", "--port", "0", "--replay", path]
        code, out = run(args)
        return judge(code, out, 2, expect)


# ---- playtest: bounded matrices and processes, and the records of finished runs kept ----

def playtest_cases(scratch):
    small = ["playtest", "--scene", "Scene", "--mission", "0", "--profile", "expert"]
    shard = os.path.join(scratch, "fd.json")
    return [
        ("seeds 1..5000000", ["playtest", "--seeds", "1..5000000"], 2, "--seeds: the matrix of", None),
        ("a shard of seeds 1..1000000", ["playtest", "--seeds", "1..1000000", "--shard", "1/1000000"], 2,
         "one playtest plays at most 1000000", None),
        ("jobs 0", ["playtest", "--jobs", "0"], 2, "--jobs: expected a number of runs at once from 1 up", None),
        ("jobs 100000", small + ["--seeds", "1..6", "--jobs", "100000"], 0, "6 runs on 6 processes", None),
        ("run limit 0", ["playtest", "--run-limit", "0"], 2, "--run-limit: expected wall seconds above 0", None),
        ("14 file descriptors", ["prlimit", "--nofile=14"] + small + ["--seeds", "1..40", "--jobs", "40", "--json", shard], 1,
         "the records of the runs that ended are in " + shard, shard),
    ]


def playtest_case(brawl, args, want_code, expect, kept):
    if args[0] == "prlimit":
        args = args[:2] + [brawl] + args[2:]
    else:
        args = [brawl] + args
    code, out = run(args)
    o = judge(code, out, want_code, expect)
    if kept and not o.crash and not o.hang:
        try:
            runs = json.loads(Path(kept).read_text())["runs"]
            if not runs or any(r["result"] != "success" for r in runs):
                o.lost, o.note = True, "the finished runs' records are not all there"
        except (OSError, ValueError, KeyError) as e:
            o.lost, o.note = True, "no records of the finished runs: %r" % e
    return o


# ---- playtest shard files: refused naming the file (and the run) ----

def shard_cases(brawl, scratch):
    sound = os.path.join(scratch, "sound.json")
    code, out = run([brawl, "playtest", "--scene", "Scene", "--mission", "0", "--seeds", "1..2", "--profile", "expert", "--json", sound])
    if code != 0:
        raise RuntimeError("cannot make a shard file: " + out)
    base = json.loads(Path(sound).read_text())

    def edited(change):
        def make(p):
            j = json.loads(json.dumps(base))
            change(j)
            Path(p).write_text(json.dumps(j))
        return make

    def raw(text):
        return lambda p: Path(p).write_text(text)

    return [
        ("a FIFO", os.mkfifo, "cannot be read: not a regular file"),
        ("/dev/zero", lambda p: os.symlink("/dev/zero", p), "cannot be read: not a regular file"),
        ("seeds 1..2^64-1", edited(lambda j: j["matrix"].__setitem__("seeds", [1, 2 ** 64 - 1])),
         'its "matrix": the matrix of 1 scene, 1 mission, seeds 1..18446744073709551615 and 1 profile holds at least'),
        ("a run of mission 2^40", edited(lambda j: j["runs"][1].__setitem__("mission", 2 ** 40)), "run 1: a run's \"mission\""),
        ("a run whose result is an unknown word", edited(lambda j: j["runs"][0].__setitem__("result", "exploded")),
         "run 0: a run's \"result\" is not one of"),
        ("a map of a million boxes", edited(lambda j: j["maps"].__setitem__("Scene", [[0, 0, 1, 1]] * 1000000)),
         "the map of Scene is not a list of at most"),
        ("a run time of 1e400", raw(json.dumps(base).replace('"game_time": ', '"game_time": 1e400, "x": ', 1)),
         "not a JSON document (byte"),
    ]


def shard_case(brawl, make, expect):
    with tempfile.TemporaryDirectory() as d:
        p = os.path.join(d, "shard.json")
        make(p)
        return judge(*run([brawl, "playtest", "merge", p]), 2, p + ": " + expect)


# ---- the game's own run: a stalled icon server, a full disk, a seed out of range ----

class IconStall(http.server.BaseHTTPRequestHandler):
    """Serves the promotion documents and one icon, and takes the other icon's connections without
    ever answering: the menu's carousel goes on drawing between the two."""
    document = b""
    icon = (CONTENT / "promo/icons/com.brawlgames.citypatrol.png").read_bytes()

    def log_message(self, *a):
        pass

    def do_GET(self):
        try:
            if self.path.endswith(".xml") or "citypatrol" in self.path:
                body = self.document if self.path.endswith(".xml") else self.icon
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            else:
                time.sleep(40)
        except OSError:
            pass


def stalled_icon_case(brawl):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), IconStall)
    server.daemon_threads = True
    base = "http://127.0.0.1:%d" % server.server_address[1]
    try:
        with tempfile.TemporaryDirectory() as d:
            game_copy(d)
            doc = promo_doc([base + "/icons/com.brawlgames.citypatrol.png", base + "/icons/com.brawlgames.jailbreak.png"]).replace(
                "http://promo.brawl.invalid/Global.xml", base + "/Global.xml").replace(
                "http://promo.brawl.invalid/AGlobal.xml", base + "/AGlobal.xml")
            sealed = seal(brawl, doc, d).encode()
            IconStall.document = sealed
            write(d, {"brawlUserDetails.xml": sealed})
            threading.Thread(target=server.serve_forever, daemon=True).start()
            s = {"scene": "Startup", "prefs": {"AdConsent": 1}, "device": {"platform": "Android", "network": True}, "until": 120}
            start = time.time()
            code, out = run([brawl, "run", scenario_file(d, s), "--assets", d], timeout=TIMEOUT)
            wall = time.time() - start
            o = judge(code, out, 0, '"ev":"end"')
            # Three tries of 2 s each at most hold frames; two minutes of play take well under a second.
            if not o.hang and wall > 12:
                o.unclear, o.note = True, "frames held: %.0f s of wall time for two minutes of play" % wall
            icon_requests = sum(1 for l in out.splitlines() if '"ev":"http"' in l and "jailbreak" in l)
            if not o.hang and icon_requests > 3:
                o.unclear, o.note = True, "%d requests of an icon whose server never answers" % icon_requests
            return o
    finally:
        server.shutdown()
        server.server_close()


def full_disk_case(brawl, mount_point):
    """A data folder on a full file system: the run says so, fails, and the saved value stays."""
    with tempfile.TemporaryDirectory() as d:
        small_content(d)
        db = os.path.join(mount_point, "prefs.db")
        con = sqlite3.connect(db)
        con.executescript("CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT);"
                          "INSERT INTO prefs VALUES ('coins', 550, NULL)")
        con.commit()
        con.close()
        try:
            with open(os.path.join(mount_point, "filler"), "wb") as f:
                while True:
                    f.write(b"\0" * 4096)
                    f.flush()
        except OSError:
            pass
        code, out = run([brawl, "run", scenario_file(d, {"prefs": {"coins": 9, "gems": 3}, "until": 0.2}), "--assets", d,
                         "--data-dir", mount_point])
        o = judge(code, out, 1, "brawl: warning: progress could not be saved in " + db)
        if out.count("could not be saved") != 1 and not o.crash:
            o.unclear, o.note = True, "told %d times" % out.count("could not be saved")
        if store_rows(db) != [("coins", 550, None)]:
            o.lost, o.note = True, (o.note + " the saved value is gone").strip()
        return o


def own_run_cases(brawl, scratch):
    cases = [
        ("an icon server that accepts and never answers", lambda: stalled_icon_case(brawl)),
        ("run --seed -1", lambda: judge(*run([brawl, "run", scenario_file(scratch, {"until": 0.1}), "--seed", "-1"]), 2,
                                        "--seed: a seed is a whole number from 0 to 18446744073709551615, not -1")),
        ("run --seed 99999999999999999999999", lambda: judge(*run([brawl, "run", scenario_file(scratch, {"until": 0.1}), "--seed",
                                                                   "99999999999999999999999"]), 2, "--seed: a seed is a whole number")),
        ("serve --seed -1", lambda: judge(*run([brawl, "serve", "--fresh", "--seed", "-1"]), 2, "--seed: a seed is a whole number")),
    ]
    mount_point = os.path.join(scratch, "full")
    os.makedirs(mount_point, exist_ok=True)
    if os.geteuid() == 0 and subprocess.run(["mount", "-t", "tmpfs", "-o", "size=128k", "tmpfs", mount_point],
                                            stderr=subprocess.DEVNULL).returncode == 0:
        cases.append(("a full disk", lambda: full_disk_case(brawl, mount_point)))
    return cases, mount_point


def table(brawl, verbose):
    scratch = tempfile.mkdtemp()
    reference = nav_reference(brawl)
    own_cases, mount_point = own_run_cases(brawl, scratch)
    shards = shard_cases(brawl, scratch)
    classes = [
        ("content files", [(c[0], lambda c=c: content_case(brawl, *c[1:])) for c in CONTENT_CASES]),
        ("scenarios", [(n, lambda t=t, c=c, e=e: scenario_case(brawl, t, c, e)) for n, t, c, e in SCENARIO_CASES]),
        ("command-line options", [(n, lambda a=a, e=e: option_case(brawl, a, e)) for n, a, e in option_cases(scratch)]),
        ("data folder", [(n, lambda f=f, e=e: data_dir_case(brawl, f, e)) for n, f, e in data_dir_cases(scratch)]),
        ("saved-progress store", [(n, lambda s=s: store_case(brawl, s)) for n, s in STORE_CASES]),
        ("promotion documents and icons", [(n, lambda f=f: promo_document_case(brawl, f)) for n, f in promo_document_cases()]),
        ("promotion servers", [(b, lambda b=b: promo_server_case(brawl, b)) for b in PROMO_SERVER_CASES]),
        ("page messages", [(n, lambda f=f, k=k: page_case(brawl, f, k)) for n, f, k in PAGE_CASES]),
        ("page's server: HTTP", [(n, lambda m=m, t=t, h=h, c=c: http_case(brawl, m, t, h, c)) for n, m, t, h, c in HTTP_CASES]),
        ("page's server: peers", [(n, lambda f=f: f(brawl)) for n, f in PEER_CASES]),
        ("navigation-mesh cache", [(n, lambda f=f: nav_cache_case(brawl, f, reference)) for n, f in NAV_CACHE_CASES]),
        ("replay and scenario files", [(n + " (" + c + ")", lambda m=m, e=e, c=c: replay_case(brawl, m, e, c))
                                       for n, m, e in REPLAY_CASES for c in ("run", "serve --replay")]),
        ("playtest", [(n, lambda a=a, w=w, e=e, k=k: playtest_case(brawl, a, w, e, k)) for n, a, w, e, k in playtest_cases(scratch)]),
        ("playtest shard files", [(n, lambda m=m, e=e: shard_case(brawl, m, e)) for n, m, e in shards]),
        ("the game's own run", own_cases),
    ]
    rows = []
    for name, cases in classes:
        counts = [0, 0, 0, 0]
        for case, fn in cases:
            try:
                o = fn()
            except Exception as e:  # the harness itself failed: counted as unclear, shown
                o = Outcome(unclear=True, note="harness: %r" % e)
            flags = [o.crash, o.hang, o.unclear, o.lost]
            counts = [c + int(f) for c, f in zip(counts, flags)]
            if verbose or any(flags):
                print("  %-30s %-50s %s %s" % (name, case, "ok" if not any(flags) else "FAULT", o.note), file=sys.stderr)
        rows.append((name, len(cases), *counts))
    os.chmod(os.path.join(scratch, "locked"), 0o700)
    subprocess.run(["umount", mount_point], stderr=subprocess.DEVNULL)
    shutil.rmtree(scratch, ignore_errors=True)
    return rows


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    brawl = os.path.abspath(args[0] if args else ROOT / "build" / "default" / "app" / "brawl")
    rows = table(brawl, "--verbose" in sys.argv)
    head = ("class", "cases", "crashes", "hangs", "unclear errors", "progress lost")
    if "--markdown" in sys.argv:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for r in rows:
            print("| " + " | ".join(str(x) for x in r) + " |")
    else:
        print("%-30s %6s %8s %6s %15s %14s" % head)
        for r in rows:
            print("%-30s %6d %8d %6d %15d %14d" % r)
    return 1 if any(sum(r[2:]) for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
