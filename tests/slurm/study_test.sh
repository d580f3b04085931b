#!/usr/bin/env bash
# Usage: tests/slurm/study_test.sh VOLTARYN_CLI VOLTARYN_DEMO_FLEET SOURCE_DIR
# Starts a one-node Slurm cluster (scripts/slurm/local-cluster, which
# installs Slurm and munge when they are missing; run as root or with sudo),
# submits a small generated study with scripts/slurm/submit --wait and checks
# that it writes what a local run of open + merge + load-db writes; then that
# a study with one corrupted log fails at that task, cancelling the rest
# without merging or loading, and names the log and its message. The cluster
# is stopped however the test ends.
set -euo pipefail

cli=$(realpath "$1")
demo_fleet=$(realpath "$2")
source_dir=$(realpath "$3")
scripts=$source_dir/scripts/slurm
work=$(mktemp -d "${TMPDIR:-/tmp}/voltaryn-slurm-test.XXXXXX")
unset VOLTARYN_SLURM_STATE
cleanup() {
  if [ -n "${VOLTARYN_SLURM_STATE:-}" ]; then "$scripts/local-cluster" stop || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
unset VOLTARYN_MAP_SDK_HOST VOLTARYN_MAP_APP_KEY VOLTARYN_MAP_SERVER_URL VOLTARYN_HOME
export LC_ALL=C.UTF-8
failed=0

fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# table_of DB: the rows of table BigData, with its definition.
table_of() {
  sqlite3 "$1" "select sql from sqlite_master where name = 'BigData';" \
    "select * from BigData order by rowid;"
}

cluster=$("$scripts/local-cluster" start)
eval "$cluster"

# Two month lists of four vehicles with one day each: eight tasks.
"$demo_fleet" --out "$work/fleet" --vehicles 4 --months 2 --days 1 >/dev/null

# --- the study writes what a local run writes
cp -R "$work/fleet" "$work/local"
"$cli" --home "$work/local" --gps --out --map open "$work/local/Auto_Collect.txt" --yes \
  >/dev/null 2>&1
"$cli" --home "$work/local" merge "$work/local/Result_Merge.txt" >/dev/null
"$cli" --home "$work/local" load-db "$work/local/BigData_ANSI.csv" >/dev/null

cp -R "$work/fleet" "$work/study"
status=0
"$scripts/submit" --cli "$cli" --array-throttle 2 --wait "$work/study" \
  "$work/study/Auto_Collect.txt" >"$work/out" 2>"$work/err" || status=$?
cat "$work/out"
[ $status = 0 ] || fail "study: exit $status; $(cat "$work/err")"
grep -qx 'analyze [0-9]* (8 tasks)' "$work/out" || fail "study: no job id of the analysis"
grep -qx 'merge [0-9]*' "$work/out" || fail "study: no job id of the merge"
grep -qx 'load-db [0-9]*' "$work/out" || fail "study: no job id of the load"
diff -r -x slurm -x BigData.db "$work/local" "$work/study" >&2 ||
  fail "study: files differ from the local run"
[ -e "$work/study/BigData.db" ] || fail "study: no database"
if [ "$(table_of "$work/local/BigData.db")" != "$(table_of "$work/study/BigData.db")" ]; then
  fail "study: table BigData differs from the local run's"
fi

# --- one corrupted log fails the study at once; nothing is merged or loaded,
# and the failure names the log and says what is wrong with it
cp -R "$work/fleet" "$work/bad"
first_log=$(head -n 1 "$work/bad/2021-01/Idata_1_List.csv" | tr -d '\r')
bad_log=$work/bad/2021-01/$first_log.csv
sed -i '100s/.*/KEVLOG,broken/' "$bad_log"
start=$(date +%s)
status=0
"$scripts/submit" --cli "$cli" --array-throttle 1 --wait "$work/bad" \
  "$work/bad/Auto_Collect.txt" >"$work/out" 2>"$work/err" || status=$?
echo "the failing study took $(($(date +%s) - start)) s"
cat "$work/out" "$work/err"
array=$(sed -n 's/^analyze \([0-9]*\) .*/\1/p' "$work/out")
[ $status = 1 ] || fail "corrupted log: exit $status, expected 1"
grep -qx "  analyze job ${array}_0 FAILED" "$work/err" || fail "corrupted log: task 0 not reported"
# The two lines after the failed task: its log and the CLI's message, which
# names the log and the line.
explained=$(sed -n "/^  analyze job ${array}_0 FAILED\$/{n;p;n;p;}" "$work/err")
[ "$(head -n 1 <<<"$explained")" = "    log $bad_log" ] ||
  fail "corrupted log: the failed task's log is not named: $explained"
case $(tail -n 1 <<<"$explained") in
  "    $bad_log:100: "* | "    voltaryn-cli: $bad_log:100: "*) ;;
  *) fail "corrupted log: no message of the failed task: $explained" ;;
esac
# The study did not wait for the other tasks: those still running or waiting
# at the failure were cancelled (a pending range shows as <first>-<last>%1).
grep -qE "^  analyze job ${array}_[0-9]+(-[0-9]+)?(%1)? CANCELLED\$" "$work/err" ||
  fail "corrupted log: the tasks after the failed one were not cancelled"
grep -qx '  merge job [0-9]* CANCELLED' "$work/err" || fail "corrupted log: merge not cancelled"
grep -qx '  load-db job [0-9]* CANCELLED' "$work/err" || fail "corrupted log: load not cancelled"
for file in BigData_ANSI.csv BigData.db Idata_1_List_Result.txt; do
  [ ! -e "$work/bad/$file" ] || fail "corrupted log: $file was written"
done
[ -z "$(squeue -h)" ] || fail "corrupted log: jobs are left: $(squeue -h)"

[ $failed = 0 ] && echo "OK: Slurm study"
exit $failed
