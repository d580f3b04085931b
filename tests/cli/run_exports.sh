#!/usr/bin/env bash
# Usage: tests/cli/run_exports.sh VOLTARYN_CLI SOURCE_DIR
# The files of voltaryn-cli query as researchers open them: XLSX read with
# openpyxl (Debian python3-openpyxl), whose dates and times are date cells
# and whose car numbers stay text; CSV read with pandas (Debian
# python3-pandas) as doc/exports.md says; texts that a spreadsheet would
# take for a formula are text in XLSX and carry a ' in CSV and TSV, numbers
# beside them untouched.

cli=$1
source_dir=$2
. "$(dirname "$0")/common.sh" exports-test

python=$(python_with openpyxl)
python=$(python_with pandas)

db=$work/BigData.db
"$cli" load-db "$source_dir/tests/golden/pipeline/files/BigData_ANSI.csv" --db "$db" >/dev/null

"$cli" query --db "$db" -o "$work/days.xlsx"
"$cli" query --db "$db" -o "$work/days.csv"
"$python" - "$work/days.xlsx" "$work/days.csv" <<'PY' || fail "dates, times and car numbers"
import datetime, sys
import openpyxl, pandas
sheet = openpyxl.load_workbook(sys.argv[1]).active
header = [c.value for c in sheet[1]]
rows = [dict(zip(header, r)) for r in sheet.iter_rows(min_row=2)]
assert len(rows) == 5, len(rows)
first = rows[0]
assert first["Dates"].value == datetime.datetime(2021, 3, 1), first["Dates"].value
assert first["Dates"].number_format == "yyyy-mm-dd", first["Dates"].number_format
assert first["Dates"].is_date
assert first["RunTime"].value == datetime.time(0, 0, 4), first["RunTime"].value
assert first["RunStart"].value == datetime.time(23, 59, 52), first["RunStart"].value
assert first["RunStart"].number_format == "hh:mm:ss", first["RunStart"].number_format
assert first["ChrTime"].value == datetime.time(0, 0, 0), first["ChrTime"].value
for row in rows:
    assert row["CarNO"].data_type == "s", row["CarNO"].value
assert [r["CarNO"].value for r in rows][:3] == ["101.0021", "101.0021", "102.0022"]
assert rows[4]["Region"].value == "-" and rows[4]["Region"].data_type == "s"

# pandas: CarNO as text keeps "101.0020"-like numbers whole; Dates as dates.
days = pandas.read_csv(sys.argv[2], dtype={"CarNO": str}, parse_dates=["Dates"])
assert list(days["CarNO"][:3]) == ["101.0021", "101.0021", "102.0022"], list(days["CarNO"])
assert str(days["Dates"].dtype).startswith("datetime64"), days["Dates"].dtype
excel = pandas.read_excel(sys.argv[1], dtype={"CarNO": str})
assert str(excel["Dates"].dtype).startswith("datetime64"), excel["Dates"].dtype
assert list(excel["CarNO"][:3]) == ["101.0021", "101.0021", "102.0022"]
assert list(excel["Region"]) == list(days["Region"])
PY

# A car number that ends in 0 loses it when pandas guesses its type: the
# reason doc/exports.md gives dtype={"CarNO": str}.
"$cli" query --db "$db" --sql "SELECT '369.0020' AS CarNO" -o "$work/car.csv"
"$python" - "$work/car.csv" <<'PY' || fail "CarNO with pandas"
import sys
import pandas
assert pandas.read_csv(sys.argv[1])["CarNO"][0] == 369.002
assert pandas.read_csv(sys.argv[1], dtype={"CarNO": str})["CarNO"][0] == "369.0020"
PY

# Formula-looking texts, a negative number and a lone dash side by side.
sql="SELECT '=1+2' AS f, '+82 10' AS p, '-2+3' AS m, '@SUM(A1)' AS a, -3.5 AS n, '-3.5' AS nt, '-' AS d"
"$cli" query --db "$db" --sql "$sql" -o "$work/f.csv"
printf '\xef\xbb\xbff,p,m,a,n,nt,d\r\n'"'"'=1+2,'"'"'+82 10,'"'"'-2+3,'"'"'@SUM(A1),-3.5,-3.5,-\r\n' \
  >"$work/f-want.csv"
cmp "$work/f-want.csv" "$work/f.csv" || fail "CSV formula guard: $(cat -A "$work/f.csv")"
"$cli" query --db "$db" --sql "$sql" --format tsv >"$work/f.tsv"
[ "$(sed -n 2p "$work/f.tsv")" = "'=1+2	'+82 10	'-2+3	'@SUM(A1)	-3.5	-3.5	-" ] ||
  fail "TSV formula guard: $(cat -A "$work/f.tsv")"
"$cli" query --db "$db" --sql "$sql" -o "$work/f.xlsx"
"$python" - "$work/f.xlsx" <<'PY' || fail "XLSX formula-looking texts"
import sys
import openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
cells = {c.value: c for c in sheet[2]}
for text in ("=1+2", "+82 10", "-2+3", "@SUM(A1)", "-3.5", "-"):
    assert text in cells and cells[text].data_type == "s", (text, [(c.value, c.data_type) for c in sheet[2]])
assert -3.5 in cells and cells[-3.5].data_type == "n"
# No formula anywhere in the sheet's XML.
import zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("xl/worksheets/sheet1.xml").decode()
assert "<f>" not in xml and "<f " not in xml, xml
PY

[ $failed = 0 ] && echo "OK: exports"
exit $failed
