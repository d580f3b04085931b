#!/usr/bin/env bash
# Usage: tests/cli/run_merge.sh VOLTARYN_CLI SOURCE_DIR
# voltaryn-cli merge on a copy of the fixture fleet: a day summary older than
# its vehicle log is merged as it is and named in the log and on stderr; a
# day summary that does not begin with its header fails the merge naming the
# file, and no merged table is written.

cli=$1
source_dir=$2
. "$(dirname "$0")/common.sh" merge-test


data=$work/data
cp -R "$source_dir/tests/data" "$data"
"$cli" --home "$data" --gps --out open "$data/Auto_Collect.txt" --yes </dev/null >/dev/null 2>&1 || true
[ -e "$data/2021-03/E2_Out.txt" ] || { echo "FAIL: the fixture run wrote no day summaries" >&2; exit 1; }

# merge EXPECTED_STATUS: merges the fixture's merge list; stdout and stderr
# are left in $work/out and $work/err.
merge() {
  local expected=$1 status=0
  rm -f "$data/BigData_ANSI.csv"
  "$cli" --home "$data" merge "$data/Result_Merge.txt" </dev/null >"$work/out" 2>"$work/err" ||
    status=$?
  [ "$status" = "$expected" ] || fail "merge: exit $status, expected $expected: $(cat "$work/err")"
}

# --- day summaries made after their logs: nothing more than before
merge 0
[ ! -s "$work/err" ] || fail "fresh summaries: stderr is '$(cat "$work/err")'"
grep -q -e '--- Stale' -e '--- Summary' "$work/out" && fail "fresh summaries: $(cat "$work/out")"
cp "$data/BigData_ANSI.csv" "$work/table.before"

# --- the logs of E2 (group 1) and E4 (group 2) changed after their summaries
touch -d '2000-01-01 00:00:00' "$data/2021-03/E2_Out.txt" "$data/2021-03/E4_Out.txt"
merge 0
cmp -s "$work/table.before" "$data/BigData_ANSI.csv" || fail "stale summaries changed the table"
expected_err=
for e in E2 E4; do
  out=$data/2021-03/${e}_Out.txt
  log=$data/2021-03/$e.csv
  expected_err+="voltaryn-cli: $out: older than $log; merged as it is"$'\n'
  grep -q -x -F -- "--- Stale : $out (older than $log)" "$work/out" ||
    fail "stale summaries: $e is not in the log '$(cat "$work/out")'"
done
[ "$(cat "$work/err")"$'\n' = "$expected_err" ] || fail "stale summaries: stderr is '$(cat "$work/err")'"
[ "$(tail -n 2 "$work/out")" = "--- BigData Merged File $data/BigData_ANSI.csv
--- Summary : 2 day summaries older than their logs" ] ||
  fail "stale summaries: log ends '$(tail -n 2 "$work/out")'"
touch "$data/2021-03/E2_Out.txt" "$data/2021-03/E4_Out.txt"
out=$data/2021-03/E2_Out.txt

# --- day summaries that do not begin with their header
header=$(head -n 1 "$out" | tr -d '\r')
cp "$out" "$work/E2_Out.txt"
for fault in "no header" "one byte" "UTF-16 mark"; do
  suffix=
  case $fault in
    "no header") tail -n +2 "$work/E2_Out.txt" >"$out" ;;
    "one byte") printf 'x' >"$out" ;;
    "UTF-16 mark")
      { printf '\xff\xfe'; cat "$work/E2_Out.txt"; } >"$out"
      suffix="; the file begins with a UTF-16 byte-order mark"
      ;;
  esac
  merge 1
  [ "$(cat "$work/err")" = "$out:1: expected the day summary header \"$header\"$suffix" ] ||
    fail "$fault: stderr is '$(cat "$work/err")'"
  [ ! -e "$data/BigData_ANSI.csv" ] || fail "$fault: a merged table was written"
done
cp "$work/E2_Out.txt" "$out"

[ $failed = 0 ] && echo "OK: merge"
exit $failed
