#!/usr/bin/env bash
# Usage: tests/cli/run_route.sh VOLTARYN_CLI
# Writes days of a small GPS file with voltaryn-cli route and reads them back:
# GPX with gpxpy (Debian python3-gpxpy), GeoJSON with a JSON parse and
# geometry checks; the output name's extension chooses the format; a day
# without rows, a date or time of no day and a row of other than nine fields
# fail naming file (and line).

cli=$1
. "$(dirname "$0")/common.sh" route-test

python=$(python_with gpxpy)

gps=$work/A123_GPS.csv
printf '%s\r\n' \
  "KEV-2021-0020Z,2021-03-01,23:59:59,37.501234,127.032198,13.45,81.5,48,N" \
  "KEV-2021-0020Z,2021-03-02,00:00:01,37.500,127.250,0.00,81,0,N" \
  "KEV-2021-0020Z,2021-03-02,00:00:02,37.501,127.251,1.20,81,4,N" \
  "KEV-2021-0020Z,2021-03-02,08:30:00,37.600,127.300,0.00,80,0,C" >"$gps"

"$cli" route "$gps" 2021-03-02 --format gpx -o "$work/day.gpx"
"$cli" route "$gps" 2021-03-02 --format geojson -o "$work/day.geojson"
"$cli" route "$gps" 2021-03-01 --format geojson -o "$work/one.geojson"

"$python" - "$work/day.gpx" "$work/day.geojson" "$work/one.geojson" <<'PY'
import datetime, json, sys
import gpxpy
korea = datetime.timezone(datetime.timedelta(hours=9))
want = [(37.5, 127.25, datetime.datetime(2021, 3, 2, 0, 0, 1, tzinfo=korea)),
        (37.501, 127.251, datetime.datetime(2021, 3, 2, 0, 0, 2, tzinfo=korea)),
        (37.6, 127.3, datetime.datetime(2021, 3, 2, 8, 30, 0, tzinfo=korea))]
gpx = gpxpy.parse(open(sys.argv[1], encoding="utf-8"))
assert gpx.version == "1.1", gpx.version
points = [p for t in gpx.tracks for s in t.segments for p in s.points]
got = [(p.latitude, p.longitude, p.time) for p in points]
assert got == want, got
assert all(p.time.utcoffset() == datetime.timedelta(hours=9) for p in points)

day = json.load(open(sys.argv[2], encoding="utf-8"))
assert day["type"] == "FeatureCollection" and len(day["features"]) == 1
feature = day["features"][0]
assert feature["geometry"]["type"] == "LineString"
assert feature["geometry"]["coordinates"] == [[lon, lat] for lat, lon, _ in want]
times = [datetime.datetime.fromisoformat(t) for t in feature["properties"]["times"]]
assert times == [t for _, _, t in want], times

one = json.load(open(sys.argv[3], encoding="utf-8"))["features"][0]
assert one["geometry"] == {"type": "Point", "coordinates": [127.032198, 37.501234]}, one
assert one["properties"]["times"] == ["2021-03-01T23:59:59+09:00"]
PY

# The extension of -o chooses the format, in any case.
"$cli" route "$gps" 2021-03-02 -o "$work/upper.GEOJSON"
"$cli" route "$gps" 2021-03-02 -o "$work/plain.json"
"$cli" route "$gps" 2021-03-02 -o "$work/upper.GPX"
cmp -s "$work/day.geojson" "$work/upper.GEOJSON" || { echo "FAIL: -o x.GEOJSON is not GeoJSON" >&2; exit 1; }
cmp -s "$work/day.geojson" "$work/plain.json" || { echo "FAIL: -o x.json is not GeoJSON" >&2; exit 1; }
cmp -s "$work/day.gpx" "$work/upper.GPX" || { echo "FAIL: -o x.GPX is not GPX" >&2; exit 1; }

# expect_failure LABEL MESSAGE ARGS...: exit 1, exactly MESSAGE on stderr,
# nothing on stdout.
expect_failure() {
  local label=$1 message=$2 status=0
  shift 2
  "$cli" route "$@" >"$work/out" 2>"$work/err" || status=$?
  [ $status = 1 ] || { echo "FAIL: $label: exit $status" >&2; exit 1; }
  [ "$(cat "$work/err")" = "$message" ] || { echo "FAIL: $label: '$(cat "$work/err")'" >&2; exit 1; }
  [ ! -s "$work/out" ] || { echo "FAIL: $label: wrote to stdout" >&2; exit 1; }
}
expect_failure "unknown extension" "Cannot tell the route format from the name \"$work/day.kml\": \
it ends in none of .gpx, .geojson, .json; add --format gpx|geojson" "$gps" 2021-03-02 -o "$work/day.kml"
[ ! -e "$work/day.kml" ] || { echo "FAIL: a file was written for an unknown extension" >&2; exit 1; }
expect_failure "empty -o" "Bad -o: empty" "$gps" 2021-03-02 -o ""
expect_failure "no such day" "'2021-02-30' is not a valid date" "$gps" 2021-02-30

bad=$work/B_GPS.csv
for time in 99:99:99 23:59:60; do
  { cat "$gps"; printf '%s\r\n' "KEV-2021-0020Z,2021-03-03,$time,37.6,127.3,0.00,80,0,C"; } >"$bad"
  expect_failure "time $time" "$bad:5: time '$time' is not a valid time" "$bad" 2021-03-03
done
{ cat "$gps"; printf '%s\r\n' "KEV-2021-0020Z,2021-03-02,08:31:00,37.6,127.3,0.00,80,0,C,x"; } >"$bad"
expect_failure "ten fields" "$bad:5: a GPS row has 9 fields, this one 10" "$bad" 2021-03-02

status=0
"$cli" route "$gps" 2021-03-05 --format gpx -o "$work/none.gpx" 2>"$work/err" || status=$?
[ $status = 1 ] || { echo "FAIL: a day without rows gave exit $status" >&2; exit 1; }
grep -qF "No GPS rows of 2021-03-05 in \"$gps\"" "$work/err" ||
  { echo "FAIL: message '$(cat "$work/err")'" >&2; exit 1; }
[ ! -e "$work/none.gpx" ] || { echo "FAIL: a file was written for a day without rows" >&2; exit 1; }

# A day parked, driven and parked: the parked hours' GPS jitter makes the
# whole track far longer than the summary's DistGPS; --moving keeps the
# driving rows (GPS speed above --speed, default 5 km/h) and measures close
# to DistGPS; --simplify thins the straight drive to a few points.
day=$work/D_GPS.csv
"$python" - "$day" <<'PY'
import math, random, sys
random.seed(7)
rows, second = [], 0
def row(lat, lon, speed):
    global second
    h, m, s = second // 3600, second // 60 % 60, second % 60
    rows.append(f"KEV-2021-0020Z,2021-03-02,{h:02d}:{m:02d}:{s:02d},{lat:.6f},{lon:.6f},{speed:.2f},80,0,N")
    second += 1
for _ in range(1800):  # parked, the position wandering by some metres
    row(37.5 + random.uniform(-4e-5, 4e-5), 127.0 + random.uniform(-5e-5, 5e-5), random.uniform(0, 1.3))
for i in range(1, 601):  # 10 m/s east along the parallel, then north
    lat, lon = (37.5, 127.0 + i * 1.1331e-4) if i <= 300 else (37.5 + (i - 300) * 9e-5, 127.0 + 300 * 1.1331e-4)
    row(lat, lon, 10.0)
for _ in range(1800):
    row(37.5 + 300 * 9e-5 + random.uniform(-4e-5, 4e-5), 127.0 + 300 * 1.1331e-4 + random.uniform(-5e-5, 5e-5), 0.4)
open(sys.argv[1], "w", newline="").write("".join(r + "\r\n" for r in rows))
PY
"$cli" route "$day" 2021-03-02 -o "$work/all.gpx"
"$cli" route "$day" 2021-03-02 --moving -o "$work/moving.gpx"
"$cli" --speed 1 route "$day" 2021-03-02 --moving -o "$work/moving1.gpx"
"$cli" route "$day" 2021-03-02 --moving --simplify 5 -o "$work/simple.gpx"
"$cli" route "$day" 2021-03-02 --moving --simplify 5 --format geojson -o "$work/simple.geojson"
"$python" - "$day" "$work/all.gpx" "$work/moving.gpx" "$work/moving1.gpx" "$work/simple.gpx" \
  "$work/simple.geojson" <<'PY' || fail "--moving and --simplify"
import json, math, sys
import gpxpy
def points(path):
    gpx = gpxpy.parse(open(path, encoding="utf-8"))
    return gpx, [p for t in gpx.tracks for s in t.segments for p in s.points]
rows = [line.split(",") for line in open(sys.argv[1], newline="").read().split("\r\n") if line]
# DistGPS by the daily summary's rule: steps to driving rows, above 0 and
# below 200/9 m, on the 6371 km sphere.
def haversine(a, b):
    la1, lo1, la2, lo2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 2 * 6371000 * math.asin(math.sqrt(h))
dist_gps = 0
for prev, cur in zip(rows, rows[1:]):
    step = haversine((float(prev[3]), float(prev[4])), (float(cur[3]), float(cur[4])))
    if float(cur[5]) > 5 / 3.6 and 0 < step < 200 / 9:
        dist_gps += step
all_gpx, every = points(sys.argv[2])
moving_gpx, moving = points(sys.argv[3])
_, moving1 = points(sys.argv[4])
simple_gpx, simple = points(sys.argv[5])
assert len(every) == len(rows) == 4200, len(every)
assert len(moving) == 600, len(moving)
assert len(moving1) == sum(1 for r in rows if float(r[5]) > 1 / 3.6), len(moving1)
assert all(p.time.strftime("%H:%M:%S") == r[2] for p, r in zip(moving, [r for r in rows if float(r[5]) > 5 / 3.6]))
whole, driven = all_gpx.length_2d(), moving_gpx.length_2d()
assert abs(dist_gps - 6000) < 60, dist_gps
assert whole > 3 * dist_gps, (whole, dist_gps)          # parked jitter counted
assert abs(driven - dist_gps) < 0.01 * dist_gps, (driven, dist_gps)
# The straight drive east, the corner and the drive north: three points left.
assert len(simple) == 3, [(p.latitude, p.longitude) for p in simple]
assert (simple[0].time, simple[-1].time) == (moving[0].time, moving[-1].time)
assert abs(simple_gpx.length_2d() - driven) < 0.005 * driven
feature = json.load(open(sys.argv[6], encoding="utf-8"))["features"][0]
assert len(feature["geometry"]["coordinates"]) == 3 == len(feature["properties"]["times"])
PY

expect_failure "no driving row" "No GPS rows of 2021-03-02 faster than 5 km/h in \"$gps\"" \
  "$gps" 2021-03-02 --moving
status=0
"$cli" --speed fast route "$gps" 2021-03-02 --moving >"$work/out" 2>"$work/err" || status=$?
[ $status = 1 ] && [ "$(cat "$work/err")" = "km/h 이상: 'fast' is not a valid floating point value" ] ||
  fail "bad speed for --moving: exit $status, '$(cat "$work/err")'"
for metres in 0 -1 x inf; do
  expect_failure "--simplify $metres" "Bad --simplify '$metres': a distance in metres above 0" \
    "$gps" 2021-03-02 --simplify "$metres"
done

[ $failed = 0 ] || exit 1
echo "OK: route"
