"""Running `brawl` on one case and judging its end: a crash, a hang, an unclear answer or a
clear one; and the small content folders and scenario files the cases run on."""
import json
import shutil
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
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
