#!/usr/bin/env bash
# Usage: tests/cli/run_team_server.sh VOLTARYN_CLI DEMO_FLEET SOURCE_DIR
# publish-db into a real, throwaway PostgreSQL 15 with PostGIS (postgres.sh):
# the tables arrive with SQLite's row counts and every value of every row
# (read back with psql), the drives as PostGIS lines of their rows with GiST
# indexes; a second publish replaces the first; a role given --grant-read
# can SELECT and cannot change anything; a wrong URL, a database without
# BigData and a connection killed halfway exit non-zero with the reason and
# leave the published study as it was; a password is never printed; the
# PostgreSQL form of the statistics view's default statement that
# doc/team_server.md gives returns what the view's SQLite statement does.

cli=$1
demo=$2
source_dir=$3
. "$(dirname "$0")/common.sh" team-server
. "$(dirname "$0")/postgres.sh"
python=$(python_with csv)
command -v psql >/dev/null || die "needs psql (Debian postgresql-client-15)"

"$demo" --out "$work/fleet" --vehicles 3 --months 1 --days 3 >/dev/null
"$cli" --home "$work/fleet" --gps --out --drives open "$work/fleet/Auto_Collect.txt" --yes \
  </dev/null >"$work/run.log" 2>&1 || die "the run failed: $(cat "$work/run.log")"
"$cli" --home "$work/fleet" merge "$work/fleet/Result_Merge.txt" --yes </dev/null \
  >>"$work/run.log" 2>&1 || die "merge failed"
"$cli" --home "$work/fleet" load-db "$work/fleet/BigData_ANSI.csv" >>"$work/run.log" 2>&1 ||
  die "load-db failed"
db=$work/fleet/BigData.db
tables=(BigData DayQuality Drives Charges)

start_postgres
cd "$work"
pg_sql admin "CREATE ROLE reader LOGIN" >/dev/null || die "cannot make role reader"

sqlite_count() { "$cli" query --db "$db" --sql "SELECT count(*) FROM \"$1\"" | tail -1 | tr -d '\r'; }
pg_count() { pg_sql admin "SELECT count(*) FROM voltaryn.\"$1\""; }

# same_counts LABEL: every table on the server has SQLite's rows.
same_counts() {
  local table
  for table in "${tables[@]}"; do
    [ "$(pg_count "$table")" = "$(sqlite_count "$table")" ] ||
      fail "$1: $table has $(pg_count "$table") rows on the server, $(sqlite_count "$table") in SQLite"
  done
}

# A password in the URL reaches the server (trust takes any) and no output.
secret_url=${pg_url/admin@/admin:S3cretWord@}
"$cli" publish-db --db "$db" --grant-read reader "$secret_url" >publish.out 2>publish.err ||
  die "publish-db failed: $(cat publish.err)"
grep -qx "voltaryn.Drives: $(sqlite_count Drives) rows" publish.out ||
  fail "publish-db said: $(cat publish.out)"
grep -q '^Published to schema voltaryn of database "study" on ' publish.out ||
  fail "no closing line: $(cat publish.out)"
! grep -q S3cretWord publish.out publish.err || fail "the password was printed"
same_counts "first publish"

# Every value of every row, as SQLite holds it and as psql reads it back.
for table in "${tables[@]}"; do
  "$cli" query --db "$db" --sql "SELECT * FROM \"$table\" ORDER BY rowid" -o "sqlite-$table.csv"
  columns=$(head -1 "sqlite-$table.csv" | sed 's/^\xEF\xBB\xBF//; s/\r$//' |
    awk -F, '{for (i = 1; i <= NF; i++) printf "%s\"%s\"", (i > 1 ? "," : ""), $i}')
  psql -X -q -h "$pg_dir" -p "$pg_port" -U admin -d study -v ON_ERROR_STOP=1 \
    -c "\\copy (SELECT $columns FROM voltaryn.\"$table\") TO 'pg-$table.csv' CSV HEADER" ||
    fail "psql cannot read $table"
  "$python" - "sqlite-$table.csv" "pg-$table.csv" <<'PY' || fail "$table: values differ"
import csv, sys
def rows(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.reader(f))
lite, pg = rows(sys.argv[1]), rows(sys.argv[2])
if lite[0] != pg[0]:
    sys.exit(f"columns {lite[0]} in SQLite, {pg[0]} on the server")
if len(lite) != len(pg):
    sys.exit(f"{len(lite) - 1} rows in SQLite, {len(pg) - 1} on the server")
def same(a, b):
    if a == b:
        return True
    try:
        return float(a) == float(b)
    except ValueError:
        return False
for number, (a, b) in enumerate(zip(lite[1:], pg[1:]), 1):
    for column, x, y in zip(lite[0], a, b):
        if not same(x, y):
            sys.exit(f"row {number} {column}: {x!r} in SQLite, {y!r} on the server")
PY
done

# PostGIS: each drive a line of its Rows points from its start point, in
# EPSG:4326, and a GiST index on every geometry.
bad=$(pg_sql admin "SELECT count(*) FROM voltaryn.\"Drives\" WHERE geom IS NULL
  OR ST_NPoints(geom) <> \"Rows\" OR ST_SRID(geom) <> 4326
  OR NOT ST_Equals(ST_StartPoint(geom), start_geom) OR NOT ST_Equals(ST_EndPoint(geom), end_geom)
  OR ST_X(start_geom) <> \"StartLon\" OR ST_Y(start_geom) <> \"StartLat\"")
[ "$bad" = 0 ] || fail "$bad drives have no line of their rows"
[ "$(pg_sql admin "SELECT count(*) FROM voltaryn.\"BigData\" WHERE ST_X(geom) <> \"GPS-Lon\"")" = 0 ] ||
  fail "BigData geom is not GPS-Lon, GPS-Lat"
gist=$(pg_sql admin "SELECT string_agg(tablename || '.' || indexname, ' ' ORDER BY indexname)
  FROM pg_indexes WHERE schemaname = 'voltaryn' AND indexdef LIKE '%USING gist%'")
[ "$gist" = "BigData.BigData_geom Charges.Charges_geom Drives.Drives_end_geom Drives.Drives_geom Drives.Drives_start_geom Places.Places_geom Stops.Stops_geom" ] ||
  fail "GiST indexes: $gist"
others=$(pg_sql admin "SELECT string_agg(indexname || '(' || substring(indexdef from '\((.*)\)') || ')',
  ' ' ORDER BY indexname) FROM pg_indexes WHERE schemaname = 'voltaryn' AND indexdef NOT LIKE '%USING gist%'")
[ "$others" = 'BigData_CarDate("CarNO", "Dates") Charges_CarDate("CarNO", "StartDate") DayQuality_CarDate("CarNO", "Dates") Drives_CarDate("CarNO", "StartDate") Places_Place("Place") Stops_CarDate("CarNO", "StartDate") Stops_Place("Place")' ] ||
  fail "car and date indexes: $others"

# The statistics view's default statement, and its PostgreSQL form from the
# documentation, on the same study.
"$python" - "$source_dir/app/statics_sql_pane.cpp" "$source_dir/doc/team_server.md" <<'PY' ||
import re, sys
source = open(sys.argv[1], encoding="utf-8").read()
block = source.split("kDefaultSql[] = {", 1)[1].split("};", 1)[0]
lines, current = [], ""
for literal, comma in re.findall(r'"((?:[^"\\]|\\.)*)"|(,)', block):
    if comma:
        lines.append(current)
        current = ""
    else:
        current += literal
open("view.sql", "w", encoding="utf-8").write("\n".join(lines))
doc = open(sys.argv[2], encoding="utf-8").read()
part = doc.split("## The statistics view's default statement in PostgreSQL", 1)[1]
open("view-pg.sql", "w", encoding="utf-8").write(part.split("```sql\n", 1)[1].split("```", 1)[0])
PY
  die "cannot read the default statement or its PostgreSQL form"
"$cli" query --db "$db" --sql "$(cat view.sql)" -o view-sqlite.csv || fail "the view's SQL failed"
psql -X -q -h "$pg_dir" -p "$pg_port" -U reader -d study -v ON_ERROR_STOP=1 --csv \
  -f view-pg.sql -o view-pg.csv || fail "the documented PostgreSQL statement failed"
"$python" - view-sqlite.csv view-pg.csv <<'PY' || fail "the two statements differ"
import csv, sys
def rows(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return sorted(list(csv.reader(f))[1:])
lite, pg = rows(sys.argv[1]), rows(sys.argv[2])
if not lite:
    sys.exit("the view's statement found no rows: the demo fleet has no January 2021")
def same(a, b):
    if a == b:
        return True
    try:
        x, y = float(a), float(b)
    except ValueError:
        return False
    return abs(x - y) <= 1e-9 * max(abs(x), abs(y))  # sums in another order
for a, b in zip(lite, pg):
    if len(a) != len(b) or not all(same(x, y) for x, y in zip(a, b)):
        sys.exit(f"SQLite {a}, PostgreSQL {b}")
if len(lite) != len(pg):
    sys.exit(f"{len(lite)} rows from SQLite, {len(pg)} from PostgreSQL")
PY

# The reader reads and changes nothing.
[ "$(pg_sql reader "SELECT count(*) FROM voltaryn.\"Charges\"")" = "$(sqlite_count Charges)" ] ||
  fail "reader cannot SELECT"
for change in "INSERT INTO voltaryn.\"Charges\" (\"CarNO\") VALUES ('x')" \
  "DELETE FROM voltaryn.\"Drives\"" "CREATE TABLE voltaryn.mine (x int)" \
  "DROP TABLE voltaryn.\"BigData\""; do
  if pg_sql reader "$change" >/dev/null 2>&1; then fail "reader could run: $change"; fi
done

# A second publish replaces the first, grants again.
"$cli" query --db "$db" --sql "DELETE FROM Drives WHERE rowid % 2 = 0" --write >/dev/null 2>&1 ||
  die "cannot thin the drives"
"$cli" publish-db --db "$db" --grant-read reader "$pg_url" >/dev/null 2>publish.err ||
  fail "second publish-db failed: $(cat publish.err)"
same_counts "second publish"
[ "$(pg_sql reader "SELECT count(*) FROM voltaryn.\"Drives\"")" = "$(sqlite_count Drives)" ] ||
  fail "reader cannot SELECT the second study"
[ "$(pg_sql admin "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'voltaryn%'")" = 1 ] ||
  fail "a schema besides voltaryn was left"
drives=$(pg_count Drives)

# Failures: exit non-zero, say why, leave the study as it was.
expect_failure() {
  local label=$1 message=$2
  shift 2
  if "$cli" publish-db "$@" >out 2>err; then fail "$label: exit 0"; fi
  grep -qF "$message" err || fail "$label: said $(cat err), not $message"
  ! grep -q S3cretWord out err || fail "$label: the password was printed"
  [ "$(pg_count Drives)" = "$drives" ] || fail "$label changed the published study"
}
expect_failure "a wrong database" 'Cannot connect to database "nosuch" on ' \
  --db "$db" "${secret_url/\/study?//nosuch?}"
expect_failure "not a URL" "Bad URL: a postgresql:// URL" --db "$db" "host=$pg_dir"
sqlite3 "$work/empty.db" "CREATE TABLE Drives (x)" || die "cannot make empty.db"
expect_failure "no BigData" "No table BigData in \"$work/empty.db\"" --db "$work/empty.db" "$pg_url"

# A connection killed halfway, after every row was copied: a reader holds
# the old study open, so the publish waits to replace it; its backend is
# terminated then.
mkfifo hold
psql -X -q -h "$pg_dir" -p "$pg_port" -U admin -d study <hold >/dev/null 2>&1 &
holder=$!
exec 3>hold
echo "BEGIN; LOCK TABLE voltaryn.\"Drives\" IN ACCESS SHARE MODE;" >&3
wait_for() { # wait_for SQL: until SQL prints 1 (a condition of the server)
  local n
  for n in $(seq 600); do
    [ "$(pg_sql admin "$1")" = 1 ] && return 0
    sleep 0.1
  done
  return 1
}
wait_for "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation
  WHERE c.relname = 'Drives' AND l.granted AND l.pid <> pg_backend_pid()" ||
  die "the reader did not take its lock"
"$cli" publish-db --db "$db" "$pg_url" >out 2>err &
publisher=$!
wait_for "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'
  AND query LIKE 'DROP SCHEMA%'" || die "publish-db never waited for the reader"
pg_sql admin "SELECT pg_terminate_backend(pid) FROM pg_stat_activity
  WHERE wait_event_type = 'Lock' AND query LIKE 'DROP SCHEMA%'" >/dev/null
if wait $publisher; then fail "a killed publish exited 0"; fi
grep -q "terminat\|closed the connection" err || fail "a killed publish said: $(cat err)"
exec 3>&-
wait $holder || true
[ "$(pg_count Drives)" = "$drives" ] || fail "a killed publish changed the study"
[ "$(pg_sql admin "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'voltaryn%'")" = 1 ] ||
  fail "a killed publish left a schema"

exit $failed
