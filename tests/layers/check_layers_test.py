"""The layering check stops on each kind of broken include and lets a sound tree through."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

# A small sound tree: each folder includes only what it may.
SOUND = {
    "engine/object.h": "",
    "runtime/loop.h": "",
    "kits/Joystick.h": '#include "engine/object.h"\n',
    "flow/GameManager.h": '#include "kits/Joystick.h"\n',
    "hero/HeroFlight.h": '#include "flow/GameManager.h"\n',
    "hero/HeroFlight.cpp": '#include "hero/HeroFlight.h"\n#include "hero/Stamina_Controls.h"\n',
    "hero/Stamina_Controls.h": "",
    "missions/ObjectiveHandler.cpp": '#include "hero/HeroFlight.h"\n#include <vector>\n',
}


def run(extra):
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        for name, text in {**SOUND, **extra}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        stamp = root / "layers.stamp"
        done = subprocess.run([sys.executable, str(CHECK), str(root), str(stamp)], capture_output=True, text=True)
        return done.returncode, done.stderr, stamp.exists()


class CheckLayers(unittest.TestCase):
    def test_a_sound_tree_passes_and_leaves_the_stamp(self):
        self.assertEqual(run({}), (0, "", True))

    def test_each_broken_include_stops_the_check_naming_file_and_line(self):
        cases = [
            ("runtime from a game folder", {"hero/Fighter.cpp": '// x\n#include "runtime/loop.h"\n'},
             'hero/Fighter.cpp:2: #include "runtime/loop.h"'),
            ("runtime in angle brackets", {"kits/Turret.cpp": "#include <runtime/loop.h>\n"},
             "kits/Turret.cpp:1: #include \"runtime/loop.h\""),
            ("a folder above", {"flow/LevelIntro.cpp": '#include "missions/ObjectiveHandler.h"\n'},
             "flow/ may include only engine, kits"),
            ("a cycle between files of one folder", {"hero/Stamina_Controls.cpp": '#include "hero/HeroFlight.h"\n'},
             "include cycle between game files: hero/HeroFlight -> hero/Stamina_Controls -> hero/HeroFlight"),
            ("a cycle through a header named from its own folder",
             {"hero/Stamina_Controls.cpp": '#include "HeroFlight.h"\n'},
             "hero/Stamina_Controls.cpp:1: #include \"hero/HeroFlight.h\""),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                code, errors, stamped = run(files)
                self.assertEqual(code, 1)
                self.assertIn(expected, errors)
                self.assertFalse(stamped)


if __name__ == "__main__":
    unittest.main()
