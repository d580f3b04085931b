#!/usr/bin/env bash
# Usage: tests/cli/run_query.sh VOLTARYN_CLI MAKE_DAY_DB SOURCE_DIR
# Checks voltaryn-cli query on a generated 12,000-row database: each filter
# returns exactly the rows sqlite3 returns for the equivalent WHERE clause
# (LIKE made case-sensitive, as the filter language compares), the sort,
# free SQL with and without --write, the failures, and the CSV, JSON and
# XLSX files (the XLSX read back with openpyxl, Debian python3-openpyxl).

cli=$1
make_day_db=$2
source_dir=$3
. "$(dirname "$0")/common.sh" query-test

python=$(python_with openpyxl)

db=$work/BigData.db
"$make_day_db" 12000 "$db"

# same_rows LABEL A B [ordered]: the two CSV files hold the same header and
# rows (numbers compared as numbers), in the same order when asked.
same_rows() {
  "$python" - "$@" <<'PY' || fail "$1"
import csv, sys
label, a, b = sys.argv[1:4]
ordered = len(sys.argv) > 4
def rows(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return [tuple(Cell(c) for c in row) for row in csv.reader(f)]
class Cell:
    """A field; equal to another with the same text or the same number
    (sqlite3 writes a real zero as 0.0, the grid's text is 0)."""
    def __init__(self, text):
        self.text = text
        try:
            self.number = float(text)
        except ValueError:
            self.number = None
    def __eq__(self, other):
        return self.text == other.text or (
            self.number is not None and self.number == other.number)
    def __lt__(self, other):
        return self.text < other.text
    def __repr__(self):
        return repr(self.text)
ra, rb = rows(a), rows(b)
if not ordered:
    ra = ra[:1] + sorted(ra[1:])
    rb = rb[:1] + sorted(rb[1:])
if ra != rb:
    print(f"{label}: {len(ra) - 1} rows from voltaryn-cli, {len(rb) - 1} from sqlite3", file=sys.stderr)
    for x, y in zip(ra, rb):
        if x != y:
            print(f"  first difference: {x} vs {y}", file=sys.stderr)
            break
    sys.exit(1)
if label.startswith("!"):
    sys.exit(0)
if len(ra) < 2:
    print(f"{label}: no rows at all, the case proves nothing", file=sys.stderr)
    sys.exit(1)
PY
}

# check LABEL "CLI ARGS" "WHERE" [ORDER]
check() {
  local label=$1 args=$2 where=$3 order=${4:-}
  eval "\"$cli\" query --db \"$db\" $args" >"$work/cli.csv"
  sqlite3 -csv -header "$db" "PRAGMA case_sensitive_like = ON;
    SELECT * FROM BigData WHERE $where ${order:+ORDER BY $order}" >"$work/sqlite.csv"
  same_rows "$label" "$work/cli.csv" "$work/sqlite.csv" ${order:+ordered}
}

check "every row, No 10000 and above too" "" "1" "rowid"
check "group 1" "--group 1" "Groups = 1"
check "group 9 (other)" "--group 9" "Groups = 9"
check "month" "--month 2021-03" "Dates LIKE '%2021-03%'"
check "region" "--region 서울" "Region LIKE '%서울%'"
check "usage" "--usage 택시" "Usage LIKE '%택시%'"
check "usage and region" "--usage 택시 --region 서울" "Usage LIKE '%택시%' AND Region LIKE '%서울%'"
[ "$("$cli" query --db "$db" --usage "택시' OR '1'='1" | wc -l)" = 1 ] ||
  fail "a usage with quotes adds a condition"
check "charged" "--charging yes" "ChrTime NOT LIKE '%00:00:00%'"
check "no charging" "--charging no" "ChrTime LIKE '%00:00:00%'"
check "car number" "--car 12" "CarNO LIKE '%12%'"
check "lower case letters" "--car ab" "CarNO LIKE '%ab%'"
check "upper case letters" "--car AB" "CarNO LIKE '%AB%'"
check "single quote" "--car \"4'x\"" "CarNO LIKE '%4''x%'"
check "bracket" "--car '[1]'" "CarNO LIKE '%[1]%'"
check "star" "--car '5*'" "CarNO LIKE '%5*%'"
check "question mark" "--car '5?'" "CarNO LIKE '%5?%'"
check "underscore wildcard" "--car 0_2" "CarNO LIKE '%0_2%'"
check "percent wildcard" "--car 5%.0" "CarNO LIKE '%5%.0%'"
check "all five" "--group 2 --month 2021-03 --region 주 --charging yes --car 0" \
  "Groups = 2 AND Dates LIKE '%2021-03%' AND Region LIKE '%주%'
   AND ChrTime NOT LIKE '%00:00:00%' AND CarNO LIKE '%0%'"
check "sorted descending" "--group 3 --sort distgps --desc" "Groups = 3" "DistGPS DESC, rowid"
sql="SELECT Groups, count(*) AS days, sum(DistGPS), round(avg(fRuntime), 6) FROM BigData GROUP BY Groups"
"$cli" query --db "$db" --sql "$sql" >"$work/cli.csv"
sqlite3 -csv -header "$db" "$sql" >"$work/sqlite.csv"
same_rows "free SQL rows" "$work/cli.csv" "$work/sqlite.csv" ordered
grep -q '^No,' <("$cli" query --db "$db" --group 1) || fail "no header row"
[ "$("$cli" query --db "$db" --group 1 | grep -c '^1[0-9][0-9][0-9][0-9],')" -gt 0 ] ||
  fail "group 1 hides rows numbered 10000 and above"

# expect_failure LABEL MESSAGE ARGS...: exit 1, MESSAGE on stderr, no stdout.
expect_failure() {
  local label=$1 message=$2
  shift 2
  local status=0
  "$cli" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ $status = 1 ] || fail "$label: exit $status"
  grep -qF -- "$message" "$work/err" || fail "$label: stderr is '$(cat "$work/err")'"
}

sum_maxr() { sqlite3 "$db" "SELECT sum(MaxR) FROM BigData"; }
before=$(sum_maxr)
expect_failure "update without --write" "Add --write to run it" \
  query --db "$db" --sql "UPDATE BigData SET MaxR = MaxR + 1 WHERE Groups = 1"
[ "$(sum_maxr)" = "$before" ] || fail "a refused update changed the data"
"$cli" query --db "$db" --write --sql "UPDATE BigData SET MaxR = MaxR + 1 WHERE Groups = 1" \
  >"$work/out" 2>"$work/err"
group1=$(sqlite3 "$db" "SELECT count(*) FROM BigData WHERE Groups = 1")
[ "$(cat "$work/err")" = "$group1 rows changed" ] || fail "write reports '$(cat "$work/err")'"
[ "$(sum_maxr)" = $((before + group1)) ] || fail "the update did not run once"

# A batch that fails part-way changes nothing.
rows=$(sqlite3 "$db" "SELECT count(*) FROM BigData")
expect_failure "failing batch" "no such table: NoTable" \
  query --db "$db" --write --sql "DELETE FROM BigData WHERE Groups = 1; SELECT * FROM NoTable"
[ "$(sqlite3 "$db" "SELECT count(*) FROM BigData")" = "$rows" ] ||
  fail "a failing batch deleted rows"
expect_failure "own transaction" "cannot hold BEGIN; nothing was changed" \
  query --db "$db" --write --sql "BEGIN; DELETE FROM BigData WHERE Groups = 1; COMMIT"
[ "$(sqlite3 "$db" "SELECT count(*) FROM BigData")" = "$rows" ] ||
  fail "a batch with its own transaction deleted rows"

expect_failure "missing database" "Database \"$work/none.db\" does not exist" \
  query --db "$work/none.db"
[ ! -e "$work/none.db" ] || fail "a missing database was created"
expect_failure "default database in the program folder" "$work/home/BigData.db\" does not exist" \
  --home "$work/home" query
expect_failure "bad month" "Bad --month '2021-3': YYYY-MM" query --db "$db" --month 2021-3
expect_failure "bad group" "Bad --group '7'" query --db "$db" --group 7
expect_failure "bad charging" "Bad --charging 'maybe'" query --db "$db" --charging maybe
expect_failure "empty usage" "Bad --usage: empty" query --db "$db" --usage ""
expect_failure "SQL error" "no such table: NoTable" query --db "$db" --sql "SELECT * FROM NoTable"
expect_failure "xlsx to stdout" "--format xlsx needs -o FILE" query --db "$db" --format xlsx
expect_failure "empty -o" "Bad -o: empty" query --db "$db" -o ""
[ ! -s "$work/out" ] || fail "empty -o: rows went to stdout"

# Faults of the database file name it.
mkdir "$work/folder.db"
expect_failure "folder as database" "Database \"$work/folder.db\" is a folder, not a database file" \
  query --db "$work/folder.db"
head -c 4096 /dev/urandom >"$work/junk.db"
expect_failure "not a database" "Cannot open database \"$work/junk.db\": file is not a database" \
  query --db "$work/junk.db"
expect_failure "load into a file that is not a database" \
  "Cannot open database \"$work/junk.db\": file is not a database" \
  load-db "$source_dir/tests/golden/pipeline/files/BigData_ANSI.csv" --db "$work/junk.db"
cp "$db" "$work/full.db"
expect_failure "database full" "Database \"$work/full.db\": database or disk is full" \
  query --db "$work/full.db" --write \
  --sql "PRAGMA max_page_count = 1; CREATE TABLE copy AS SELECT * FROM BigData"

# Files: CSV gets the byte-order mark, otherwise the bytes of stdout.
"$cli" query --db "$db" --month 2021-05 -o "$work/may.csv"
"$cli" query --db "$db" --month 2021-05 >"$work/may-stdout.csv"
cmp <(printf '\xef\xbb\xbf'; cat "$work/may-stdout.csv") "$work/may.csv" || fail "CSV file differs"

"$cli" query --db "$db" --month 2021-04 --format json >"$work/april.json"
"$cli" query --db "$db" --month 2021-04 --format xlsx -o "$work/april.xlsx"
april=$(sqlite3 "$db" "SELECT count(*) FROM BigData WHERE Dates LIKE '%2021-04%'")
"$python" - "$work/april.json" "$work/april.xlsx" "$april" <<'PY' || fail "JSON or XLSX"
import json, sys
import openpyxl
rows = json.load(open(sys.argv[1], encoding="utf-8"))
count = int(sys.argv[3])
assert len(rows) == count, (len(rows), count)
assert all(r["Dates"].startswith("2021-04-") for r in rows)
book = openpyxl.load_workbook(sys.argv[2])
sheet = book.active
header = [c.value for c in sheet[1]]
assert header == list(rows[0].keys()), header
assert all(c.font.bold for c in sheet[1]), "header not bold"
assert sheet.freeze_panes == "A2", sheet.freeze_panes
assert sheet.auto_filter.ref == f"A1:V{count + 1}", sheet.auto_filter.ref
data = list(sheet.iter_rows(min_row=2, values_only=True))
assert len(data) == count
for got, want in zip(data, rows):
    values = dict(zip(header, got))
    assert values["CarNO"] == want["CarNO"] and isinstance(values["CarNO"], str), values["CarNO"]
    assert values["No"] == want["No"] and isinstance(values["No"], int), values["No"]
    assert values["fRuntime"] == want["fRuntime"], (values["fRuntime"], want["fRuntime"])
    assert values["Region"] == want["Region"]
zeros = [v for v in (dict(zip(header, r))["CarNO"] for r in data) if v.endswith("0")]
assert zeros, "no car number ending in 0 to show the zeros are kept"
PY

# Without --format the extension of -o chooses the format, in any case; any
# other name gets CSV.
"$cli" query --db "$db" --month 2021-04 -o "$work/upper.XLSX"
# An XLSX file is a zip archive (its time stamps vary, so no byte compare).
[ "$(head -c 2 "$work/upper.XLSX")" = PK ] || fail "-o x.XLSX is not an XLSX file"
"$cli" query --db "$db" --month 2021-04 -o "$work/upper.JSON"
cmp -s "$work/april.json" "$work/upper.JSON" || fail "-o x.JSON is not JSON"
"$cli" query --db "$db" --month 2021-04 --format tsv >"$work/april.tsv"
"$cli" query --db "$db" --month 2021-04 -o "$work/named.tsv"
cmp -s "$work/april.tsv" "$work/named.tsv" || fail "-o x.tsv is not TSV"
"$cli" query --db "$db" --month 2021-05 -o "$work/may.txt"
cmp -s "$work/may.csv" "$work/may.txt" || fail "-o x.txt is not CSV"

[ $failed = 0 ] && echo "OK: query"
exit $failed
