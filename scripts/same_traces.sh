#!/usr/bin/env bash
# Plays the same runs with two builds of `brawl` and compares what they write, byte for byte:
# the whole default game, every mission a level sets up, the City's default mission, the
# scenarios of the fuzz corpus and the type list. An optimisation must leave all of it alone.
#   scripts/same_traces.sh OLD_BRAWL NEW_BRAWL [JOBS]
set -euo pipefail
old=$(realpath "$1") new=$(realpath "$2") jobs=${3:-4}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=("play" "play --scene City --mission 4")
for m in 0 1 2 3 4 5 6; do runs+=("play --scene Scene --mission $m"); done
for m in 0 1 2; do runs+=("play --scene City --mission $m"); done
for m in 0 1 2 3 6; do runs+=("play --scene Rescue --mission $m"); done
runs+=("play --scene Training --mission 0")
for s in city_fight design_example; do runs+=("run $here/tests/fuzz/corpus/scenario/$s.json"); done

one() {  # which build, run number, command line
    local dir="$work/$1/$2"
    mkdir -p "$dir/data"
    # shellcheck disable=SC2086
    "$3" $4 --data-dir "$dir/data" --trace "$dir/trace" >"$dir/out" 2>"$dir/err" || echo "exit $?" >>"$dir/out"
}
export -f one
export work
for i in "${!runs[@]}"; do
    printf '%s\0%s\0%s\0%s\0' old "$i" "$old" "${runs[$i]}"
    printf '%s\0%s\0%s\0%s\0' new "$i" "$new" "${runs[$i]}"
done | xargs -0 -n 4 -P "$jobs" bash -c 'one "$@"' _

status=0
for i in "${!runs[@]}"; do
    [ -s "$work/old/$i/trace" ] || { echo "NO TRACE: brawl ${runs[$i]}"; cat "$work/old/$i/err"; status=1; }
    # The story's last line tells the wall time, which is the point of changing anything.
    sed -i 's/([0-9.]* s on this machine)/(wall time)/' "$work/old/$i/out" "$work/new/$i/out"
    for f in trace out; do
        if ! cmp -s "$work/old/$i/$f" "$work/new/$i/$f"; then
            echo "DIFFERS: brawl ${runs[$i]} ($f)"
            diff "$work/old/$i/$f" "$work/new/$i/$f" | head -5 || true  # differing is the finding, not a failure of the script
            status=1
        fi
    done
done
cmp -s <("$old" types --json) <("$new" types --json) || { echo "DIFFERS: brawl types --json"; status=1; }
[ $status = 0 ] && echo "same: ${#runs[@]} runs, their traces and stories, and the type list"
exit $status
