"""The length check fails on a long file of ours that does not say why, naming it, and reads
nothing that is not ours."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
CHECK = SCRIPTS / "check_lengths.py"
sys.path.insert(0, str(SCRIPTS))
from check_lengths import BEING_SPLIT  # noqa: E402


def lines(n, first=None, end="\n"):
    body = [f"x{i}" for i in range(n)]
    if first:
        body[:len(first)] = first
    return "\n".join(body) + end


# The files being split are long; the rest of a sound tree is short or says why it is long.
SOUND = {
    **{name: lines(900) for name in BEING_SPLIT},
    "hero/Fighter.cpp": lines(400),
    "web/ui/layout.js": lines(120),
    "scripts/tool.py": lines(401, ["#!/usr/bin/env python3", "# Over 400 lines: one table of cases, read top to bottom."]),
    "world/Grammar.h": lines(500, ["#pragma once", "/* Over 400 lines: the generated tables of one grammar. */"]),
}


def run(extra):
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        for name, text in {**SOUND, **extra}.items():
            if text is None:
                continue
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckLengths(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        self.assertEqual(run({}), (0, ""))

    def test_a_long_file_of_ours_fails_naming_it(self):
        cases = [
            ("a planted C++ file of 401 lines", "kits/Planted.cpp", lines(401)),
            ("a header", "engine/big.h", lines(401)),
            ("a page module", "web/scene/planted.mjs", lines(401)),
            ("a Python script", "scripts/planted.py", lines(401)),
            ("a shell script", "scripts/planted.sh", lines(401)),
            ("a shell script known by its first line", ".ci/planted", lines(401, ["#!/usr/bin/env bash"])),
            ("a last line without its newline", "flow/Planted.cpp", lines(401, end="")),
            ("the reason too far down", "menus/Planted.cpp", lines(401, ["#pragma once"] * 5 + ["// Over 400 lines: one long table here."])),
            ("a reason of no words", "menus/Planted.cpp", lines(401, ["// Over 400 lines:"])),
            ("a reason in something that is no comment", "menus/Planted.cpp", lines(401, ['auto s = "Over 400 lines: one long table";'])),
        ]
        for what, name, text in cases:
            with self.subTest(what):
                code, err = run({name: text})
                self.assertEqual(code, 1)
                self.assertIn(f"{name}: 401 lines, over 400", err)

    def test_what_is_not_ours_is_not_read(self):
        cases = [
            ("npm's packages", "web/node_modules/three/build/three.module.js"),
            ("the page's vendor copies", "web/vendor/three.module.js"),
            ("a build tree", "out/gcc/generated.cpp"),
            ("a content file", "content/scenes/City.json"),
            ("a file without a suffix that is no script", "tests/fuzz/corpus/scene_City"),
        ]
        for what, name in cases:
            with self.subTest(what):
                self.assertEqual(run({name: lines(5000), "out/gcc/CMakeCache.txt": ""}), (0, ""))

    def test_an_entry_being_split_goes_when_its_split_lands(self):
        if not BEING_SPLIT:
            self.skipTest("no file is being split")
        name = sorted(BEING_SPLIT)[0]
        code, err = run({name: lines(300)})
        self.assertEqual(code, 1)
        self.assertIn(f"{name}: 300 lines, no longer over 400: take it off BEING_SPLIT", err)
        code, err = run({name: None})
        self.assertEqual(code, 1)
        self.assertIn(f"{name}: on BEING_SPLIT in scripts/check_lengths.py but not in the tree", err)


if __name__ == "__main__":
    unittest.main()
