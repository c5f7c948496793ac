#!/usr/bin/env bash
# A PostgreSQL server of the tests' own, for the records server tests (a CTest fixture starts it
# before them and stops it after them):
#   postgres_server.sh start DIR    make a fresh cluster and start it; DIR/server.env says where
#   postgres_server.sh stop DIR     stop it and remove the cluster
#   postgres_server.sh halt DIR     stop it, keeping the cluster (a test's server going away)
#   postgres_server.sh resume DIR   start the kept cluster again
#   postgres_server.sh pause DIR    stop (SIGSTOP) the server's processes: a server that hangs
#   postgres_server.sh unpause DIR  let them go on (SIGCONT)
# It listens on a Unix socket in a short folder of its own and on 127.0.0.1 at a free port (where
# a password is asked: scram-sha-256); the socket trusts its local users. The server runs as an
# unprivileged user: as root (CI) as nobody, through setpriv. `start` exits 77 (skipped) where
# the server's programs are not installed.
set -euo pipefail

command="$1"
dir="$(mkdir -p "$2" && cd "$2" && pwd)"
state="$dir/server.env"

as_server=()
if [ "$(id -u)" = 0 ]; then
  as_server=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
run() { "${as_server[@]}" "$@"; }

find_bin() {
  if [ -n "${STATION_PG_BIN:-}" ] && [ -x "$STATION_PG_BIN/initdb" ]; then
    echo "$STATION_PG_BIN"; return
  fi
  local bin
  for bin in /usr/lib/postgresql/15/bin $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -rV); do
    if [ -x "$bin/initdb" ] && [ -x "$bin/pg_ctl" ]; then echo "$bin"; return; fi
  done
}

free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  echo "no free port found on 127.0.0.1" >&2
  exit 1
}

# Sends $1 to the postmaster and its children (the backends and the server's own workers).
signal_server() {
  local pid
  [ -f "$DATA/postmaster.pid" ] || return 0
  pid="$(head -n 1 "$DATA/postmaster.pid")"
  kill "-$1" "$pid" 2>/dev/null || true
  for child in $(pgrep -P "$pid"); do kill "-$1" "$child" 2>/dev/null || true; done
}

stop_server() {
  [ -f "$state" ] || return 0
  # shellcheck disable=SC1090
  . "$state"
  signal_server CONT  # a paused server would never stop
  if [ -f "$DATA/postmaster.pid" ]; then
    run "$PGBIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null 2>&1 || true
  fi
}

case "$command" in
  start)
    stop_server
    [ -f "$state" ] && { . "$state"; rm -rf "$DATA" "$SOCKET"; rm -f "$state"; }
    bin="$(find_bin)"
    if [ -z "$bin" ]; then
      echo "skipped: PostgreSQL's server programs (initdb, pg_ctl) are not installed"
      exit 77
    fi
    # The cluster in the build folder where its user can reach it, else in the temporary folder.
    data="$dir/cluster"
    if [ ${#as_server[@]} -ne 0 ] && ! run test -x "$dir"; then
      data="$(mktemp -d /tmp/station-records-server.XXXXXX)/cluster"
    fi
    mkdir -p "$data"
    socket="$(mktemp -d /tmp/stpg.XXXXXX)"
    if [ ${#as_server[@]} -ne 0 ]; then chown 65534:65534 "$data" "$(dirname "$data")" "$socket"; fi
    chmod 700 "$data"
    port="$(free_port)"
    run "$bin/initdb" -D "$data" -U postgres -A trust --locale=C -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    cat >"$data/pg_hba.conf" <<HBA
local all all trust
host all all 127.0.0.1/32 scram-sha-256
HBA
    cat >>"$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$socket'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 60
shared_buffers = 16MB
CONF
    cat >"$state" <<ENV
SCRIPT=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
PGBIN=$bin
DATA=$data
SOCKET=$socket
PORT=$port
ENV
    chmod 644 "$state"
    run "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w start >/dev/null
    run "$bin/psql" -h "$socket" -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
      -c "CREATE ROLE station_pw LOGIN CREATEDB PASSWORD 'Pa55-word-of-the-tests'" >/dev/null
    echo "records server started: socket $socket, 127.0.0.1:$port, cluster $data"
    ;;
  halt)
    stop_server
    ;;
  resume)
    . "$state"
    run "$PGBIN/pg_ctl" -D "$DATA" -l "$dir/server.log" -w start >/dev/null
    ;;
  pause)
    . "$state"
    signal_server STOP
    ;;
  unpause)
    . "$state"
    signal_server CONT
    ;;
  stop)
    stop_server
    if [ -f "$state" ]; then
      . "$state"
      rm -rf "$DATA" "$SOCKET"
      rmdir "$(dirname "$DATA")" 2>/dev/null || true
      rm -f "$state"
    fi
    ;;
  *)
    echo "usage: $0 start|stop|halt|resume|pause|unpause DIR" >&2
    exit 64
    ;;
esac
