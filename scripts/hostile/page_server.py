"""The page's server: requests answered as HTTP says, and peers that hold its resources."""
import os
import socket
import tempfile
import time
from pathlib import Path

from .harness import ROOT
from .serve import http_request, serve_case, ws_connect, ws_frame, ws_reads_pong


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


def classes(brawl, scratch):
    return [("page's server: HTTP", [(n, lambda m=m, t=t, h=h, c=c: http_case(brawl, m, t, h, c)) for n, m, t, h, c in HTTP_CASES]),
            ("page's server: peers", [(n, lambda f=f: f(brawl)) for n, f in PEER_CASES])]
