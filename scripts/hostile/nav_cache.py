"""The navigation-mesh cache: a bad file is built again and replaced, and the game is the same."""
import hashlib
import os
import struct
import tempfile
from pathlib import Path

from .harness import Outcome, judge, run, scenario_file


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


def classes(brawl, scratch):
    reference = nav_reference(brawl)
    return [("navigation-mesh cache", [(n, lambda f=f: nav_cache_case(brawl, f, reference)) for n, f in NAV_CACHE_CASES])]
