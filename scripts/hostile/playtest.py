"""The playtest: bounded matrices and processes, the records of finished runs kept, and shard
files refused naming the file (and the run)."""
import json
import os
import tempfile
from pathlib import Path

from .harness import judge, run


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


def classes(brawl, scratch):
    shards = shard_cases(brawl, scratch)
    return [("playtest", [(n, lambda a=a, w=w, e=e, k=k: playtest_case(brawl, a, w, e, k)) for n, a, w, e, k in playtest_cases(scratch)]),
            ("playtest shard files", [(n, lambda m=m, e=e: shard_case(brawl, m, e)) for n, m, e in shards])]
