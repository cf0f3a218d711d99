#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How fast the programs start, each as a whole process, against floors:
#  - `pictura-cli tree` on a catalogue of 5,000 albums, against an empty
#    program linked to Qt Core (hyperfine: wall and CPU time);
#  - the manager's and a self-running album's first window on a private
#    Xvfb display (the time until the window is mapped, median of RUNS),
#    against a minimal Qt Widgets window (and one showing a line of text,
#    which loads the fonts as every real window does);
#  - how many libraries each program loads at start (ldd).
#   bench/startup.sh [BIN_DIR]    BIN_DIR: the programs to measure (default
#                                 build/bin; give an older build's to compare)
#   RUNS=N bench/startup.sh       window starts per program (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup --bench
scripts/build --target pictura-cli pictura runshow saveshow pictura-video \
  bench_empty_core bench_minimal_window first_map >/dev/null
bin=$(realpath "${1:-build/bin}")
bench=build/bench
runs=${RUNS:-20}

work=$(mktemp -d)
xvfb=""
bus_pid=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
echo
echo "== libraries loaded at start (ldd)"
for program in pictura-cli pictura runshow saveshow; do
  printf '  %-12s %3d\n' "$program" "$(ldd "$bin/$program" | wc -l)"
done
printf '  %-12s %3d\n' "floor (Core)" "$(ldd "$bench/bench_empty_core" | wc -l)"
printf '  %-12s %3d\n' "floor (Widgets)" "$(ldd "$bench/bench_minimal_window" | wc -l)"

echo
echo "== pictura-cli tree, 5,000 albums"
cli=("$bin/pictura-cli" --data "$work/data")
for i in $(seq 1 5000); do echo "new-album --parent 0 --name 'Album $i'"; done | "${cli[@]}" batch >/dev/null
# CPU time (user + system) is the steadier figure on a shared machine.
hyperfine -N --warmup 5 --runs 40 --export-json "$work/tree.json" \
  "${cli[*]} tree" "$bench/bench_empty_core" >/dev/null
python3 - "$work/tree.json" <<'PY'
import json, statistics, sys
rows = json.load(open(sys.argv[1]))["results"]
for name, r in zip(["pictura-cli tree", "floor (empty, Qt Core)"], rows):
    cpu = [u + s for u, s in zip(r["user"], r["system"])] if "user" in r and isinstance(r["user"], list) else None
    wall = statistics.median(r["times"]) * 1000
    line = f"  {name:24} wall median {wall:6.1f} ms"
    if cpu:
        line += f", CPU median {statistics.median(cpu) * 1000:6.1f} ms"
    else:
        line += f", CPU mean {(r['user'] + r['system']) * 1000:6.1f} ms"
    print(line)
PY

echo
echo "== first window (until mapped), median of $runs"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(cat "$work/display")
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
gui=("$bin/pictura-cli" --data "$work/gui")
album=$("${gui[@]}" new-album --parent 0 --name Show)
"${gui[@]}" add-pictures --album "$album" resources/sample/*.jpg >/dev/null
"${gui[@]}" make-exe --album "$album" --out "$work/show" --stub "$bin/runshow" >/dev/null
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
measure() {
  local label=$1; shift
  "$bench/first_map" "$@" >/dev/null  # warm-up
  local m
  m=$(for _ in $(seq "$runs"); do "$bench/first_map" "$@"; done | median)
  awk -v label="$label" -v m="$m" 'BEGIN { printf "  %-26s %6.1f ms\n", label, m * 1000 }'
}
windows() {
  measure "floor (Qt Widgets)" "$bench/bench_minimal_window"
  measure "floor with a line of text" "$bench/bench_minimal_window" --text
  measure "manager" "$bin/pictura" --data "$work/gui"
  measure "self-running album" "$work/show"
}
# Without a session bus every Qt program that shows text first looks for
# one (a child process that tries to start it); a desktop session has one.
echo "  on a bare X server:"
(unset DBUS_SESSION_BUS_ADDRESS; windows)
echo "  with a session bus, as in a desktop session:"
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
bus_pid=$(echo "$bus" | sed -n 2p)
(DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | head -1) windows)
