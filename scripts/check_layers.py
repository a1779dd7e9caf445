#!/usr/bin/env python3
"""Fails when the game folders, the runtime or its players break their layering
(docs/architecture.md, whose tables this script prints with --tables and a test compares).

A game file may include engine/ and the game folders its own folder stands on, never runtime/,
app/, autopilot/ or tests/. A component's header and source count as one unit; no two units
may include each other, directly or through others.

A file of the runtime, the autopilot or the command may include its own layer, the leaves (small
headers that include nothing else of ours) and the layers RUNTIME_MAY_INCLUDE names for it. A
file belongs to the layer of the longest folder of the table it lies in.

Each include is judged by the file it names, found as the compiler finds it: a "..." include
first from the including file's folder, then (like every <...> include) from the include root,
the source tree, whose engine/ and game folders build/<preset>/game_include/ links to. The path
is normalised (os.path.normpath), so `kits/../missions/M.h` counts as missions/. An include that
climbs out of the source tree, names an absolute path or is not a "..." or <...> path at all
(a macro) stops the check outright.

Usage: check_layers.py SOURCE_DIR [STAMP_FILE]
       check_layers.py --tables
"""
import os
import pathlib
import re
import sys

# Each game folder and the game folders it may include; keep in step with docs/architecture.md.
MAY_INCLUDE = {
    "kits": set(),
    "promo": set(),
    "flow": {"kits"},
    "menus": {"kits", "flow"},
    "opponents": {"kits", "flow"},
    "hero": {"kits", "flow", "menus", "opponents"},
    "world": {"kits", "flow", "opponents", "hero"},
    "missions": {"kits", "flow", "menus", "opponents", "hero", "world"},
}
ENGINE = "engine"
CORE = "runtime"
BACKENDS = ["runtime/physics/backend", "runtime/navigation/backend", "runtime/animation/backend"]
# Each layer of the runtime and of its players, and the layers (or single files) it may include
# besides its own and the leaves.
RUNTIME_MAY_INCLUDE = {
    # A library façade wraps its library behind handles and ids and knows nothing else.
    **{backend: set() for backend in BACKENDS},
    # Content is read and built from the engine's types: it knows no runtime internals.
    "runtime/content": {ENGINE, "runtime/animation/animator_controller.h"},
    # The frame, the scene graph and the systems (its own files and physics/, navigation/,
    # animation/, http/): it does not know the page.
    CORE: {ENGINE, "runtime/content", *BACKENDS},
    # The page's side: it drives the runtime, which does not know it.
    "runtime/live": {ENGINE, CORE, "runtime/content", *BACKENDS},
    # A player built on the runtime: it sees the game only as a person does.
    "autopilot": {ENGINE, CORE, "runtime/live"},
    # The `brawl` command puts everything together.
    "app": set(),  # everything but tests/: filled in below
}
RUNTIME_MAY_INCLUDE["app"] = {ENGINE, *RUNTIME_MAY_INCLUDE, *MAY_INCLUDE} - {"app"}
LEAVES = {"engine/slot_id.h", "runtime/slot_pool.h", "runtime/json_limits.h", "runtime/atomic_file.h"}
# Every name a C or C++ source or header goes by (compared in lower case, so .C and .H too).
SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".hxx", ".h++", ".inl", ".inc", ".ipp", ".tpp", ".tcc",
                   ".c", ".cc", ".cpp", ".cxx", ".c++", ".cppm", ".ixx", ".mpp"}
INCLUDES = {"include", "include_next", "import"}
IDENT = re.compile(r"[A-Za-z_$\x80-\U0010ffff][A-Za-z0-9_$\x80-\U0010ffff]*")
PP_NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|'[A-Za-z0-9_]|[A-Za-z0-9_.])*")
RAW_OPEN = re.compile(r'"([^()\\\s"]{0,16})\(')


def splice(text):
    """The text with its line splices (backslash-newline) removed, and the line of each character."""
    out, lines, line, i = [], [], 1, 0
    while i < len(text):
        if text[i] == "\\" and (m := re.match(r"\\[ \t]*(\r\n|\n)", text[i:i + 64])):
            i += m.end()
            line += 1
            continue
        out.append(text[i])
        lines.append(line)
        line += text[i] == "\n"
        i += 1
    return "".join(out), lines + [line]


def directives(text):
    """(line, directive name, header name with its quotes or angle brackets or else the rest of
    the line) of each include, include_next or import directive, read as the preprocessor reads
    it: after line splices, with comments as blanks, and past string, character and raw string
    literals."""
    s, line_of = splice(text)
    n, i, line_start = len(s), 0, True

    def skip_space(i):  # blanks and comments inside one directive
        while i < n:
            if s[i] in " \t\v\f\r":
                i += 1
            elif s.startswith("/*", i):
                end = s.find("*/", i + 2)
                i = n if end < 0 else end + 2
            elif s.startswith("//", i):
                end = s.find("\n", i)
                i = n if end < 0 else end
            else:
                break
        return i

    def literal(i):  # past the string or character literal opening at s[i]
        quote, i = s[i], i + 1
        while i < n and s[i] != quote and s[i] != "\n":
            i += 2 if s[i] == "\\" else 1
        return i + 1

    while i < n:
        c = s[i]
        if c == "\n":
            line_start, i = True, i + 1
            continue
        if c in " \t\v\f\r" or s.startswith("/*", i) or s.startswith("//", i):
            i = skip_space(i)
            continue
        if line_start and (c == "#" or s.startswith("%:", i)):
            line = line_of[i]
            i = skip_space(i + (1 if c == "#" else 2))
            name = IDENT.match(s, i)
            if name and name.group() in INCLUDES:
                i = skip_space(name.end())
                close = {'"': '"', "<": ">"}.get(s[i] if i < n else "")
                end = s.find(close, i + 1) if close else -1
                if close and end >= 0 and "\n" not in s[i:end]:
                    yield line, name.group(), s[i:end + 1]
                    i = end + 1
                else:
                    rest = s[i:s.find("\n", i) if "\n" in s[i:] else n].strip()
                    yield line, name.group(), rest or None
            line_start = False
            continue
        line_start = False
        if m := IDENT.match(s, i):
            i = m.end()
            if i < n and s[i] == '"' and m.group() in ("R", "u8R", "uR", "UR", "LR") and (
                    raw := RAW_OPEN.match(s, i)):
                end = s.find(")" + raw.group(1) + '"', raw.end())
                i = n if end < 0 else end + len(raw.group(1)) + 2
            elif i < n and s[i] in "\"'" and m.group() in ("u8", "u", "U", "L"):
                i = literal(i)
        elif m := PP_NUMBER.match(s, i):
            i = m.end()
        elif c in "\"'":
            i = literal(i)
        else:
            i += 1


def climbs_out(path):
    return path == ".." or path.startswith("../")


def resolve(root, folder, written):
    """(path from the source root or None when outside it, what is wrong or None) of an include."""
    target = written[1:-1]
    if os.path.isabs(target):
        return None, "an absolute path; include by a path from the source tree"
    bases = ([folder] if written[0] == '"' else []) + [""]
    for base in bases:
        lexical = os.path.normpath(os.path.join(base, target))
        if climbs_out(lexical):
            return None, "climbs out of the source tree"
        found = root / base / target
        if found.is_file():
            real = os.path.relpath(os.path.realpath(found), root)
            if climbs_out(real):
                return None, "leads out of the source tree through a link"
            return pathlib.Path(real).as_posix(), None
    return pathlib.Path(lexical).as_posix(), None


def sources(root, folder):
    """Every C or C++ file of a game folder, as paths from the source root."""
    for top, dirs, files in os.walk(root / folder):
        dirs.sort()
        for file in sorted(files):
            if pathlib.Path(file).suffix.lower() in SOURCE_SUFFIXES:
                yield (pathlib.Path(top) / file).relative_to(root).as_posix()


def unit_of(name):
    suffix = pathlib.PurePosixPath(name).suffix
    return name[:-len(suffix)] if suffix else name


def find_cycle(edges):
    """One cycle of the graph as a list of nodes, or None."""
    state = {}  # node -> 1 while on the path, 2 when done

    def visit(node, path):
        state[node] = 1
        path.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state and (cycle := visit(nxt, path)):
                return cycle
        path.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state and (cycle := visit(node, [])):
            return cycle
    return None


def includes(root, name, errors):
    """(where, the included path from the source root) of each include of a file that names a
    file of ours or another's by a sound path; what is wrong with the others goes to errors."""
    text = (root / name).read_text(encoding="utf-8", errors="replace")
    for number, keyword, written in directives(text):
        where = f"{name}:{number}: #{keyword} {written or ''}".rstrip()
        if not written or written[0] not in '"<':
            errors.append(f'{where}: not a "..." or <...> path (a macro?); name the file itself')
            continue
        target, wrong = resolve(root, pathlib.PurePosixPath(name).parent.as_posix(), written)
        if wrong:
            errors.append(f"{where}: {wrong}")
            continue
        yield (where + f" ({target})" if target != written[1:-1] else where), target


def layer_of(path):
    """The layer of RUNTIME_MAY_INCLUDE a path from the source root lies in, or None."""
    folders = [layer for layer in RUNTIME_MAY_INCLUDE if path.startswith(layer + "/")]
    return max(folders, key=len, default=None)


def runtime_errors(root):
    """Every include of the runtime, the autopilot and the command that breaks their layering."""
    errors = []
    tops = sorted({layer.split("/", 1)[0] for layer in RUNTIME_MAY_INCLUDE})
    ours = {d.name for d in root.iterdir() if d.is_dir()}
    for name in (name for top in tops if (root / top).is_dir() for name in sources(root, top)):
        layer = layer_of(name)
        allowed = RUNTIME_MAY_INCLUDE[layer]
        for where, target in includes(root, name, errors):
            top = target.split("/", 1)[0]
            if "/" not in target or top not in ours or target in LEAVES or target in allowed:
                continue
            to = layer_of(target) or (ENGINE if top == ENGINE else top if top in MAY_INCLUDE else None)
            if to == layer or to in allowed:
                continue
            named = ", ".join(sorted({t for t in allowed if not t.endswith(".h")}) + ["the leaves"])
            errors.append(f"{where}: {layer}/ may include only {named}")
    return errors


def tables():
    """The layer tables of docs/architecture.md, as Markdown."""
    def table(head, rows):
        cells = [head, ["-" * len(h) for h in head]] + rows
        widths = [max(len(r[i]) for r in cells) for i in range(len(head))]
        return "\n".join("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |" for r in cells) + "\n"

    def names(items):
        return ", ".join(f"`{i}`" if i.endswith(".h") else f"`{i}/`" for i in items) or "nothing"

    game = table(["folder", "may include (besides `engine/` and itself)"],
                 [[f"`{f}`", names(sorted(may, key=list(MAY_INCLUDE).index))] for f, may in MAY_INCLUDE.items()])
    order = [ENGINE] + list(RUNTIME_MAY_INCLUDE) + list(MAY_INCLUDE)
    def runtime_names(layer, may):
        if may == set(order) - {layer}:
            return "`engine/`, every layer above and every game folder"
        return names(sorted(may, key=lambda m: (m.endswith(".h"), order.index(m) if m in order else 0, m)))

    runtime = table(["layer", "may include (besides itself and the leaves)"],
                    [[f"`{layer}/`", runtime_names(layer, may)] for layer, may in RUNTIME_MAY_INCLUDE.items()])
    leaves = "The leaves: " + names(sorted(LEAVES)) + ".\n"
    return game + "\n" + runtime + "\n" + leaves


def main():
    if sys.argv[1:] == ["--tables"]:
        print(tables(), end="")
        return 0
    root = pathlib.Path(sys.argv[1]).resolve()
    # Everything else of the source tree is off limits: runtime/, app/, autopilot/, tests/...
    ours = {d.name for d in root.iterdir() if d.is_dir()}
    errors = []
    unit_edges, folder_edges = {}, {}
    where_of = {}  # (from, to) -> the first include that makes the edge
    queue = [name for folder in MAY_INCLUDE for name in sources(root, folder)]
    seen = set(queue)
    while queue:
        name = queue.pop(0)
        folder, unit = name.split("/", 1)[0], unit_of(name)
        for where, target in includes(root, name, errors):
            top = target.split("/", 1)[0]
            if "/" not in target:
                if (root / target).is_file():
                    errors.append(f"{where}: game folders see only engine/ and the game folders below them")
                continue
            if top == ENGINE or top not in ours:
                continue
            if top not in MAY_INCLUDE:
                errors.append(f"{where}: game folders see only engine/ and the game folders below them, never {top}/")
                continue
            if top != folder and top not in MAY_INCLUDE[folder]:
                allowed = ", ".join(sorted(MAY_INCLUDE[folder] | {ENGINE})) or ENGINE
                errors.append(f"{where}: {folder}/ may include only {allowed}")
                continue
            if target not in seen and (root / target).is_file():  # a game file of any name
                seen.add(target)
                queue.append(target)
            target_unit = unit_of(target)
            if target_unit != unit:
                unit_edges.setdefault(unit, set()).add(target_unit)
                where_of.setdefault((unit, target_unit), where)
            if top != folder:
                folder_edges.setdefault(folder, set()).add(top)
                where_of.setdefault((folder, top), where)
    for what, edges in (("folders", folder_edges), ("files", unit_edges)):
        if cycle := find_cycle(edges):
            errors.append(f"include cycle between game {what}: " + " -> ".join(cycle))
            errors += [f"  {where_of[step]}" for step in zip(cycle, cycle[1:])]
    errors += runtime_errors(root)
    if errors:
        print("Layering broken (see docs/architecture.md):", file=sys.stderr)
        for e in errors:
            print("  " + e, file=sys.stderr)
        return 1
    if len(sys.argv) > 2:
        pathlib.Path(sys.argv[2]).touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
