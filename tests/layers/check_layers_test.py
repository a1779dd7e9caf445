"""The layering check stops on each kind of broken include and lets a sound tree through."""
import os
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
    "runtime/slot_pool.h": "",
    "runtime/runtime.h": '#include "engine/object.h"\n#include "runtime/content/content.h"\n',
    "runtime/physics/physics_system.h": '#include "runtime/runtime.h"\n#include "runtime/physics/backend/world.h"\n',
    "runtime/physics/backend/world.h": '#include "runtime/slot_pool.h"\n#include "world_state.h"\n',
    "runtime/physics/backend/world_state.h": "",
    "runtime/navigation/backend/nav_world.h": "",
    "runtime/content/content.h": '#include "engine/object.h"\n',
    "runtime/live/hub.h": '#include "runtime/runtime.h"\n#include "runtime/physics/backend/world.h"\n',
    "autopilot/Hands.cpp": '#include "runtime/live/hub.h"\n',
    "app/main.cpp": '#include "autopilot/Hands.cpp"\n#include "missions/ObjectiveHandler.cpp"\n',
    "tests/fixture.h": "",
}


class Link(str):
    """A symbolic link to this path, instead of a file of this text."""


def run(extra):
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        for name, text in {**SOUND, **extra}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            if isinstance(text, Link):
                os.symlink(text, root / name)
            else:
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
             "kits/Turret.cpp:1: #include <runtime/loop.h>: game folders see only engine/"),
            ("a folder above", {"flow/LevelIntro.cpp": '#include "missions/ObjectiveHandler.h"\n'},
             "flow/ may include only engine, kits"),
            ("a quoted path climbing from the file's folder", {"hero/Fighter.cpp": '#include "../runtime/loop.h"\n'},
             'hero/Fighter.cpp:1: #include "../runtime/loop.h" (runtime/loop.h): game folders see only engine/ '
             "and the game folders below them, never runtime/"),
            ("runtime through engine/..", {"kits/Turret.cpp": '#include "engine/../runtime/loop.h"\n'},
             '#include "engine/../runtime/loop.h" (runtime/loop.h): game folders see only'),
            ("a folder above through an allowed one", {"kits/Turret.cpp": '#include "kits/../missions/Ending.h"\n'},
             'kits/Turret.cpp:1: #include "kits/../missions/Ending.h" (missions/Ending.h): kits/ may include only engine'),
            ("out of the tree from the file's folder", {"flow/LevelIntro.cpp": '#include "../../outside.h"\n'},
             'flow/LevelIntro.cpp:1: #include "../../outside.h": climbs out of the source tree'),
            ("out of the tree from the include root", {"flow/LevelIntro.cpp": "#include <../runtime/loop.h>\n"},
             "flow/LevelIntro.cpp:1: #include <../runtime/loop.h>: climbs out of the source tree"),
            ("an absolute path", {"flow/LevelIntro.cpp": '#include "/usr/include/stdio.h"\n'},
             'flow/LevelIntro.cpp:1: #include "/usr/include/stdio.h": an absolute path'),
            ("a folder that links out of its own", {"hero/rt": Link("../runtime"), "hero/Fighter.cpp": '#include "hero/rt/loop.h"\n'},
             'hero/Fighter.cpp:1: #include "hero/rt/loop.h" (runtime/loop.h): game folders see only'),
            ("a macro", {"hero/Fighter.cpp": '#define LOOP "runtime/loop.h"\n#include LOOP\n'},
             'hero/Fighter.cpp:2: #include LOOP: not a "..." or <...> path'),
            ("comments and blanks before the path", {"menus/Shop.cpp": '#  include /*x*/ "runtime/loop.h"\n'},
             'menus/Shop.cpp:1: #include "runtime/loop.h": game folders see only'),
            ("a comment over two lines before the path", {"menus/Shop.cpp": '#include /*\n*/ "runtime/loop.h"\n'},
             'menus/Shop.cpp:1: #include "runtime/loop.h": game folders see only'),
            ("a line splice in the directive", {"menus/Shop.cpp": 'int a;\n#inc\\\nlude "runtime/loop.h"\n'},
             'menus/Shop.cpp:2: #include "runtime/loop.h": game folders see only'),
            ("the %: spelling of #", {"menus/Shop.cpp": '%:include "runtime/loop.h"\n'},
             'menus/Shop.cpp:1: #include "runtime/loop.h": game folders see only'),
            ("a comment opener inside a string", {"menus/Shop.cpp": 'auto s = "/*";\n#include "runtime/loop.h"\n// */\n'},
             'menus/Shop.cpp:2: #include "runtime/loop.h": game folders see only'),
            ("a comment opener inside a raw string",
             {"menus/Shop.cpp": 'auto s = R"x(" /* )x";\n#include "runtime/loop.h"\n// */\n'},
             'menus/Shop.cpp:2: #include "runtime/loop.h": game folders see only'),
            ("a game file of any name, included", {"hero/Fighter.cpp": '#include "hero/moves.txt"\n',
                                                   "hero/moves.txt": '#include "runtime/loop.h"\n'},
             'hero/moves.txt:1: #include "runtime/loop.h": game folders see only'),
            *((f"a {suffix} file", {f"kits/Turret{suffix}": '#include "runtime/loop.h"\n'},
               f'kits/Turret{suffix}:1: #include "runtime/loop.h": game folders see only')
              for suffix in (".hpp", ".inl", ".cc", ".cxx", ".hh", ".C")),
            ("a cycle between files of one folder", {"hero/Stamina_Controls.cpp": '#include "hero/HeroFlight.h"\n'},
             "include cycle between game files: hero/HeroFlight -> hero/Stamina_Controls -> hero/HeroFlight"),
            ("a cycle through a header named from its own folder",
             {"hero/Stamina_Controls.cpp": '#include "HeroFlight.h"\n'},
             'hero/Stamina_Controls.cpp:1: #include "HeroFlight.h" (hero/HeroFlight.h)'),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                code, errors, stamped = run(files)
                self.assertEqual(code, 1)
                self.assertIn(expected, errors)
                self.assertFalse(stamped)

    def test_each_include_across_the_runtime_s_layers_stops_the_check(self):
        cases = [
            ("the core includes the page's side", {"runtime/runtime.cpp": '#include "runtime/runtime.h"\n#include "runtime/live/hub.h"\n'},
             'runtime/runtime.cpp:2: #include "runtime/live/hub.h": runtime/ may include only'),
            ("a system includes the page's side from its own folder", {"runtime/physics/query.cpp": '#include "../live/hub.h"\n'},
             'runtime/physics/query.cpp:1: #include "../live/hub.h" (runtime/live/hub.h): runtime/ may include only'),
            ("content includes the runtime's core", {"runtime/content/builder.cpp": '#include "runtime/runtime.h"\n'},
             'runtime/content/builder.cpp:1: #include "runtime/runtime.h": runtime/content/ may include only'),
            ("a backend includes another backend", {"runtime/physics/backend/walls.cpp": '#include "runtime/navigation/backend/nav_world.h"\n'},
             "runtime/physics/backend/ may include only the leaves"),
            ("a backend includes the engine", {"runtime/navigation/backend/mesh.cpp": '#include "engine/object.h"\n'},
             'runtime/navigation/backend/mesh.cpp:1: #include "engine/object.h": runtime/navigation/backend/ may include'),
            ("the core includes a game folder", {"runtime/audio.cpp": '#include "hero/HeroFlight.h"\n'},
             'runtime/audio.cpp:1: #include "hero/HeroFlight.h": runtime/ may include only'),
            ("the autopilot includes the command", {"autopilot/Eyes.cpp": '#include "app/main.cpp"\n'},
             'autopilot/Eyes.cpp:1: #include "app/main.cpp": autopilot/ may include only'),
            ("the command includes a test", {"app/run.cpp": '#include "tests/fixture.h"\n'},
             'app/run.cpp:1: #include "tests/fixture.h": app/ may include only'),
            ("a macro in the runtime", {"runtime/time.cpp": '#include HEADER\n'},
             'runtime/time.cpp:1: #include HEADER: not a "..." or <...> path'),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                code, errors, stamped = run(files)
                self.assertEqual(code, 1)
                self.assertIn(expected, errors)
                self.assertFalse(stamped)

    def test_the_architecture_page_shows_the_tables_the_check_holds(self):
        page = (CHECK.parents[1] / "docs" / "architecture.md").read_text()
        printed = subprocess.run([sys.executable, str(CHECK), "--tables"], capture_output=True, text=True, check=True).stdout
        for table in printed.split("\n\n"):
            with self.subTest(table.splitlines()[0]):
                self.assertIn(table.strip(), page)

    def test_sound_includes_written_other_ways_pass(self):
        cases = [
            ("a header of the same folder by its bare name", {"hero/Fighter.cpp": '#include "Stamina_Controls.h"\n'}),
            ("a header of the folder above a sub-folder", {"promo/Korvane.h": "",
                                                          "promo/cipher/utf8.cpp": '#include "../Korvane.h"\n'}),
            ("an include of runtime/ inside a comment or a string",
             {"kits/Turret.cpp": '/*\n#include "runtime/loop.h"\n*/\nauto s = R"(\n#include "runtime/loop.h"\n)";\n'}),
        ]
        for what, files in cases:
            with self.subTest(what):
                self.assertEqual(run(files), (0, "", True))


if __name__ == "__main__":
    unittest.main()
