# shellcheck shell=bash
# The quiet first run of play.sh and serve.sh: one line per stage, the whole output of each in
# build/logs/, and on a failure the log's last lines and its path. Sourced, from the repository root.
logs=build/logs
mkdir -p "$logs"

# Tells why a stage failed: the end of its log, and where the rest is.
failed() {
  echo >&2
  echo "failed; the last lines of $1:" >&2
  tail -n 25 "$1" >&2
  echo "(the whole log: $1)" >&2
  exit 1
}

# stage "what it does…" LOG COMMAND...: one line, the command's output to the log.
stage() {
  local what=$1 log=$logs/$2
  shift 2
  echo "$what"
  "$@" >"$log" 2>&1 || failed "$log"
}

# Configures and builds TARGET, the build's progress on one line that rewrites itself when
# stdout is a terminal.
build_stage() {
  local target=$1 log=$logs/build.log what="building brawl…"
  [ -x build/default/app/brawl ] || what="building brawl (the first build takes a few minutes)…"
  echo "$what"
  : >"$log"
  cmake --preset default >>"$log" 2>&1 || failed "$log"
  local tty=0
  [ -t 1 ] && tty=1
  # Ninja's "[done/total]" lines give the percentage.
  set +e
  cmake --build --preset default -j "$(nproc)" --target "$target" 2>&1 | tee -a "$log" | {
    while IFS= read -r line; do
      if [ $tty = 1 ] && [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
        printf '\r  %3d%% (%s of %s steps)' $((BASH_REMATCH[1] * 100 / BASH_REMATCH[2])) "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
      fi
    done
    [ $tty = 1 ] && printf '\r\033[K'
  }
  local status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || failed "$log"
}
