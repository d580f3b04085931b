#!/usr/bin/env bash
# Usage: tests/cli/run_drives.sh VOLTARYN_CLI VOLTARYN_DEMO_FLEET
# The drives step end to end on a demo fleet: the collection with --drives
# writes each log's drives, charges and day quality files, and the drives of
# every log add up to the DistGPS of its day records; merge joins the files,
# load-db loads them, query --table prints them, route --drive draws one;
# the day records, merged table and map pages are the same bytes as a run
# without --drives; and --drives alone writes what a run of every step does.
# A damaged drives file fails merge, load-db and route --drive naming its
# line; a stale one is merged and named.

cli=$1
demo=$2
. "$(dirname "$0")/common.sh" drives
python=$(python_with gpxpy)

"$demo" --out "$work/src" --vehicles 3 --months 1 --days 3 >/dev/null
for run in with without; do
  cp -R "$work/src" "$work/$run"
  steps=(--gps --out --map)
  [ "$run" = with ] && steps+=(--drives)
  "$cli" --home "$work/$run" "${steps[@]}" open "$work/$run/Auto_Collect.txt" --yes \
    </dev/null >"$work/$run.log" 2>"$work/$run.err" || fail "$run: the run failed: $(cat "$work/$run.err")"
  "$cli" --home "$work/$run" merge "$work/$run/Result_Merge.txt" --yes </dev/null \
    >>"$work/$run.log" 2>>"$work/$run.err" || fail "$run: merge failed"
done

# The drives step alone, after GPS extraction, takes the speed as a run of
# every step does: the same files, byte for byte.
cp -R "$work/src" "$work/alone"
for step in --gps --drives; do
  "$cli" --home "$work/alone" "$step" open "$work/alone/Auto_Collect.txt" --yes </dev/null \
    >>"$work/alone.log" 2>>"$work/alone.err" || fail "alone $step: $(cat "$work/alone.err")"
done
alone=0
while read -r file; do
  alone=$((alone + 1))
  cmp -s "$work/with/$file" "$work/alone/$file" || fail "$file differs with --drives alone"
done < <(cd "$work/alone" && find . -name '*_Drives.csv' -o -name '*_Charges.csv' \
  -o -name '*_Quality.csv' -o -name '*_Stops.csv')
[ "$alone" -ge 12 ] || fail "--drives alone wrote $alone files"

# Two jobs write the same files; a rerun that skips logs up to date analyses
# again the log whose stops file is missing and writes it as it was.
cp -R "$work/src" "$work/jobs"
"$cli" --home "$work/jobs" --gps --out --map --drives --jobs 2 --skip-up-to-date \
  open "$work/jobs/Auto_Collect.txt" \
  --yes </dev/null >"$work/jobs.log" 2>"$work/jobs.err" || fail "--jobs 2: $(cat "$work/jobs.err")"
jobs=0
while read -r file; do
  jobs=$((jobs + 1))
  cmp -s "$work/with/$file" "$work/jobs/$file" || fail "$file differs with --jobs 2"
done < <(cd "$work/with" && find . -name '*_Drives.csv' -o -name '*_Charges.csv' \
  -o -name '*_Quality.csv' -o -name '*_Stops.csv')
[ "$jobs" -ge 12 ] || fail "--jobs 2: $jobs files compared"
stops=$(cd "$work/jobs" && find . -name '*_Stops.csv' | LC_ALL=C sort | head -n 1)
rm "$work/jobs/$stops"
"$cli" --home "$work/jobs" --gps --out --map --drives --jobs 2 --skip-up-to-date \
  open "$work/jobs/Auto_Collect.txt" --yes </dev/null >"$work/resume.log" 2>"$work/resume.err" ||
  fail "resume: $(cat "$work/resume.err")"
[ "$(sed -n -E 's/^--- Read : (.*)\.csv$/\1/p' "$work/resume.log" | sed 's/_GPS$//' | sort -u | wc -l)" = 1 ] ||
  fail "resume: not only the log without its stops file was analysed: $(grep -- '--- Read' "$work/resume.log")"
cmp -s "$work/with/$stops" "$work/jobs/$stops" || fail "resume: $stops differs"

# The other steps' files are the same bytes with and without the drives step.
(cd "$work/without" && find . -type f ! -name '*_Done.txt' | LC_ALL=C sort) >"$work/files"
while read -r file; do
  cmp -s "$work/without/$file" "$work/with/$file" || fail "$file differs with --drives"
done <"$work/files"

logs=$(find "$work/with" -name '*_GPS.csv' | wc -l)
[ "$logs" -ge 3 ] || fail "only $logs GPS files"
[ "$(find "$work/with" -name '*_Drives.csv' | wc -l)" = "$logs" ] || fail "a log has no drives file"
[ ! -e "$work/without/BigDrives.csv" ] || fail "a merge without drives files wrote BigDrives.csv"

# The drives of each log add up to its day records' DistGPS; one quality
# line per day record.
"$python" - "$work/with" <<'PY' || fail "drives do not add up to the day records"
import csv, glob, sys
bad = 0
for drives_path in glob.glob(sys.argv[1] + "/**/*_Drives.csv", recursive=True):
    base = drives_path[: -len("_Drives.csv")]
    with open(base + "_Out.txt", encoding="cp949") as f:
        days = [line.split(",") for line in f.read().splitlines()[1:] if line.strip()]
    day_sum = sum(float(d[3]) for d in days)
    with open(drives_path, encoding="utf-8", newline="") as f:
        drives = list(csv.DictReader(f))
    drive_sum = sum(float(d["DistGPS"]) for d in drives)
    with open(base + "_Quality.csv", encoding="utf-8", newline="") as f:
        quality = list(csv.DictReader(f))
    if abs(day_sum - drive_sum) > 0.5 * len(days) + 0.0005 * len(drives) or not drives:
        print(f"{base}: days {day_sum} m, drives {drive_sum} m", file=sys.stderr)
        bad += 1
    if [q["GPS-str"] for q in quality] != [d[15].strip() for d in days]:
        print(f"{base}: quality lines do not match the day records", file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
PY

# Each log's stops and drives tile its processed time from its first drive
# to its last: between two drives one stop, from the last row of the one to
# the first row of the next, and no other stop there; the charges a stop
# counts are the sessions that start within it.
"$python" - "$work/with" <<'PY' || fail "stops and drives do not tile the time"
import csv, glob, sys
from datetime import datetime
def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))
def instant(date, time):
    return datetime.strptime(date + " " + time, "%Y-%m-%d %H:%M:%S")
bad = 0
logs = 0
for stops_path in glob.glob(sys.argv[1] + "/**/*_Stops.csv", recursive=True):
    base = stops_path[: -len("_Stops.csv")]
    stops, drives = read(stops_path), read(base + "_Drives.csv")
    charges = read(base + "_Charges.csv")
    if not stops or not drives:
        continue
    logs += 1
    for s in stops:
        if s["Place"] or s["Base"]:
            print(f"{stops_path}: Place or Base filled", file=sys.stderr); bad += 1
    by_lines = {(s["GPS-str"], s["GPS-end"]): s for s in stops}
    first, last = int(drives[0]["GPS-str"]), int(drives[-1]["GPS-end"])
    inside = [s for s in stops if int(s["GPS-str"]) >= first and int(s["GPS-end"]) <= last]
    if len(inside) != len(drives) - 1:
        print(f"{base}: {len(inside)} stops between {len(drives)} drives", file=sys.stderr); bad += 1
    total = 0
    for d, e in zip(drives, drives[1:]):
        s = by_lines.get((d["GPS-end"], e["GPS-str"]))
        if s is None:
            print(f"{base}: no stop from line {d['GPS-end']} to {e['GPS-str']}", file=sys.stderr)
            bad += 1
            continue
        a, b = instant(d["EndDate"], d["EndTime"]), instant(e["StartDate"], e["StartTime"])
        if (instant(s["StartDate"], s["StartTime"]), instant(s["EndDate"], s["EndTime"])) != (a, b) \
                or int(s["Seconds"]) != (b - a).total_seconds():
            print(f"{base}: stop {s['GPS-str']} is not the time between its drives", file=sys.stderr)
            bad += 1
        starts = [c for c in charges if a <= instant(c["StartDate"], c["StartTime"]) <= b]
        if int(s["Charges"]) != len(starts):
            print(f"{base}: stop {s['GPS-str']} counts {s['Charges']} charges, not {len(starts)}",
                  file=sys.stderr)
            bad += 1
        total += int(s["Seconds"])
    total += sum(int(d["Seconds"]) for d in drives)
    span = instant(drives[-1]["EndDate"], drives[-1]["EndTime"]) - \
        instant(drives[0]["StartDate"], drives[0]["StartTime"])
    if total != span.total_seconds():
        print(f"{base}: drives and stops {total} s, first to last drive {span}", file=sys.stderr)
        bad += 1
if logs < 3:
    print(f"only {logs} logs with stops and drives", file=sys.stderr); bad += 1
sys.exit(1 if bad else 0)
PY

# merge makes the fleet's places: BigStops.csv holds every log's stops in
# list order with Place and Base filled, the places count them all, and the
# log names the radius; another radius shows in the log.
grep -q -x -F -- "--- Places Merged File $work/with/BigPlaces.csv ($(($(wc -l <"$work/with/BigPlaces.csv") - 1)) lines, PlaceRadius 100 m)" \
  "$work/with.log" || fail "merge did not log BigPlaces.csv with its radius"
"$python" - "$work/with" <<'PY' || fail "BigStops.csv and BigPlaces.csv do not add up"
import csv, glob, os, sys
def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))
folder = sys.argv[1]
big, places = read(folder + "/BigStops.csv"), read(folder + "/BigPlaces.csv")
logs = []
with open(folder + "/Result_Merge.txt", encoding="cp949") as f:
    for item in f.read().split():
        group = item.replace("_Result.txt", ".csv").replace("\\", "/")
        with open(os.path.join(folder, group), encoding="cp949") as g:
            logs += [os.path.join(os.path.dirname(os.path.join(folder, group)), n.replace("\\", "/"))
                     for n in g.read().split()]
own = []
for log in logs:
    own += read(log + "_Stops.csv")
bad = 0
if len(own) != len(big) or not big:
    print(f"{len(big)} merged stops, {len(own)} in the logs' files", file=sys.stderr); bad += 1
for o, b in zip(own, big):
    if {k: v for k, v in o.items() if k not in ("Place", "Base")} != \
            {k: v for k, v in b.items() if k not in ("Place", "Base")} or not b["Place"] or \
            b["Base"] not in ("0", "1"):
        print(f"merged stop {b} is not {o}", file=sys.stderr); bad += 1
        break
if sum(int(p["Stops"]) for p in places) != len(big):
    print("Places.Stops does not sum to the stops", file=sys.stderr); bad += 1
if [p["Place"] for p in places] != [str(i) for i in range(1, len(places) + 1)] or \
        {b["Place"] for b in big} != {p["Place"] for p in places}:
    print("places are not numbered 1.. or not those of the stops", file=sys.stderr); bad += 1
cars = {b["CarNO"] for b in big}
if sum(int(p["BaseOf"]) for p in places) != len(cars) or \
        len({b["CarNO"] for b in big if b["Base"] == "1"}) != len(cars):
    print("not one base per vehicle", file=sys.stderr); bad += 1
sys.exit(1 if bad else 0)
PY
cp "$work/with/BigStops.csv" "$work/bigstops.100"
"$cli" --home "$work/with" --place-radius 5000 merge "$work/with/Result_Merge.txt" --yes \
  </dev/null >"$work/radius.log" 2>&1 || fail "merge --place-radius 5000 failed"
grep -q -E -- "^--- Places Merged File .*BigPlaces.csv \([0-9,]+ lines, PlaceRadius 5000 m\)$" \
  "$work/radius.log" || fail "merge --place-radius 5000 did not log its radius"
[ "$(wc -l <"$work/with/BigPlaces.csv")" -lt "$(grep -c . "$work/bigstops.100")" ] ||
  fail "a radius of 5 km made no fewer places than stops"
"$cli" --home "$work/with" merge "$work/with/Result_Merge.txt" --yes </dev/null >/dev/null 2>&1 ||
  fail "merge at the default radius again failed"
cmp -s "$work/with/BigStops.csv" "$work/bigstops.100" || fail "merge again changed BigStops.csv"
[ ! -e "$work/without/BigStops.csv" ] || fail "a merge without stops files wrote BigStops.csv"

# Cut: a drive or session that holds the first or the last GPS row of its
# log's days (every second is processed; a day before 2000 is no day).
"$python" - "$work/with" <<'PY' || fail "Cut"
import csv, glob, sys
bad = cut = 0
for gps_path in glob.glob(sys.argv[1] + "/**/*_GPS.csv", recursive=True):
    base = gps_path[: -len("_GPS.csv")]
    with open(gps_path, encoding="cp949") as f:
        lines = [n for n, row in enumerate(f.read().splitlines(), 1) if row.split(",")[1] >= "2000"]
    first, last = lines[0], lines[-1]
    for kind in ("_Drives.csv", "_Charges.csv"):
        with open(base + kind, encoding="utf-8", newline="") as f:
            for e in csv.DictReader(f):
                ends = (int(e["GPS-str"]) == first, int(e["GPS-end"]) == last)
                expected = {(True, True): "both", (True, False): "start",
                            (False, True): "end", (False, False): ""}[ends]
                cut += expected != ""
                if e["Cut"] != expected:
                    print(f"{base}{kind} line {e['GPS-str']}: Cut {e['Cut']!r}, expected {expected!r}",
                          file=sys.stderr)
                    bad += 1
if cut == 0:
    print("no event holds the first or the last row of a log", file=sys.stderr)
    bad += 1
sys.exit(1 if bad else 0)
PY

# Merged, loaded and queried: every drive of every log, with the filters.
big=$work/with/BigDrives.csv
[ -s "$big" ] || fail "merge wrote no BigDrives.csv"
drives=$(($(wc -l <"$big") - 1))
grep -q "^--- Drives Merged File $big ($drives lines)" "$work/with.log" ||
  fail "merge did not log BigDrives.csv"
"$cli" --home "$work/with" load-db "$work/with/BigData_ANSI.csv" >"$work/load" ||
  fail "load-db failed"
grep -qx "Loaded $drives rows into table Drives" "$work/load" || fail "load-db: $(cat "$work/load")"
"$cli" --home "$work/with" query --table drives --format json >"$work/drives.json" ||
  fail "query --table drives failed"
"$python" - "$work/drives.json" "$drives" <<'PY' || fail "query --table drives"
import json, sys
rows = json.load(open(sys.argv[1], encoding="utf-8"))
assert len(rows) == int(sys.argv[2]), (len(rows), sys.argv[2])
assert all(r["DistGPS"] >= 0 for r in rows)
PY
group1=$("$cli" --home "$work/with" query --table charges --group 1 | tail -n +2 | wc -l)
all=$("$cli" --home "$work/with" query --table charges | tail -n +2 | wc -l)
[ "$group1" -le "$all" ] && [ "$all" -gt 0 ] || fail "charges: $group1 of group 1, $all in all"
err=$("$cli" --home "$work/with" query --table drives --charging yes 2>&1 >/dev/null) &&
  fail "--charging was taken with --table"
[ "$err" = "--charging applies to the day records only, not to --table" ] || fail "$err"

# load-db loads the stops and places in the same run, indexed by car, date
# and place; query --table stops and places print them as the merged files
# hold them.
for table in Stops Places; do
  file=$work/with/Big$table.csv
  grep -qx "Loaded $(($(wc -l <"$file") - 1)) rows into table $table" "$work/load" ||
    fail "load-db did not load $table: $(cat "$work/load")"
  "$cli" --home "$work/with" query --table "${table,,}" >"$work/$table.query" ||
    fail "query --table ${table,,} failed"
done
"$python" - "$work/with" "$work/Stops.query" "$work/Places.query" <<'PY' || fail "the Stops and Places tables"
import csv, io, sqlite3, sys
folder = sys.argv[1]
def rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))
def same(a, b):
    try:
        return a == b or float(a) == float(b)
    except ValueError:
        return False
bad = 0
for file, printed in (("BigStops.csv", sys.argv[2]), ("BigPlaces.csv", sys.argv[3])):
    want, got = rows(folder + "/" + file), rows(printed)
    if len(want) != len(got) or any(len(w) != len(g) or not all(map(same, w, g))
                                    for w, g in zip(want, got)):
        print(f"query does not print {file}", file=sys.stderr); bad += 1
db = sqlite3.connect(folder + "/BigData.db")
indexes = {name: sql for name, sql in db.execute("SELECT name, sql FROM sqlite_master WHERE type = 'index'")}
for name, columns in (("Stops_CarDate", '("CarNO", "StartDate")'), ("Stops_Place", '("Place")'),
                      ("Places_Place", '("Place")')):
    if name not in indexes or not indexes[name].endswith(columns):
        print(f"no index {name} {columns}: {sorted(indexes)}", file=sys.stderr); bad += 1
stops = db.execute("SELECT count(*), sum(Charges) FROM Stops").fetchone()
places = db.execute("SELECT sum(Stops), sum(Charges) FROM Places").fetchone()
if stops != places or stops[0] == 0:
    print(f"Places add up to {places}, the Stops are {stops}", file=sys.stderr); bad += 1
sys.exit(1 if bad else 0)
PY
err=$("$cli" --home "$work/with" query --table places --car 0018 2>&1 >/dev/null) &&
  fail "--car was taken with --table places"
[ "$err" = "Table Places has no column CarNO to filter by" ] || fail "places --car: $err"

# route --drive: the first drive of a log as GPX, read back with gpxpy.
gps=$(find "$work/with" -name '*_GPS.csv' | LC_ALL=C sort | head -n 1)
"$cli" route "$gps" --drive 1 -o "$work/drive.gpx" || fail "route --drive failed"
"$python" - "$work/drive.gpx" "${gps%_GPS.csv}_Drives.csv" <<'PY' || fail "route --drive"
import csv, sys
import gpxpy
gpx = gpxpy.parse(open(sys.argv[1], encoding="utf-8"))
points = gpx.tracks[0].segments[0].points
with open(sys.argv[2], encoding="utf-8", newline="") as f:
    first = next(csv.DictReader(f))
assert len(points) == int(first["GPS-end"]) - int(first["GPS-str"]) + 1, len(points)
assert points[0].time.strftime("%Y-%m-%d %H:%M:%S") == first["StartDate"] + " " + first["StartTime"]
PY

# --- damaged event files: merge names the log's own file and line, load-db
# the merged file's, route --drive the drives file's; each exits 1 and
# leaves the earlier merged file and tables as they were.
base=${gps%_GPS.csv}
drives_file=${base}_Drives.csv
cp "$drives_file" "$work/drives.orig"
cp "$big" "$work/big.orig"
# damage KIND FROM TO: writes FROM damaged by KIND to TO and prints the
# message that must name it, after "<TO>:".
damage() {
  "$python" - "$1" "$2" "$3" <<'PY'
import csv, io, sys
kind, source, target = sys.argv[1:]
lines = open(source, "rb").read().split(b"\r\n")
header = lines[0].decode().split(",")
at = max(2, (len(lines) - 1) * 2 // 3)  # a data line two thirds in, from 1
line = lines[at - 1]
if kind == "1A":
    lines[at - 1] = line[:9] + b"\x1a" + line[9:]
    message = f"{at}: byte 1A (end of text) inside the table"
elif kind == "short":
    lines[at - 1] = line[: line.rfind(b",")]
    message = f"{at}: {len(header)} fields expected, found {len(header) - 1}"
else:  # a word in a number column
    row = next(csv.reader([line.decode()]))
    row[header.index("MaxSpeed")] = "fast"
    out = io.StringIO()
    csv.writer(out, lineterminator="").writerow(row)
    lines[at - 1] = out.getvalue().encode()
    message = f"{at}: 'fast' is not a valid floating point value"
open(target, "wb").write(b"\r\n".join(lines))
print(message)
PY
}
for kind in 1A short word; do
  message=$(damage "$kind" "$work/drives.orig" "$drives_file")
  status=0
  "$cli" --home "$work/with" merge "$work/with/Result_Merge.txt" --yes </dev/null >/dev/null \
    2>"$work/err" || status=$?
  [ "$status" = 1 ] && [ "$(cat "$work/err")" = "$drives_file:$message" ] ||
    fail "merge of a drives file with $kind: exit $status, '$(cat "$work/err")'"
  cmp -s "$big" "$work/big.orig" || fail "merge of a drives file with $kind changed BigDrives.csv"
  cp "$work/drives.orig" "$drives_file"

  message=$(damage "$kind" "$work/big.orig" "$big")
  status=0
  "$cli" --home "$work/with" load-db "$work/with/BigData_ANSI.csv" >/dev/null 2>"$work/err" ||
    status=$?
  [ "$status" = 1 ] && [ "$(cat "$work/err")" = "$big:$message" ] ||
    fail "load-db of BigDrives.csv with $kind: exit $status, '$(cat "$work/err")'"
  [ "$("$cli" --home "$work/with" query --table drives | tail -n +2 | wc -l)" = "$drives" ] ||
    fail "load-db of BigDrives.csv with $kind changed table Drives"
  cp "$work/big.orig" "$big"
done

# route --drive of lines that the GPS file does not hold, and of an empty
# drives file.
gps_lines=$(wc -l <"$gps")
# set_lines FIRST LAST: drive 1 of the drives file gets these GPS lines.
set_lines() {
  "$python" - "$work/drives.orig" "$drives_file" "$1" "$2" <<'PY'
import csv, sys
source, target, first, last = sys.argv[1:]
with open(source, encoding="utf-8", newline="") as f:
    rows = list(csv.reader(f))
rows[1][rows[0].index("GPS-str")] = first
rows[1][rows[0].index("GPS-end")] = last
with open(target, "w", encoding="utf-8", newline="") as f:
    csv.writer(f, lineterminator="\r\n").writerows(rows)
PY
}
while IFS='|' read -r name first last message; do
  if [ "$name" = "empty drives file" ]; then : >"$drives_file"; else set_lines "$first" "$last"; fi
  rm -f "$work/bad.gpx"
  status=0
  "$cli" route "$gps" --drive 1 -o "$work/bad.gpx" >/dev/null 2>"$work/err" || status=$?
  [ "$status" = 1 ] && [ "$(cat "$work/err")" = "$drives_file:$message" ] ||
    fail "route --drive, $name: exit $status, '$(cat "$work/err")'"
  [ ! -e "$work/bad.gpx" ] || fail "route --drive, $name: a route was written"
done <<CASES
end past the file's end|1|$((gps_lines + 5))|2: GPS-end $((gps_lines + 5)) lies past the end of "$gps" ($gps_lines lines)
start before the first line|-5|3|2: GPS-str -5 is not a line of a GPS file (lines count from 1)
empty drives file|||1: the header is not that of table Drives
CASES
cp "$work/drives.orig" "$drives_file"

# --- the log changes and is analysed again without --drives: its drives,
# charges and quality files are merged as they are, and named as stale.
log=$base.csv
touch "$log"
"$cli" --home "$work/with" --gps --out --map open "$work/with/Auto_Collect.txt" --yes \
  </dev/null >/dev/null 2>&1 || fail "the run without --drives failed"
status=0
"$cli" --home "$work/with" merge "$work/with/Result_Merge.txt" --yes </dev/null >"$work/out" \
  2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "merge of stale event files: exit $status"
expected_err=
for suffix in _Drives.csv _Charges.csv _Quality.csv _Stops.csv; do
  expected_err+="voltaryn-cli: $base$suffix: older than $log; merged as it is"$'\n'
  grep -q -x -F -- "--- Stale : $base$suffix (older than $log)" "$work/out" ||
    fail "stale $suffix is not in the log"
done
[ "$(cat "$work/err")"$'\n' = "$expected_err" ] || fail "stale event files: stderr '$(cat "$work/err")'"
[ "$(tail -n 1 "$work/out")" = \
  "--- Summary : 4 drives, charges, day quality or stops files older than their logs" ] ||
  fail "stale event files: the log ends '$(tail -n 1 "$work/out")'"

[ $failed = 0 ] && echo "OK: drives"
exit $failed
