#!/usr/bin/env bash
# Usage: tests/cli/run_golden.sh VOLTARYN_CLI SOURCE_DIR SCENARIO
# Runs voltaryn-cli end to end on a copy of tests/data in a temporary folder
# and compares what it writes (files, stdout, stderr, exit codes) byte for
# byte with tests/golden/SCENARIO. Paths of the temporary folder are written
# as $DATA (and $EMPTY for a folder without a vehicle index, $WORK for the
# temporary folder itself) in the transcript, and the time in a run's summary
# line as T. The store scenario loads the merged table into a database and
# publishes the map pages, and shows what the sqlite3 shell reads from the
# database and the published tree. With VOLTARYN_UPDATE_GOLDEN=1 the outputs replace the golden
# files instead.

cli=$1
source_dir=$2
scenario=$3
golden=$source_dir/tests/golden/$scenario

. "$(dirname "$0")/common.sh" cli-test
data=$work/data
empty=$work/empty
cp -R "$source_dir/tests/data" "$data"
rm -f "$data/make_fixture.py" "$data/README.md"
mkdir "$empty"
# (common.sh leaves the map settings to the fixture's Voltaryn.ini only.)

transcript=$work/transcript.txt
: >"$transcript"

escape() { printf '%s' "$1" | sed 's/[][\.*^$/]/\\&/g'; }
# The run's time in its summary line is written as T.
placeholders() {
  sed -E -e "s/$(escape "$data")/\$DATA/g" -e "s/$(escape "$empty")/\$EMPTY/g" \
    -e "s/$(escape "$work")/\$WORK/g" \
    -e 's/(day records written, )[0-9]+\.[0-9] s/\1T s/'
}

# run LABEL ARGS...: runs the program with stdin from /dev/null and adds its
# exit code, stdout and stderr to the transcript.
run() {
  local label=$1
  shift
  local status=0
  "$cli" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  {
    echo "### $label"
    echo "\$ voltaryn-cli $*" | placeholders
    echo "exit $status"
    echo "--- stdout"
    placeholders <"$work/out"
    echo "--- stderr"
    placeholders <"$work/err"
  } >>"$transcript"
}

# Files the runs added to the data folder, relative to it (none where a
# scenario only reads what the pipeline scenario already compares).
compare_files=1
written_files() {
  [ $compare_files = 1 ] || return 0
  (cd "$data" && find . -type f | sort) | while read -r f; do
    [ -e "$source_dir/tests/data/$f" ] || echo "${f#./}"
  done
}

# show LABEL COMMAND...: adds a command's exit code and output to the
# transcript, as run does for the program.
show() {
  local label=$1
  shift
  local status=0
  "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  {
    echo "### $label"
    echo "exit $status"
    echo "--- stdout"
    placeholders <"$work/out"
    echo "--- stderr"
    placeholders <"$work/err"
  } >>"$transcript"
}

case $scenario in
  pipeline)
    run "collection run" --home "$data" --gps --out --map open "$data/Auto_Collect.txt" --yes
    run "merge" --home "$data" merge "$data/Result_Merge.txt"
    run "double click on the second vehicle" --home "$data" --out analyze "$data/2021-03/Idata_1_List.csv" 1
    ;;
  messages)
    run "collection list answered No" --home "$data" open "$data/Auto_Collect.txt"
    run "no vehicle index" --home "$empty" auto "$data/2021-03/Idata_1_List.csv"
    run "merge of a month list" --home "$data" merge "$data/2021-03/Idata_1_List.csv"
    run "item beyond the list" --home "$data" analyze "$data/2021-03/Idata_2_List.csv" 2
    run "summary without a GPS file" --home "$data" --out analyze "$data/2021-03/Idata_2_List.csv" 1
    rm "$data/Voltaryn.ini"
    run "map pages without an app key" --home "$data" --gps --out --map auto "$data/2021-03/Idata_2_List.csv"
    run "speed that is not a number" --home "$data" --speed fast auto "$data/2021-03/Idata_2_List.csv"
    run "unknown command" frobnicate
    run "merge of a missing merge list" --home "$data" merge "$data/none/Result_Merge.txt"
    mkdir "$data/folder_List"
    run "open of a folder" --home "$data" open "$data/folder_List"
    rmdir "$data/folder_List"
    run "missing program folder" --home "$data/none" auto "$data/2021-03/Idata_1_List.csv"
    run "auto of a missing month list" --home "$data" auto "$data/2021-03/Idata_7_List.csv"
    ;;
  store)
    # The pipeline's outputs are compared by the pipeline scenario; here they
    # are only the input of the two steps that leave the collection.
    compare_files=0
    # The fixture fleet names one missing log, so the run ends with status 2.
    status=0
    "$cli" --home "$data" --gps --out --map open "$data/Auto_Collect.txt" --yes \
      </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || { echo "collection ended with $status, not 2" >&2; exit 1; }
    "$cli" --home "$data" merge "$data/Result_Merge.txt" </dev/null >/dev/null 2>&1
    db=$work/BigData.db
    run "load the merged table" --home "$data" load-db "$data/BigData_ANSI.csv" --db "$db"
    show "rows in the database" sqlite3 "$db" "SELECT count(*) FROM BigData"
    show "typed columns of every row" sqlite3 -header "$db" \
      "SELECT No, Groups, CarNO, Dates, DistGPS, printf('%.8f', fRuntime) AS fRuntime, SOCend,
              \"GPS-File\", printf('%.6f', \"GPS-Lat\") AS \"GPS-Lat\", Region, Usage,
              typeof(No), typeof(fRuntime), typeof(Dates)
       FROM BigData ORDER BY rowid"
    show "folders of the merged logs" sqlite3 -header "$db" \
      "SELECT GpsFile, Folder, List FROM Sources ORDER BY rowid"
    run "publish the map pages" publish-maps "$data" "$work/server"
    show "published tree" bash -c "cd '$work/server' && find . | LC_ALL=C sort"
    show "published pages are the written pages" bash -c \
      "cd '$work/server/Map/2021-03' && for f in Map_*.html; do cmp \"\$f\" '$data/2021-03/'\"\$f\"; done"
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac

# Inputs stay as they were (the messages scenario removes Voltaryn.ini itself).
for f in $(cd "$source_dir/tests/data" && find . -type f ! -name make_fixture.py ! -name README.md); do
  if [ -e "$data/$f" ] && ! cmp -s "$source_dir/tests/data/$f" "$data/$f"; then
    echo "FAIL: input $f was changed" >&2
    exit 1
  fi
done

if [ "${VOLTARYN_UPDATE_GOLDEN:-0}" = 1 ]; then
  rm -rf "$golden"
  mkdir -p "$golden/files"
  cp "$transcript" "$golden/transcript.txt"
  written_files | while read -r f; do
    mkdir -p "$golden/files/$(dirname "$f")"
    cp "$data/$f" "$golden/files/$f"
  done
  echo "updated $golden"
  exit 0
fi

if ! diff -u "$golden/transcript.txt" "$transcript"; then
  echo "FAIL: transcript differs from $golden/transcript.txt" >&2
  failed=1
fi
expected_files=$( (cd "$golden/files" 2>/dev/null && find . -type f | sed 's|^\./||' | sort) || true)
actual_files=$(written_files)
if [ "$expected_files" != "$actual_files" ]; then
  echo "FAIL: the written files differ from $golden/files" >&2
  diff <(echo "$expected_files") <(echo "$actual_files") >&2 || true
  failed=1
fi
for f in $actual_files; do
  if [ -e "$golden/files/$f" ] && ! cmp "$golden/files/$f" "$data/$f"; then
    echo "FAIL: $f differs from its golden copy" >&2
    failed=1
  fi
done
[ $failed = 0 ] && echo "OK: $scenario"
exit $failed
