#!/usr/bin/env bash
# The lists on a PostgreSQL server beside the same orders in the SQLite file and beside psql
# reading the table, with COUNT orders in each of the three tables:
#   bench/server_bench.sh COUNT [BUILD_FOLDER]
# Makes the orders as the whole-program benchmark does (kept in /tmp/zorel-bench-COUNT), starts a
# throwaway server (tests/support/pg_test_server.sh), copies the orders there with
# zorel --setup-database and --copy-orders-to, then times with build/bench/ListTimes on both and
# with psql, and prints the ratios. The server stays up for the next run (its copy is the slow
# part): bench/server_bench.sh stop ends it. ZOREL_BENCH_SERVER=conninfo uses another server
# instead (its database must hold the copy already).
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
state=/tmp/zorel-pgbench-state
if [ "${1:-}" = stop ]; then
    exec "$source/tests/support/pg_test_server.sh" stop "$state"
fi
count=${1:?usage: $0 COUNT [BUILD_FOLDER] | $0 stop}
build=$(cd "${2:-$(dirname "$0")/../build}" && pwd)
home=/tmp/zorel-bench-$count
[ -x "$build/bench/OrderBench" ] && [ -x "$build/bench/ListTimes" ] ||
    { echo "build $build/bench/OrderBench and ListTimes first" >&2; exit 1; }
if [ ! -f "$home/data/tables.sqlite" ]; then
    echo "making $count orders per table in $home ..." >&2
    "$build/bench/OrderBench" make "$home" "$count"
fi
"$build/bench/OrderBench" loop "$home" >/dev/null 2>&1 # the program's indexes, the page cache

url=${ZOREL_BENCH_SERVER:-}
if [ -z "$url" ]; then
    if [ ! -f "$state/conninfo" ] || ! psql "$(cat "$state/conninfo")" -qc "SELECT 1" >/dev/null 2>&1; then
        "$source/tests/support/pg_test_server.sh" start "$state"
    fi
    admin=$(cat "$state/conninfo")
    url=${admin/dbname=postgres/dbname=bench$count}
    if ! psql "$url" -qc 'SELECT 1 FROM "DirDebData" LIMIT 1' >/dev/null 2>&1; then
        psql "$admin" -qc "DROP DATABASE IF EXISTS bench$count" -c "CREATE DATABASE bench$count" >/dev/null
        ZOREL_HOME=$home "$build/zorel" --setup-database "$url" >/dev/null
        start=$(date +%s%N)
        ZOREL_HOME=$home "$build/zorel" --copy-orders-to "$url" 2>/dev/null
        echo "copy of $((3 * count)) orders to the server: $((($(date +%s%N) - start) / 1000000)) ms"
        psql "$url" -qc "VACUUM ANALYZE" >/dev/null
    fi
fi

# psql reading the budget table: every row in full, the ids alone, and sorted by F11.
psql_ms() {
    local start
    start=$(date +%s%N)
    psql "$url" -At -c "$1" >/dev/null
    echo $((($(date +%s%N) - start) / 1000000))
}
psql "$url" -At -c 'SELECT count(*) FROM "PlNarData"' >/dev/null # the server's cache
all=$(psql_ms 'SELECT * FROM "PlNarData"')
ids=$(psql_ms 'SELECT "ID" FROM "PlNarData"')
sorted=$(psql_ms 'SELECT "ID" FROM "PlNarData" ORDER BY "F11" COLLATE "C"')
echo "psql: every row $all ms, the ids $ids ms, the ids by F11 $sorted ms"

echo "--- SQLite file"
"$build/bench/ListTimes" "$home/data" | tee /tmp/zorel-bench-sqlite.txt
echo "--- PostgreSQL server"
"$build/bench/ListTimes" "$home/data" "$url" | tee /tmp/zorel-bench-server.txt

ms() { awk -v step="$1" 'index($0, step) == 1 {print $(NF - 8)}' "$2"; }
for step in "open the budget list" "sort by F11" "sort by F11 desc" "open with a date filter" \
            "recipient list"; do
    s=$(ms "$step" /tmp/zorel-bench-sqlite.txt)
    p=$(ms "$step" /tmp/zorel-bench-server.txt)
    awk -v step="$step" -v s="$s" -v p="$p" \
        'BEGIN {printf "%-26s server %6d ms  file %6d ms  server/file %5.2f\n", step, p, s, p / (s ? s : 1)}'
done
open=$(ms "open the budget list" /tmp/zorel-bench-server.txt)
sort=$(ms "sort by F11" /tmp/zorel-bench-server.txt)
awk -v o="$open" -v i="$ids" -v a="$all" -v s="$sort" -v q="$sorted" 'BEGIN {
    printf "open / psql ids %.2f, open / psql every row %.2f, sort / psql sorted ids %.2f\n",
           o / (i ? i : 1), o / (a ? a : 1), s / (q ? q : 1)}'
