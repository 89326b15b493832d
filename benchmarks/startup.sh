#!/usr/bin/env bash
# Start-up time and peak memory of the program against bare_windows, the same two
# windows with nothing in them, on a private Xvfb display.
#
#   benchmarks/startup.sh [BUILD_DIR]        (default: build-bench)
#
# Both programs run with libquit_when_shown.so preloaded, which ends them once
# both windows are exposed and painted, so each run is one start-up: load, build
# the windows, first paint (QUIT_WHEN_SHOWN=teardown adds the normal shutdown).
# Times come from hyperfine (ROUNDS rounds of RUNS runs each after WARMUP runs;
# the rounds guard against load changing while it runs), peak memory from
# `/usr/bin/time -v` ("Maximum resident set size", median of MEMORY_RUNS runs).
# Needs Xvfb, xdpyinfo, hyperfine, GNU time and python3 (scripts/install-deps).
# Wall times suffer from anything else running; the CPU times beside them less,
# and CALLGRIND=1 adds instruction counts, which do not depend on load at all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
rounds="${ROUNDS:-8}"
runs="${RUNS:-10}"
warmup="${WARMUP:-3}"
memory_runs="${MEMORY_RUNS:-9}"

program="$build/qt/lagrange-interpolation"
bare="$build/benchmarks/bare_windows"
probe="$build/benchmarks/libquit_when_shown.so"
for file in "$program" "$bare" "$probe"; do
  if [ ! -e "$file" ]; then
    echo "missing $file; build first:" >&2
    echo "  cmake -S $root -B $build -DCMAKE_BUILD_TYPE=Release && cmake --build $build -j2" >&2
    exit 1
  fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A display number nobody uses.
number=90
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
display=":$number"

work="$(mktemp -d)"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done

export DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
# No session bus here: without this, Qt forks to look for dbus-launch every run.
export DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Each program must end by itself, or hyperfine would wait for ever.
for exe in "$bare" "$program"; do
  if ! timeout 20 env LD_PRELOAD="$probe" "$exe" >/dev/null 2>&1; then
    echo "$exe did not end by itself once its windows showed" >&2
    exit 1
  fi
done

echo "== start-up time (hyperfine, $rounds rounds x $runs runs, $warmup warm-up runs; ${QUIT_WHEN_SHOWN:-start-up only})"
echo "   load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Short rounds, the two programs taking turns, so a change of load in between
# hits both alike; the medians are over all runs of all rounds.
for round in $(seq "$rounds"); do
  hyperfine -N --style basic --warmup "$warmup" --runs "$runs" --export-json "$work/round$round.json" \
    -n bare_windows "env LD_PRELOAD='$probe' '$bare'" \
    -n lagrange-interpolation "env LD_PRELOAD='$probe' '$program'" >"$work/round.txt" 2>&1
  if grep -q 'outliers' "$work/round.txt"; then
    echo "   round $round: hyperfine saw statistical outliers (the machine was busy)"
  fi
done
echo "   load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work/medians" "$work"/round*.json <<'PY'
import json, statistics, sys
runs = {}
for path in sys.argv[2:]:
    for result in json.load(open(path))["results"]:
        entry = runs.setdefault(result["command"], {"times": [], "cpu": []})
        entry["times"] += result["times"]
        entry["cpu"].append(result["user"] + result["system"])
for name, entry in runs.items():
    print(f"   {name:24s} median {1000 * statistics.median(entry['times']):6.1f} ms over {len(entry['times'])} runs"
          f"  (min {1000 * min(entry['times']):6.1f}; cpu user+sys {1000 * statistics.median(entry['cpu']):5.1f} ms a run)")
with open(sys.argv[1], "w") as medians:
    print(*(1000 * statistics.median(runs[name]["times"]) for name in ("bare_windows", "lagrange-interpolation")),
          file=medians)
PY
read -r bare_ms program_ms <"$work/medians"

echo "== peak memory (/usr/bin/time -v, $memory_runs runs each)"
peak() {
  for _ in $(seq "$memory_runs"); do
    /usr/bin/time -v env LD_PRELOAD="$probe" "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
  done | median
}
bare_kib="$(peak "$bare")"
program_kib="$(peak "$program")"

if [ "${CALLGRIND:-0}" = 1 ]; then
  echo "== instructions executed (valgrind --tool=callgrind, user space only)"
  for exe in "$bare" "$program"; do
    # Traced through env into the program; the last count is the program's.
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --trace-children=yes \
      env LD_PRELOAD="$probe" "$exe" 2>&1 >/dev/null |
      awk -v name="$(basename "$exe")" '/Collected :/ { n = $NF } END { printf "   %-24s %.1f million\n", name, n / 1e6 }'
  done
fi

echo "== result (medians; other work on the machine inflates the times, not the memory)"
awk -v b="$bare_ms" -v p="$program_ms" -v bk="$bare_kib" -v pk="$program_kib" 'BEGIN {
  ratio = p / b; extra = (pk - bk) / 1024
  printf "start-up     bare_windows %6.1f ms   lagrange-interpolation %6.1f ms   ratio %.2f (aim <= 1.30: %s)\n",
         b, p, ratio, ratio <= 1.30 ? "met" : "missed"
  printf "peak memory  bare_windows %6.1f MiB  lagrange-interpolation %6.1f MiB  extra %.1f MiB (aim <= 3 MiB: %s)\n",
         bk / 1024, pk / 1024, extra, extra <= 3 ? "met" : "missed"
}'
