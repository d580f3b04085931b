# Sourced after common.sh by the tests that need a PostgreSQL server:
#   start_postgres    starts a throwaway PostgreSQL 15 with PostGIS: initdb
#                     into $work/pg, its Unix socket there, no TCP port at
#                     all, as the unprivileged user postgres when the test
#                     runs as root; sets $pg_url (superuser "admin",
#                     database "study") and $pg_dir, and stops the server
#                     when the test ends
#   pg_sql USER SQL   runs SQL through psql as USER on database study and
#                     prints the unaligned, tuples-only result
pg_bin=/usr/lib/postgresql/15/bin

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_postgres() {
  as_server_user "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}

start_postgres() {
  [ -x "$pg_bin/initdb" ] || die "needs PostgreSQL 15 (Debian postgresql-15)"
  [ -f /usr/share/postgresql/15/extension/postgis.control ] ||
    die "needs PostGIS (Debian postgresql-15-postgis-3)"
  pg_dir=$work/pg
  mkdir -p "$pg_dir"
  # The server's user must reach its folder; the test's folder is private.
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    chown postgres "$pg_dir"
  fi
  as_server_user "$pg_bin/initdb" -D "$pg_dir/data" -U admin -A trust -E UTF8 \
    --locale=C.UTF-8 --no-sync >"$work/initdb.log" 2>&1 ||
    die "initdb failed: $(cat "$work/initdb.log")"
  # The port only names the socket file: listen_addresses '' opens no TCP
  # port, so two runs at once never collide.
  pg_port=$((20000 + RANDOM % 30000))
  trap stop_postgres EXIT
  as_server_user "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 120 \
    -o "-k $pg_dir -c listen_addresses= -p $pg_port -c fsync=off" start >/dev/null ||
    die "the PostgreSQL server did not start: $(cat "$pg_dir/server.log")"
  pg_sql admin "CREATE DATABASE study" postgres >/dev/null || die "cannot create database study"
  pg_url="postgresql://admin@/study?host=$pg_dir&port=$pg_port"
}

pg_sql() {
  psql -X -q -A -t -v ON_ERROR_STOP=1 -h "$pg_dir" -p "$pg_port" -U "$1" -d "${3:-study}" -c "$2"
}
