"""Command-line options and the data folder: refused with exit 2 naming the option."""
import os
import tempfile
from pathlib import Path

from .harness import judge, run, scenario_file, small_content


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


def classes(brawl, scratch):
    return [("command-line options", [(n, lambda a=a, e=e: option_case(brawl, a, e)) for n, a, e in option_cases(scratch)]),
            ("data folder", [(n, lambda f=f, e=e: data_dir_case(brawl, f, e)) for n, f, e in data_dir_cases(scratch)])]


def unlock(scratch):
    os.chmod(os.path.join(scratch, "locked"), 0o700)
