#!/usr/bin/env bash
# Usage: tests/cli/run_gis.sh VOLTARYN_CLI DEMO_FLEET
# export-gis on a demo fleet, read back with GDAL's own tools: ogrinfo lists
# the GeoPackage's layers with their geometry types, feature counts and
# EPSG:4326; every drive's line has its Rows points from its start position
# to its end position (fewer with --simplify); Korean text survives;
# ogr2ogr turns each layer back into a CSV file with the values query
# prints; a FlatGeobuf file holds one layer; a failure leaves the earlier
# file.

cli=$1
demo=$2
. "$(dirname "$0")/common.sh" gis
python=$(python_with csv)
command -v ogrinfo >/dev/null || die "needs ogrinfo (Debian gdal-bin)"

"$demo" --out "$work/fleet" --vehicles 3 --months 1 --days 3 >/dev/null
"$cli" --home "$work/fleet" --gps --out --drives open "$work/fleet/Auto_Collect.txt" --yes \
  </dev/null >"$work/run.log" 2>&1 || die "the run failed: $(cat "$work/run.log")"
"$cli" --home "$work/fleet" merge "$work/fleet/Result_Merge.txt" --yes </dev/null \
  >>"$work/run.log" 2>&1 || die "merge failed"
"$cli" --home "$work/fleet" load-db "$work/fleet/BigData_ANSI.csv" >>"$work/run.log" 2>&1 ||
  die "load-db failed"
db=$work/fleet/BigData.db

# The export runs from another folder: the GPS files are found where the
# database recorded them.
cd "$work"
"$cli" export-gis --db "$db" -o study.gpkg >export.out 2>export.err ||
  die "export-gis failed: $(cat export.err)"
[ ! -s export.err ] || fail "export-gis said: $(cat export.err)"
grep -qx 'Saved "study.gpkg"' export.out || fail "no saved note: $(cat export.out)"

ogrinfo -ro -so -al study.gpkg >info.txt || die "ogrinfo cannot read study.gpkg"
for table in days:BigData:Point drives:Drives:'Line String' charges:Charges:Point stops:Stops:Point \
  places:Places:Point; do
  IFS=: read -r layer name geometry <<<"$table"
  rows=$("$cli" query --db "$db" --sql "SELECT count(*) FROM $name" | tail -1 | tr -d '\r')
  [ "$rows" -gt 0 ] || fail "the demo fleet has no $name rows"
  "$python" - info.txt "$layer" "$geometry" "$rows" <<'PY' || fail "ogrinfo: layer $layer"
import re, sys
path, layer, geometry, rows = sys.argv[1:]
info = open(path, encoding="utf-8").read()
part = info.split("Layer name: " + layer + "\n", 1)
if len(part) < 2:
    sys.exit(f"no layer {layer}")
block = part[1].split("Layer name: ", 1)[0]
checks = {
    "geometry": re.search(r"^Geometry: (.*)$", block, re.M).group(1) == geometry,
    "count": re.search(r"^Feature Count: (\d+)$", block, re.M).group(1) == rows,
    "srs": 'ID["EPSG",4326]]' in block.replace("\n", "").replace(" ", ""),
}
bad = [name for name, ok in checks.items() if not ok]
if bad:
    sys.exit(f"{layer}: {bad} wrong in\n{block}")
PY
  # Back to CSV with GDAL, and the values query prints for the same table.
  ogr2ogr -f CSV "$layer.csv" study.gpkg "$layer" -lco GEOMETRY=AS_WKT ||
    fail "ogr2ogr cannot convert $layer"
  if [ "$layer" = days ]; then
    "$cli" query --db "$db" -o "query-$layer.csv"
  else
    "$cli" query --db "$db" --table "$layer" -o "query-$layer.csv"
  fi
  "$python" - "$layer.csv" "query-$layer.csv" <<'PY' || fail "$layer: values differ from query"
import csv, sys
def rows(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.DictReader(f))
gis, query = rows(sys.argv[1]), rows(sys.argv[2])
if len(gis) != len(query):
    sys.exit(f"{len(gis)} rows from GDAL, {len(query)} from query")
def same(a, b):
    if a == b:
        return True
    try:
        return float(a) == float(b)
    except ValueError:
        return False
for number, (g, q) in enumerate(zip(gis, query), 1):
    for column, value in q.items():
        if column not in g:
            sys.exit(f"no field {column} in the GIS layer")
        if not same(g[column], value):
            sys.exit(f"row {number} {column}: {g[column]!r} from GDAL, {value!r} from query")
PY
done
"$python" - days.csv <<'PY' || fail "no Korean region came back from the GeoPackage"
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    regions = [row["Region"] for row in csv.DictReader(f)]
sys.exit(not any("\uac00" <= c <= "\ud7a3" for region in regions for c in region))
PY

# Each drive's line: its Rows driving rows (the speed threshold as the run's), from StartLon/StartLat to EndLon/EndLat;
# with --simplify never more points, and the same ends.
"$cli" export-gis --db "$db" --layer drives --simplify 20 -o simple.fgb >/dev/null 2>&1 ||
  fail "export-gis --simplify to FlatGeobuf failed"
ogr2ogr -f CSV simple.csv simple.fgb -lco GEOMETRY=AS_WKT || fail "ogr2ogr cannot read simple.fgb"
"$python" - drives.csv simple.csv <<'PY' || fail "drive lines"
import csv, sys
def lines(path):
    with open(path, newline="", encoding="utf-8") as f:
        out = {}
        for row in csv.DictReader(f):
            wkt = row["WKT"]
            assert wkt.startswith("LINESTRING ("), wkt
            points = [tuple(map(float, p.split())) for p in wkt[12:-1].split(",")]
            out[(row["GPS-File"], row["GPS-str"])] = (row, points)
        return out
full, simple = lines(sys.argv[1]), lines(sys.argv[2])
if full.keys() != simple.keys():
    sys.exit("the FlatGeobuf drives are not the GeoPackage's")
thinner = 0
for key, (row, points) in full.items():
    start = (float(row["StartLon"]), float(row["StartLat"]))
    end = (float(row["EndLon"]), float(row["EndLat"]))
    if len(points) != int(row["Rows"]):
        sys.exit(f"drive {key}: {len(points)} points, Rows {row['Rows']}")
    if points[0] != start or points[-1] != end:
        sys.exit(f"drive {key}: line {points[0]}..{points[-1]}, drive {start}..{end}")
    thin = simple[key][1]
    if len(thin) > len(points) or thin[0] != start or thin[-1] != end:
        sys.exit(f"drive {key}: simplified line {len(thin)} points from {thin[0]} to {thin[-1]}")
    thinner += len(thin) < len(points)
if thinner == 0:
    sys.exit("--simplify 20 thinned no drive")
PY

# Failures name their cause, exit non-zero and leave the earlier file.
cp study.gpkg before.gpkg
expect_failure() {
  local label=$1 message=$2
  shift 2
  if "$cli" export-gis "$@" >out 2>err; then
    fail "$label: exit 0"
  fi
  grep -qF "$message" err || fail "$label: said $(cat err), not $message"
}
expect_failure "FlatGeobuf without a layer" \
  "A FlatGeobuf file holds one layer: add --layer days|drives|charges|stops|places" --db "$db" -o all.fgb
expect_failure "an unknown extension" \
  'Cannot tell the GIS format from the name "study.shp"' --db "$db" -o study.shp
expect_failure "a missing database" "missing.db" --db "$work/missing.db" -o study.gpkg
expect_failure "an unwritable folder" "Cannot" --db "$db" -o "$work/none/study.gpkg"
cmp -s study.gpkg before.gpkg || fail "a failed export changed study.gpkg"
[ -z "$(find . -name '*.tmp.*')" ] || fail "temporary files left: $(find . -name '*.tmp.*')"

exit $failed
