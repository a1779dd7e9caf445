"""Promotion documents and icons, and the servers that send them."""
import contextlib
import http.server
import socket
import tempfile
import threading
import time
from pathlib import Path

from .harness import CONTENT, ROOT, game_copy, judge, run, scenario_file, write


# ---- promotion documents and icons: the loader on the content's own loopback server ----

def seal(brawl, xml, folder):
    p = Path(folder) / "plain.xml"
    p.write_text(xml)
    code, out = run([brawl, "promo", "seal", str(p), "--assets", str(CONTENT)])
    if code != 0:
        raise RuntimeError("cannot seal a document: " + out)
    return out.strip()


def promo_doc(urls, count=None, extra="", site="http://promo.brawl.invalid"):
    packages = "".join(' Package%d="%s"' % (i + 1, u) for i, u in enumerate(urls))
    n = len(urls) if count is None else count
    return ('<?xml version="1.0" encoding="utf-8"?>\n<Root><IDs NativePopupCount="%s"%s DN="x" UR="%s/Global.xml" '
            'AUR="%s/AGlobal.xml"/>%s</Root>' % (n, packages, site, site, extra))


@contextlib.contextmanager
def serving(handler):
    """A loopback HTTP server of HANDLER on a thread of its own while the block runs; its address."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield "http://127.0.0.1:%d" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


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
    with serving(type("H", (Hostile,), {"behaviour": behaviour})) as base, tempfile.TemporaryDirectory() as d:
        game_copy(d)
        local = promo_doc([base + "/icons/com.brawlgames.citypatrol.png"], site=base)
        write(d, {"brawlUserDetails.xml": seal(brawl, local, d).encode()})
        s = {"scene": "Startup", "device": {"platform": "Android", "network": True}, "until": 8}
        code, out = run([brawl, "run", scenario_file(d, s), "--assets", d])
        return judge(code, out, 0, '"ev":"end"')


def classes(brawl, scratch):
    return [("promotion documents and icons", [(n, lambda f=f: promo_document_case(brawl, f)) for n, f in promo_document_cases()]),
            ("promotion servers", [(b, lambda b=b: promo_server_case(brawl, b)) for b in PROMO_SERVER_CASES])]
