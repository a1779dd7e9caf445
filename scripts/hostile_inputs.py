#!/usr/bin/env python3
"""Replays hostile inputs of every class against a built `brawl` and prints, per class, how many
cases crashed it, hung it, were answered with an unclear error or lost saved progress.

Usage: scripts/hostile_inputs.py [BRAWL] [--markdown] [--verbose]
  BRAWL       the binary (default build/default/app/brawl)
  --markdown  the table as Markdown, as docs/hostile-input.md shows it
  --verbose   one line per case

A case is clear when a refused input exits 2 with a message that names the file (or option) and
the place, and a survived one exits 0 having run to its end. Progress is lost when a saved store
that was in the data folder before is gone afterwards, neither left in place nor moved aside.
"""
import os
import shutil
import sys
import tempfile

from hostile import content, nav_cache, options, own_run, page, page_server, playtest, promo, replay, store
from hostile.harness import ROOT, Outcome

# The classes in the table's order, each module holding its cases and how they are judged.
CLASSES = [content, options, store, promo, page, page_server, nav_cache, replay, playtest, own_run]


def table(brawl, verbose):
    scratch = tempfile.mkdtemp()
    classes = [c for module in CLASSES for c in module.classes(brawl, scratch)]
    rows = []
    for name, cases in classes:
        counts = [0, 0, 0, 0]
        for case, fn in cases:
            try:
                o = fn()
            except Exception as e:  # the harness itself failed: counted as unclear, shown
                o = Outcome(unclear=True, note="harness: %r" % e)
            flags = [o.crash, o.hang, o.unclear, o.lost]
            counts = [c + int(f) for c, f in zip(counts, flags)]
            if verbose or any(flags):
                print("  %-30s %-50s %s %s" % (name, case, "ok" if not any(flags) else "FAULT", o.note), file=sys.stderr)
        rows.append((name, len(cases), *counts))
    options.unlock(scratch)
    own_run.unmount(scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    return rows


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    brawl = os.path.abspath(args[0] if args else ROOT / "build" / "default" / "app" / "brawl")
    rows = table(brawl, "--verbose" in sys.argv)
    head = ("class", "cases", "crashes", "hangs", "unclear errors", "progress lost")
    if "--markdown" in sys.argv:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for r in rows:
            print("| " + " | ".join(str(x) for x in r) + " |")
    else:
        print("%-30s %6s %8s %6s %15s %14s" % head)
        for r in rows:
            print("%-30s %6d %8d %6d %15d %14d" % r)
    return 1 if any(sum(r[2:]) for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
