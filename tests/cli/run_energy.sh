#!/usr/bin/env bash
# Usage: tests/cli/run_energy.sh VOLTARYN_CLI VOLTARYN_DEMO_FLEET
# query --analysis on a demo fleet run through the drives step, merge and
# load-db: every energy table, whole and filtered, equals its rule worked out
# here in Python from tables Drives, Charges, Stops and BigData. The stops
# are made here from the drives (the time between two drives of a log) when
# load-db has not loaded any. A missing table and bad options fail naming
# what is wrong.

cli=$1
demo=$2
. "$(dirname "$0")/common.sh" energy
python=$(python_with sqlite3)

"$demo" --out "$work/fleet" --vehicles 4 --months 2 --days 5 >/dev/null
"$cli" --home "$work/fleet" --gps --out --drives open "$work/fleet/Auto_Collect.txt" --yes \
  </dev/null >"$work/run.log" 2>"$work/run.err" || die "the drives step failed: $(cat "$work/run.err")"
"$cli" --home "$work/fleet" merge "$work/fleet/Result_Merge.txt" --yes </dev/null \
  >>"$work/run.log" 2>>"$work/run.err" || die "merge failed: $(cat "$work/run.err")"
"$cli" --home "$work/fleet" load-db "$work/fleet/BigData_ANSI.csv" >>"$work/run.log" ||
  die "load-db failed"
db=$work/fleet/BigData.db

# Without a Stops table parked-loss says how to make one.
if ! sqlite3 "$db" "SELECT 1 FROM sqlite_master WHERE name = 'Stops'" | grep -q 1; then
  err=$("$cli" query --db "$db" --analysis parked-loss 2>&1 >/dev/null) &&
    fail "parked-loss without table Stops succeeded"
  [ "$err" = "No table Stops in \"$db\"; make it with the drives step, merge and voltaryn-cli load-db" ] ||
    fail "parked-loss without Stops: $err"
  # Stops between consecutive drives of each log, as the drives step makes them.
  "$python" - "$db" <<'PY' || die "could not make table Stops"
import math, sqlite3, sys
from datetime import datetime
db = sqlite3.connect(sys.argv[1])
columns = ["Groups", "CarNO", "Region", "Usage", "StartDate", "StartTime", "EndDate", "EndTime",
           "Seconds", "Lat", "Lon", "Move", "SOCstart", "SOCend", "Charges", "SOCcharged", "Gap",
           "Place", "Base", "GPS-File", "GPS-str", "GPS-end"]
db.execute("CREATE TABLE Stops (" + ", ".join(f'"{c}"' for c in columns) + ")")
def instant(date, time):
    return datetime.strptime(date + " " + time, "%Y-%m-%d %H:%M:%S")
def metres(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    a = (math.sin((p2 - p1) / 2) ** 2 +
         math.cos(p1) * math.cos(p2) * math.sin(math.radians(lon2 - lon1) / 2) ** 2)
    return 2 * 6371000 * math.asin(math.sqrt(a))
drives = db.execute('SELECT Groups, CarNO, Region, Usage, EndDate, EndTime, EndLat, EndLon, SOCend,'
                    ' "GPS-File", "GPS-end", StartDate, StartTime, StartLat, StartLon, SOCstart,'
                    ' "GPS-str" FROM Drives ORDER BY "GPS-File", "GPS-str"').fetchall()
charges = db.execute('SELECT "GPS-File", StartDate, StartTime, SOCgained FROM Charges').fetchall()
rows = []
for a, b in zip(drives, drives[1:]):
    if a[9] != b[9]:
        continue
    start, end = instant(a[4], a[5]), instant(b[11], b[12])
    sessions = [c for c in charges if c[0] == a[9] and start <= instant(c[1], c[2]) <= end]
    rows.append((a[0], a[1], a[2], a[3], a[4], a[5], b[11], b[12],
                 int((end - start).total_seconds()), a[6], a[7],
                 round(metres(a[6], a[7], b[13], b[14]), 3), a[8], b[15], len(sessions),
                 sum(c[3] for c in sessions), 1, None, None, a[9], a[10], b[16]))
db.executemany("INSERT INTO Stops VALUES (" + ", ".join("?" * len(columns)) + ")", rows)
db.commit()
PY
fi

# Each analysis, whole and with filters, in CSV, against the rule in Python.
runs=(
  "speed-bands"
  "speed-bands --usage 택시"
  "km-per-charge"
  "km-per-charge --car 0019"
  "parked-loss"
  "parked-loss --group 1"
  "load-profile"
  "load-profile --month 2021-02"
  "soc-at-charge"
  "soc-at-charge --region 영광"
  "periods"
  "periods --by week"
  "periods --by month --car 0020"
)
for run in "${runs[@]}"; do
  read -ra words <<<"$run"
  out=$work/$(echo "$run" | tr ' ' '_').csv
  "$cli" query --db "$db" --analysis "${words[@]}" >"$out" 2>"$work/query.err" ||
    { fail "query --analysis $run: $(cat "$work/query.err")"; continue; }
  "$python" - "$db" "$out" "${words[@]}" <<'PY' || fail "query --analysis $run"
import csv, math, sqlite3, statistics, sys
from collections import defaultdict
from datetime import date, datetime, timedelta

db_path, out_path, name, *options = sys.argv[1:]
opts = dict(zip(options[::2], options[1::2]))
db = sqlite3.connect(db_path)
db.row_factory = sqlite3.Row

def keep(row, date_column, car=True):
    if "--usage" in opts and opts["--usage"] not in (row["Usage"] or ""):
        return False
    if "--region" in opts and opts["--region"] not in (row["Region"] or ""):
        return False
    if "--group" in opts and row["Groups"] != int(opts["--group"]):
        return False
    if "--month" in opts and opts["--month"] not in (row[date_column] or ""):
        return False
    if car and "--car" in opts and opts["--car"] not in (row["CarNO"] or ""):
        return False
    return True

def rows_of(table, car=True):
    date_column = "Dates" if table == "BigData" else "StartDate"
    return [r for r in db.execute(f"SELECT * FROM {table}") if keep(r, date_column, car)]

def day(text):
    return date.fromisoformat(text)

expected = []  # rows of (value, decimals): decimals None for texts and counts
if name == "speed-bands":
    header = ["Usage", "BandFrom", "BandTo", "Drives", "Km", "SOCper100km"]
    bands = defaultdict(lambda: [0, 0.0, 0.0])
    for d in rows_of("Drives"):
        if d["DistGPS"] >= 1000 and d["Seconds"] > 0:
            band = math.floor(d["DistGPS"] * 3.6 / d["Seconds"] / 10) * 10
            b = bands[(d["Usage"], band)]
            b[0] += 1
            b[1] += d["DistGPS"]
            b[2] += d["SOCused"]
    for (usage, band), (n, dist, soc) in sorted(bands.items(),
                                                key=lambda kv: (kv[0][0].encode(), kv[0][1])):
        expected.append([(usage, None), (band, None), (band + 10, None), (n, None),
                         (dist / 1000, 1), (soc / dist * 100000, 2)])
elif name == "km-per-charge":
    header = ["CarNO", "Usage", "Month", "Drives", "Km", "SOCused", "KmPerCharge", "CohortCars",
              "CohortMedian"]
    sums = defaultdict(lambda: [0, 0.0, 0.0])
    for d in rows_of("Drives", car=False):
        if d["SOCused"] > 0:
            s = sums[(d["CarNO"], d["Usage"], d["StartDate"][:7])]
            s[0] += 1
            s[1] += d["DistGPS"]
            s[2] += d["SOCused"]
    km = {k: s[1] / s[2] * 100 / 1000 for k, s in sums.items()}
    cohort = defaultdict(list)
    for (car, usage, month), v in km.items():
        cohort[(usage, month)].append(v)
    for key in sorted(sums, key=lambda k: (k[0].encode(), k[2], k[1].encode())):
        car, usage, month = key
        if "--car" in opts and opts["--car"] not in car:
            continue
        n, dist, soc = sums[key]
        c = cohort[(usage, month)]
        expected.append([(car, None), (usage, None), (month, None), (n, None), (dist / 1000, 1),
                         (soc, 2), (km[key], 1), (len(c), None), (statistics.median(c), 1)])
elif name == "parked-loss":
    header = ["CarNO", "Usage", "Stops", "LossPerDay", "SOCstep"]
    cars = {}
    for s in rows_of("Stops"):
        c = cars.setdefault(s["CarNO"], {"usage": s["Usage"], "socs": set(), "losses": []})
        c["socs"].update([s["SOCstart"], s["SOCend"]])
        if s["Charges"] == 0 and s["Seconds"] >= 6 * 3600 and s["Move"] < 100:
            c["losses"].append((s["SOCstart"] - s["SOCend"]) / s["Seconds"] * 86400)
    for car in sorted(cars, key=str.encode):
        c = cars[car]
        socs = sorted(c["socs"])
        steps = [b - a for a, b in zip(socs, socs[1:])]
        expected.append([(car, None), (c["usage"], None), (len(c["losses"]), None),
                         (statistics.median(c["losses"]) if c["losses"] else None, 2),
                         (min(steps) if steps else None, 3)])
elif name == "load-profile":
    header = ["Weekday", "Hour", "Vehicles"]
    days = [day(r["Dates"]) for r in rows_of("BigData")]
    first, last = min(days), max(days)
    window = (datetime.combine(first, datetime.min.time()),
              datetime.combine(last + timedelta(days=1), datetime.min.time()))
    times = defaultdict(int)
    d = first
    while d <= last:
        times[d.isoweekday()] += 1
        d += timedelta(days=1)
    seconds = defaultdict(float)
    # Second by second: no cutting at hours to get wrong.
    for c in rows_of("Charges"):
        t = max(datetime.fromisoformat(c["StartDate"] + " " + c["StartTime"]), window[0])
        end = min(datetime.fromisoformat(c["EndDate"] + " " + c["EndTime"]), window[1])
        while t < end:
            seconds[(t.isoweekday(), t.hour)] += 1
            t += timedelta(seconds=1)
    for weekday in range(1, 8):
        for hour in range(24):
            n = times[weekday]
            expected.append([(weekday, None), (hour, None),
                             (seconds[(weekday, hour)] / (3600 * n) if n else None, 3)])
elif name == "soc-at-charge":
    header = ["BandFrom", "BandTo", "AtStart", "AtEnd"]
    start, end = [0] * 20, [0] * 20
    for c in rows_of("Charges"):
        for counts, soc in ((start, c["SOCstart"]), (end, c["SOCend"])):
            if 0 <= soc <= 100:
                counts[min(19, int(soc // 5))] += 1
    for band in range(20):
        expected.append([(band * 5, None), (band * 5 + 5, None), (start[band], None),
                         (end[band], None)])
elif name == "periods":
    week = opts.get("--by") == "week"
    header = ["CarNO", "Week" if week else "Month", "Days", "Km", "Hours", "Charges", "SOCgained",
              "SOCper100km"]
    def period(text):
        if not week:
            return text[:7]
        year, number, _ = day(text).isocalendar()
        return f"{year:04d}-W{number:02d}"
    totals = defaultdict(lambda: {"days": set(), "m": 0.0, "s": 0.0, "used": 0.0, "n": 0,
                                  "gained": 0.0})
    for d in rows_of("Drives"):
        t = totals[(d["CarNO"], period(d["StartDate"]))]
        t["days"].add(d["StartDate"])
        t["m"] += d["DistGPS"]
        t["s"] += d["Seconds"]
        t["used"] += d["SOCused"]
    for c in rows_of("Charges"):
        t = totals[(c["CarNO"], period(c["StartDate"]))]
        t["n"] += 1
        t["gained"] += c["SOCgained"]
    for key in sorted(totals, key=lambda k: (k[0].encode(), k[1])):
        t = totals[key]
        expected.append([(key[0], None), (key[1], None), (len(t["days"]), None),
                         (t["m"] / 1000, 1), (t["s"] / 3600, 2), (t["n"], None),
                         (t["gained"], 1), (t["used"] / t["m"] * 100000 if t["m"] else None, 2)])

with open(out_path, encoding="utf-8", newline="") as f:
    got = list(csv.reader(f))
bad = []
if got[0] != header:
    bad.append(f"header {got[0]}, want {header}")
if len(got) - 1 != len(expected):
    bad.append(f"{len(got) - 1} rows, want {len(expected)}")
if not expected:
    bad.append("the rule gives no rows: the test checks nothing")
for number, (row, want) in enumerate(zip(got[1:], expected), 1):
    for column, text, (value, decimals) in zip(header, row, want):
        if value is None:
            ok = text == ""
        elif decimals is None:
            ok = text == str(value)
        else:
            ok = text != "" and abs(float(text) - value) <= 0.5 * 10 ** -decimals + 1e-9
        if not ok:
            bad.append(f"row {number} {column}: {text!r}, want {value!r}")
for line in bad[:10]:
    print(line, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
done

# Something to see: long still stops, charging hours, drives in bands.
[ "$(tail -n +2 "$work/parked-loss.csv" | awk -F, '$3 > 0' | wc -l)" -ge 1 ] ||
  fail "no car has a long still stop: parked-loss checks nothing"
[ "$(tail -n +2 "$work/load-profile.csv" | awk -F, '$3 > 0' | wc -l)" -ge 10 ] ||
  fail "the load profile has hardly any charging"

# The formats of query: JSON numbers as numbers.
"$cli" query --db "$db" --analysis soc-at-charge --format json >"$work/soc.json" ||
  fail "soc-at-charge --format json"
"$python" - "$work/soc.json" "$work/soc-at-charge.csv" <<'PY' || fail "JSON differs from CSV"
import csv, json, sys
rows = json.load(open(sys.argv[1], encoding="utf-8"))
with open(sys.argv[2], encoding="utf-8", newline="") as f:
    table = list(csv.DictReader(f))
assert [{k: int(v) for k, v in r.items()} for r in table] == rows, rows
PY

# Bad options.
expect_error() {
  local want=$1
  shift
  local err
  err=$("$cli" query --db "$db" "$@" 2>&1 >/dev/null) && fail "query $* succeeded"
  [ "$err" = "$want" ] || fail "query $*: '$err', want '$want'"
}
expect_error "Bad --analysis 'speed': speed-bands, km-per-charge, parked-loss, load-profile, soc-at-charge or periods" \
  --analysis speed
expect_error "Bad --by 'day': week or month" --analysis periods --by day
expect_error "--by goes with --analysis periods" --analysis speed-bands --by week
expect_error "--charging applies to the day records only, not to --analysis" \
  --analysis load-profile --charging yes
expect_error "--analysis cannot be combined with --table" --analysis periods --table drives
expect_error "--analysis cannot be combined with --sql" --analysis periods --sql "SELECT 1"
expect_error "--analysis prints its rows in its own order; --sort does not apply" \
  --analysis periods --sort Km

exit $failed
