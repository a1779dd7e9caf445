#!/usr/bin/env python3
"""Fails when the game folders break their layering (docs/architecture.md).

A game file may include engine/ and the game folders its own folder stands on, never runtime/,
app/, autopilot/ or tests/. A component's header and source count as one unit; no two units
may include each other, directly or through others.

Usage: check_layers.py SOURCE_DIR [STAMP_FILE]
"""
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
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def includes(root, path):
    """(line number, include as a path from the source root) of each include of our own files."""
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if m := INCLUDE.match(line):
            target = m.group(1)
            if "/" not in target and (path.parent / target).exists():
                target = (path.parent / target).relative_to(root).as_posix()
            yield number, target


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


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    # Everything else of the source tree is off limits: runtime/, app/, autopilot/, tests/...
    ours = {d.name for d in root.iterdir() if d.is_dir() and not d.name.startswith(".")}
    errors = []
    unit_edges, folder_edges = {}, {}
    where_of = {}  # (from, to) -> the first include that makes the edge
    for folder in MAY_INCLUDE:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            name = path.relative_to(root).as_posix()
            unit = name.rsplit(".", 1)[0]
            for number, target in includes(root, path):
                top = target.split("/", 1)[0]
                where = f"{name}:{number}: #include \"{target}\""
                if top == ENGINE or "/" not in target or top not in ours:
                    continue
                if top not in MAY_INCLUDE:
                    errors.append(f"{where}: game folders see only engine/ and the game folders below them, never {top}/")
                    continue
                if top != folder and top not in MAY_INCLUDE[folder]:
                    allowed = ", ".join(sorted(MAY_INCLUDE[folder] | {ENGINE})) or ENGINE
                    errors.append(f"{where}: {folder}/ may include only {allowed}")
                    continue
                target_unit = target.rsplit(".", 1)[0]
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
    if errors:
        print("Game layering broken (see docs/architecture.md):", file=sys.stderr)
        for e in errors:
            print("  " + e, file=sys.stderr)
        return 1
    if len(sys.argv) > 2:
        pathlib.Path(sys.argv[2]).touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
