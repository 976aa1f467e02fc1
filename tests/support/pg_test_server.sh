#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests, on a Unix socket only, in a temporary folder.
#   pg_test_server.sh start STATE   initdb + pg_ctl start; writes the connection string to
#                                   STATE/conninfo (the superuser, trust on the socket; the role
#                                   zorel_pw must give its password)
#   pg_test_server.sh stop STATE    stops the server and removes its folder
#   pg_test_server.sh pause STATE   stops the server, keeping its data (a server gone away)
#   pg_test_server.sh resume STATE  starts it again on the same data and socket
# Run as root, the server runs as the user postgres (initdb refuses root).
set -euo pipefail
action="$1"
state="$2"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL's server programs are missing: install the package postgresql." >&2
    exit 1
fi
as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop() {
    [ -f "$state/folder" ] || return 0
    local folder
    folder="$(cat "$state/folder")"
    if [ -d "$folder/data" ]; then
        as_server "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    rm -f "$state/folder" "$state/conninfo"
}

case "$action" in
start)
    mkdir -p "$state"
    stop
    folder="$(mktemp -d /tmp/zorel-pg.XXXXXX)"
    chmod 755 "$folder"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    echo "$folder" >"$state/folder"
    superuser="$(if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi)"
    as_server "$bin/initdb" -D "$folder/data" -U "$superuser" --auth-local=trust \
        --encoding=UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 ||
        { cat "$folder/initdb.log" >&2; exit 1; }
    # The role zorel_pw logs in with a password; everyone else is trusted on the socket.
    printf 'local all zorel_pw scram-sha-256\nlocal all all trust\n' >"$folder/hba"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder/hba"
    as_server cp "$folder/hba" "$folder/data/pg_hba.conf"
    as_server "$bin/pg_ctl" -D "$folder/data" -w -t 60 -l "$folder/server.log" \
        -o "-k $folder -c listen_addresses= -p 5432 -c max_connections=200 -c fsync=off" \
        start >/dev/null || { cat "$folder/server.log" >&2; exit 1; }
    echo "host=$folder port=5432 user=$superuser dbname=postgres" >"$state/conninfo"
    chmod 644 "$state/conninfo"
    ;;
stop)
    stop
    ;;
pause)
    folder="$(cat "$state/folder")"
    as_server "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null
    ;;
resume)
    folder="$(cat "$state/folder")"
    as_server "$bin/pg_ctl" -D "$folder/data" -w -t 60 -l "$folder/server.log" \
        -o "-k $folder -c listen_addresses= -p 5432 -c max_connections=200 -c fsync=off" \
        start >/dev/null || { cat "$folder/server.log" >&2; exit 1; }
    ;;
*)
    echo "usage: $0 start|stop|pause|resume STATE" >&2
    exit 2
    ;;
esac
