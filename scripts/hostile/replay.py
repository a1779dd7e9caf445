"""Replay and scenario files: refused before the run, with the file, the place and the limit."""
import json
import os
import tempfile

from .harness import judge, run, scenario_file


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


def classes(brawl, scratch):
    return [("replay and scenario files", [(n + " (" + c + ")", lambda m=m, e=e, c=c: replay_case(brawl, m, e, c))
                                           for n, m, e in REPLAY_CASES for c in ("run", "serve --replay")])]
