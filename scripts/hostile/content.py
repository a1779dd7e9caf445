"""Content files and scenario files: refused with exit 2 naming the file and the place, or run
to the end."""
import json
import tempfile

from .harness import CONTENT, judge, run, scenario_file, small_content


# ---- content files: refused with exit 2, naming the file and the place (a level with nothing
# to win plays, with a warning saying so) ----

def nested(levels):
    return '{"objects": [' + '{"name": "A", "children": [' * levels + '{"name": "A"}' + ']}' * levels + ']}'


CONTENT_CASES = [
    ("not JSON", {"scenes/Main.json": "{"}, "scenes/Main.json: line 1 column 2: not valid JSON"),
    ("empty file", {"scenes/Main.json": ""}, "scenes/Main.json: line 1 column 1"),
    ("NUL bytes", {"scenes/Main.json": b'{"objects": [\x00]}'}, "scenes/Main.json: line 1"),
    ("brackets 100000 deep", {"scenes/Main.json": "[" * 100000}, "nested deeper than 200 levels"),
    ("objects 70 deep", {"scenes/Main.json": nested(70)}, "objects nested deeper than 64 levels"),
    ("number past a double", {"scenes/Main.json": '{"objects": [{"name": "A", "position": [1e400, 0, 0]}]}'},
     "a number beyond the range of a double"),
    ("float field past a float", {"scenes/Main.json": '{"objects": [{"name": "A", "position": [1e39, 0, 0]}]}'},
     "/objects/0/position/0: expected a number that fits a float"),
    ("int field one past int", {"scenes/Main.json": '{"objects": [{"name": "A", "components": [{"type": "Zidadid_Controler", "totalenemy": 2147483648}]}]}'},
     "/objects/0/components/0/totalenemy: expected an integer in -2147483648..2147483647"),
    ("int field one below int", {"scenes/Main.json": '{"objects": [{"name": "A", "components": [{"type": "Zidadid_Controler", "totalenemy": -2147483649}]}]}'},
     "/totalenemy: expected an integer in"),
    ("layer 32", {"scenes/Main.json": '{"objects": [{"name": "A", "layer": 32}]}'}, "/objects/0/layer: expected a layer 0..31"),
    ("layer 2^32", {"scenes/Main.json": '{"objects": [{"name": "A", "layer": 4294967296}]}'}, "/objects/0/layer: expected a layer 0..31"),
    ("scene name leaving the folder", {"build.json": '{"scenes": ["../Main"]}'}, "build.json: /scenes/0: scene name '../Main' holds a path separator"),
    ("scene name of 10000 characters", {"build.json": json.dumps({"scenes": ["S" * 10000]})}, "build.json: /scenes/0: a scene name of 10000 characters"),
    ("template that holds itself", {"templates/T.json": '{"children": [{"template": "T"}]}'}, "templates/T.json: /: template 'T' contains itself"),
    ("template chain of 80", {**{"templates/T%d.json" % i: '{"children": [{"template": "T%d"}]}' % (i + 1) for i in range(79)},
                              "templates/T79.json": "{}"}, "objects nested deeper than 64 levels"),
    ("unknown component type", {"scenes/Main.json": '{"objects": [{"name": "A", "components": [{"type": "Nope"}]}]}'},
     "/objects/0/components/0/type: unknown component type 'Nope'"),
    ("settings.json a folder", {"settings.json/x": ""}, "settings.json: /: cannot read the file"),
    ("layer number 2^40 in settings", {"settings.json": '{"layers": {"1099511627776": "Big"}}'}, "settings.json: /layers/1099511627776: expected a layer 0..31"),
    ("a million objects, then one that is none", {"scenes/Main.json": '{"objects": [' + '{"name": "A"},' * 1000000 + '1]}'},
     "scenes/Main.json: /objects/1000000: expected an object"),
    ("a mission controller with no mission", {"scenes/Main.json": '{"objects": [{"name": "Jail", "components": [{"type": "MissionController", "Enemyplayer": []}]}]}'},
     "--mission 0: Main plays no mission: its MissionController on Jail sets up none", ["play", "--scene", "Main", "--mission", "0"], 0),
]


def content_case(brawl, files, expect, args=None, want_code=2):
    with tempfile.TemporaryDirectory() as d:
        small_content(d, files)
        code, out = run([brawl] + (args or ["run", scenario_file(d, {"until": 0.1})]) + ["--assets", d])
        return judge(code, out, want_code, expect)


# ---- scenario files: refused with exit 2 naming the file and place, or run to the end ----

SCENARIO_CASES = [
    ("not JSON", "{", 2, "s.json: byte 2: not valid JSON"),
    ("arrays 100000 deep in an argument", '{"steps": [{"at": 1, "call": "ParticleSystem.Play", "args": [' + "[" * 100000 + "]}",
     2, "nested deeper than 200 levels"),
    ("seconds past a double", '{"until": 1e400}', 2, "a number beyond the range of a double"),
    ("until past the frame counter", '{"until": 1e16}', 2, "/until: expected the real seconds to run, at most 1e15"),
    ("fps 0", '{"fps": 0}', 2, "/fps: expected frames per second, 1..1000"),
    ("fps one past int", '{"fps": 2147483648}', 2, "/fps: expected frames per second, 1..1000"),
    ("mission one past int", '{"mission": 2147483648}', 2, "/mission: expected an integer mission index in -2147483648..2147483647"),
    ("a step at a negative second", '{"steps": [{"at": -1, "tap": "Pad"}]}', 2, "/steps/0/at: expected the real second"),
    ("a saved int past int", '{"prefs": {"coins": 2147483648}}', 2, "/prefs/coins: expected an int in"),
    ("a scene index past int", '{"scene": 4294967296}', 2, "/scene: expected a scene name or build index"),
    ("a mission past the game's tables", '{"scene": "City", "mission": 13}', 2, "s.json: /mission: mission 13: the game's missions are 0-12"),
    ("a City mission nothing sets up", '{"scene": "City", "mission": 7, "until": 0.1}', 0,
     "s.json: /mission: mission 7: City plays missions 0-6"),
    ("a selector of 10000 characters", json.dumps({"steps": [{"at": 0.05, "tap": "P" * 10000}], "until": 0.1}), 0, '"ev":"end"'),
    ("a move to a selector of 10000 characters", json.dumps({"steps": [{"at": 0.05, "move": "Pad", "to": "#" + "T" * 10000}], "until": 0.1}),
     0, '"ev":"end"'),
    ("a key held 1e300 seconds", '{"steps": [{"at": 0, "key": "Space", "hold": 1e300}], "until": 0.1}', 0, '"ev":"end"'),
    ("a joystick past a float", '{"steps": [{"at": 0, "joystick": [1e39, 0]}]}', 2, "/steps/0/joystick/0: expected a number that fits a float"),
    ("a million steps at one second", json.dumps({"steps": [{"at": 0.05, "probe": "Pad"}] * 1000000, "until": 0.1}), 0, '"ev":"end"'),
]


def scenario_case(brawl, text, want_code, expect):
    with tempfile.TemporaryDirectory() as d:
        small_content(d)
        assets = str(CONTENT) if '"City"' in text else d
        code, out = run([brawl, "run", scenario_file(d, text), "--assets", assets])
        return judge(code, out, want_code, expect)


def classes(brawl, scratch):
    return [("content files", [(c[0], lambda c=c: content_case(brawl, *c[1:])) for c in CONTENT_CASES]),
            ("scenarios", [(n, lambda t=t, c=c, e=e: scenario_case(brawl, t, c, e)) for n, t, c, e in SCENARIO_CASES])]
