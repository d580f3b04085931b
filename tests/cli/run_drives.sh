#!/usr/bin/env bash
# Usage: tests/cli/run_drives.sh VOLTARYN_CLI VOLTARYN_DEMO_FLEET
# The drives step end to end on a demo fleet: the collection with --drives
# writes each log's drives, charges and day quality files, and the drives of
# every log add up to the DistGPS of its day records; merge joins the files,
# load-db loads them, query --table prints them, route --drive draws one;
# the day records, merged table and map pages are the same bytes as a run
# without --drives; and --drives alone writes what a run of every step does.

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
done < <(cd "$work/alone" &&
  find . -name '*_Drives.csv' -o -name '*_Charges.csv' -o -name '*_Quality.csv')
[ "$alone" -ge 9 ] || fail "--drives alone wrote $alone files"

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

[ $failed = 0 ] && echo "OK: drives"
exit $failed
