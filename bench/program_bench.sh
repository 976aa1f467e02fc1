#!/usr/bin/env bash
# The whole program under Xvfb with COUNT orders in each of the three tables:
#   bench/program_bench.sh COUNT [BUILD_FOLDER [PROGRAM_FOLDER]]
# ZOREL_BENCH_DISPLAY picks the Xvfb display number (else a random one from 100 to 199).
# Makes the data (kept in $ZOREL_BENCH_HOME, else /tmp/zorel-bench-COUNT, for the next run),
# runs the plain C loop over the same tables, starts the program with the event-loop probe
# (bench/tools/StallProbe.cpp) and measures: the time until the grid is first painted, the
# longest stand-still of the event loop while the rest is read, the memory, and the
# stand-stills after a title click, a second title click, ticking "От дата" and unticking it
# (beside the sqlite3 shell reading the ids of the table). Prints one line per measure. The
# search bar, Ctrl+1 and the recipient list are timed with their limits by bench/tools/SearchTimes.
set -euo pipefail
count=${1:?usage: $0 COUNT [BUILD_FOLDER [PROGRAM_FOLDER]]}
build=$(cd "${2:-$(dirname "$0")/../build}" && pwd)
programs=$(cd "${3:-$build}" && pwd)
tool=$build/bench/OrderBench
probe=$build/bench/libStallProbe.so
home=${ZOREL_BENCH_HOME:-/tmp/zorel-bench-$count}
log=$home/probe.log
[ -x "$tool" ] && [ -f "$probe" ] || { echo "build $tool and $probe first" >&2; exit 1; }

if [ ! -f "$home/data/tables.sqlite" ]; then
    echo "making $count orders per table in $home ..." >&2
    "$tool" make "$home" "$count"
fi
# The program adds its indexes on its first start: make them before the first measurement, so
# that every run reads the same file.
"$tool" loop "$home" >/dev/null 2>&1 # fills the page cache
loop=$("$tool" loop "$home" 2>/dev/null)

display=:${ZOREL_BENCH_DISPLAY:-$((100 + RANDOM % 100))}
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

start=$(date +%s%N)
since() { echo $((($(date +%s%N) - start) / 1000000)); }
# Waits until the event loop ran for a second after AT; prints the longest stand-still after AT.
settle() {
    local at=$1
    until awk -v at="$at" '$1 == "tick" && $2 > at + 1000 {found = 1} END {exit !found}' "$log"; do
        sleep 0.2
    done
    awk -v at="$at" 'BEGIN {m = 0} $1 == "stall" && $2 - $3 >= at - 20 && $3 > m {m = $3} END {print m}' "$log"
}

rm -f "$log"
ZOREL_HOME=$home TOVRAK_PDF=/tmp/zorel-bench-$count.pdf ZOREL_PROBE_LOG=$log \
    ZOREL_PROBE_START=$start LD_PRELOAD=$probe "$programs/zorel" >/dev/null 2>&1 &
program=$!
window=$(xdotool search --sync --onlyvisible --name '^ЗОРЕЛ$' | head -1)
until grep -q '^shown' "$log" 2>/dev/null; do sleep 0.05; done
shown=$(awk '$1 == "shown" {print $2}' "$log")
reading=$(settle "$shown")
sleep 1
rss=$(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$program/status")

# The "Дата" column title of the first grid and the "От дата" box, as the window lays them out.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
at=$(since); click "${TITLE_X:-484}" "${TITLE_Y:-139}"; sort1=$(settle "$at")
at=$(since); click "${TITLE_X:-484}" "${TITLE_Y:-139}"; sort2=$(settle "$at")
at=$(since); click "${FROM_X:-20}" "${FROM_Y:-89}"; filter=$(settle "$at")
sleep 0.5
hwm=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$program/status")
import -window root "PNG24:/tmp/zorel-bench-$count.png" 2>/dev/null || true
# Unticking "От дата" (all rows back), beside SQLite reading the ids of the same table.
at=$(since); click "${FROM_X:-20}" "${FROM_Y:-89}"; unfilter=$(settle "$at")
ids_start=$(date +%s%N)
sqlite3 "$home/data/tables.sqlite" "select count(*), sum(rowid) from PlNarData" >/dev/null
ids=$((($(date +%s%N) - ids_start) / 1000000))

echo "orders per table:                    $count"
echo "plain C loop over the three tables:  $loop ms"
echo "first rows painted:                  $shown ms after start"
echo "longest stand-still after that:      $reading ms"
echo "memory after start (resident):       $rss MB"
echo "memory at the end (peak resident):   $hwm MB"
echo "title click: stand-still             $sort1 ms"
echo "second title click: stand-still      $sort2 ms"
echo "ticking От дата: stand-still         $filter ms"
echo "screenshot:                          /tmp/zorel-bench-$count.png"
echo "unticking От дата: stand-still       $unfilter ms"
echo "  limit: sqlite3 reads the ids       $ids ms (bound: 2x)"
