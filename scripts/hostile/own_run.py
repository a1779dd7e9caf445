"""The game's own run: a stalled icon server, a full disk, a seed out of range."""
import http.server
import os
import subprocess
import tempfile
import time

from .harness import CONTENT, TIMEOUT, game_copy, judge, run, scenario_file, small_content, write
from .promo import promo_doc, seal, serving
from .store import keeps_the_saved_coins, saved_store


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
    with serving(IconStall) as base, tempfile.TemporaryDirectory() as d:
        game_copy(d)
        doc = promo_doc([base + "/icons/com.brawlgames.citypatrol.png", base + "/icons/com.brawlgames.jailbreak.png"], site=base)
        sealed = seal(brawl, doc, d).encode()
        IconStall.document = sealed
        write(d, {"brawlUserDetails.xml": sealed})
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


def full_disk_case(brawl, mount_point):
    """A data folder on a full file system: the run says so, fails, and the saved value stays."""
    with tempfile.TemporaryDirectory() as d:
        small_content(d)
        db = os.path.join(mount_point, "prefs.db")
        saved_store(db).close()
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
        if not keeps_the_saved_coins(db):
            o.lost, o.note = True, (o.note + " the saved value is gone").strip()
        return o


def classes(brawl, scratch):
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
    return [("the game's own run", cases)]


def unmount(scratch):
    subprocess.run(["umount", os.path.join(scratch, "full")], stderr=subprocess.DEVNULL)
