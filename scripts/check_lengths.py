#!/usr/bin/env python3
"""Fails when a source file of ours (C++, JavaScript, Python, shell) is over 400 lines and its
first lines do not say why.

A long file says why in a comment among its first five lines that starts "Over 400 lines:" and
goes on with the reason, e.g. `// Over 400 lines: one state machine, read top to bottom.`
Build trees (any folder holding a CMakeCache.txt), npm's packages and the page's minified
vendor copies are not ours and are not read. A shell script without a suffix is known by its
first line (#!/bin/sh, #!/usr/bin/env bash, ...).

Usage: check_lengths.py SOURCE_DIR
"""
import os
import pathlib
import re
import sys

LIMIT = 400
HEAD = 5

# Being split right now: each entry goes as soon as its split lands, and the check fails on an
# entry whose file is no longer over the limit, so that none is left behind.
BEING_SPLIT = {
    "runtime/runtime.cpp",
    "runtime/physics/physics_system.cpp",
    "runtime/animation/backend/controller.cpp",
    "tests/web/e2e.mjs",
}

SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp",
            ".js", ".mjs", ".cjs", ".py", ".sh", ".bash"}
SHELL = re.compile(rb"#!\s*(/usr)?/bin/(env\s+)?(ba|da|k|z)?sh\b")
NOT_OURS = {".git", ".cache", "node_modules", "__pycache__"}
VENDORED = {"web/vendor"}
REASON = re.compile(rf"^\s*(//|#|/\*|\*)\s*Over {LIMIT} lines:\s*\S")


def ours(root):
    """Every source file of ours, as paths from the root, in order."""
    for top, dirs, files in os.walk(root):
        here = pathlib.Path(top)
        if "CMakeCache.txt" in files:
            dirs[:] = []
            continue
        dirs[:] = sorted(d for d in dirs if d not in NOT_OURS
                         and (here / d).relative_to(root).as_posix() not in VENDORED)
        for file in sorted(files):
            path = here / file
            if path.is_symlink() or not path.is_file():
                continue
            if path.suffix.lower() in SUFFIXES or (not path.suffix and is_shell(path)):
                yield path.relative_to(root).as_posix()


def is_shell(path):
    with open(path, "rb") as f:
        return bool(SHELL.match(f.read(64)))


def lines_of(path):
    data = path.read_bytes()
    return data.count(b"\n") + (1 if data and not data.endswith(b"\n") else 0)


def says_why(path):
    head = path.read_text(encoding="utf-8", errors="replace").split("\n")[:HEAD]
    return any(REASON.match(line) for line in head)


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    errors = []
    for name in ours(root):
        count = lines_of(root / name)
        if name in BEING_SPLIT:
            if count <= LIMIT:
                errors.append(f"{name}: {count} lines, no longer over {LIMIT}: take it off BEING_SPLIT in "
                              "scripts/check_lengths.py")
        elif count > LIMIT and not says_why(root / name):
            errors.append(f"{name}: {count} lines, over {LIMIT}: split it at its seams, or say why in a comment "
                          f'among its first {HEAD} lines that starts "Over {LIMIT} lines:"')
    errors += [f"{name}: on BEING_SPLIT in scripts/check_lengths.py but not in the tree"
               for name in sorted(BEING_SPLIT) if not (root / name).is_file()]
    for e in errors:
        print(e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
