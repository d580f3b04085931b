#!/usr/bin/env bash
# Usage: tests/slurm/plan_test.sh VOLTARYN_CLI SOURCE_DIR
# voltaryn-cli plan and analyze-task on copies of the fixture fleet: the plan
# lists the expected tasks, analysing every task of a plan writes files byte
# for byte the same as auto, and a task that cannot be done fails.

cli=$(realpath "$1")
source_dir=$2
. "$(dirname "$0")/../cli/common.sh" plan-test

# fixture NAME: a fresh copy of tests/data in $work/NAME.
fixture() {
  cp -R "$source_dir/tests/data" "$work/$1"
  rm -f "$work/$1/make_fixture.py" "$work/$1/README.md"
}

# expect_status CASE STATUS COMMAND...: runs the command, checks its exit
# status; its stdout and stderr are left in $work/out and $work/err.
expect_status() {
  local name=$1 expected=$2 status=0
  shift 2
  "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$expected" ] || fail "$name: exit $status, expected $expected; stderr: $(cat "$work/err")"
}

# expect_text CASE FILE TEXT: FILE holds exactly TEXT (plus its line break).
expect_text() {
  if ! diff -u <(printf '%s\n' "$3") "$2" >&2; then fail "$1: $2 differs"; fi
}

# analyze_plan PLAN HOME STEPS...: analyses every task of PLAN; prints the
# exit status of each, one per line.
analyze_plan() {
  local plan=$1 home=$2 tasks status
  shift 2
  tasks=$(wc -l <"$plan")
  for ((n = 0; n < tasks; n++)); do
    status=0
    "$cli" --home "$home" "$@" analyze-task "$plan" "$n" >/dev/null 2>&1 || status=$?
    echo "$status"
  done
}

# --- plan of the fixture fleet
fixture fleet
d=$work/fleet
expect_status "plan of the collection list" 0 "$cli" plan "$d/Auto_Collect.txt"
tab=$'\t'
expect_text "plan of the collection list" "$work/out" "\
$d/2021-03/Idata_1_List.csv${tab}0${tab}$d/2021-03/E1.csv
$d/2021-03/Idata_1_List.csv${tab}1${tab}$d/2021-03/E2.csv
$d/2021-03/Idata_1_List.csv${tab}2${tab}$d/2021-03/E9.csv
$d/2021-03/Idata_2_List.csv${tab}0${tab}$d/2021-03/E4.csv
$d/2021-03/Idata_2_List.csv${tab}1${tab}$d/2021-03/E3.csv"

expect_status "plan of a month list, relative path" 0 env -C "$d/2021-03" "$cli" plan Idata_2_List.csv
expect_text "plan of a month list, relative path" "$work/out" "\
$d/2021-03/Idata_2_List.csv${tab}0${tab}$d/2021-03/E4.csv
$d/2021-03/Idata_2_List.csv${tab}1${tab}$d/2021-03/E3.csv"

# --- every task of a plan writes what auto writes
for steps in "--gps --out --map" "--gps" "--gps --out --speed 30"; do
  fixture by-auto
  fixture by-task
  for list in Idata_1_List.csv Idata_2_List.csv; do
    # shellcheck disable=SC2086
    # (Idata_1_List.csv names a missing log: auto then exits 2.)
    "$cli" --home "$work/by-auto" $steps auto "$work/by-auto/2021-03/$list" >/dev/null 2>&1 ||
      [ $? = 2 ]
  done
  "$cli" plan "$work/by-task/Auto_Collect.txt" >"$work/plan"
  # shellcheck disable=SC2086
  statuses=$(analyze_plan "$work/plan" "$work/by-task" $steps | tr '\n' ' ')
  [ "$statuses" = "0 0 2 0 0 " ] || fail "analyze-task $steps: exit statuses $statuses, expected 0 0 2 0 0"
  diff -r "$work/by-auto" "$work/by-task" >&2 || fail "analyze-task $steps: files differ from auto"
  rm -rf "$work/by-auto" "$work/by-task"
done

# --- the drives step alone, as scripts/slurm/submit --steps drives runs it,
# takes the speed as auto with every step does
fixture by-auto
fixture by-task
for list in Idata_1_List.csv Idata_2_List.csv; do
  "$cli" --home "$work/by-auto" --gps --out --map --drives --speed 30 \
    auto "$work/by-auto/2021-03/$list" >/dev/null 2>&1 || [ $? = 2 ]
done
"$cli" plan "$work/by-task/Auto_Collect.txt" >"$work/plan"
analyze_plan "$work/plan" "$work/by-task" --gps >/dev/null
statuses=$(analyze_plan "$work/plan" "$work/by-task" --drives --speed 30 | tr '\n' ' ')
[ "$statuses" = "0 0 2 0 0 " ] || fail "analyze-task --drives: exit statuses $statuses"
events=0
for file in "$work/by-auto"/2021-03/*_Drives.csv "$work/by-auto"/2021-03/*_Charges.csv \
  "$work/by-auto"/2021-03/*_Quality.csv "$work/by-auto"/2021-03/*_Stops.csv; do
  events=$((events + 1))
  cmp "$file" "$work/by-task/2021-03/${file##*/}" >&2 || fail "analyze-task --drives: ${file##*/} differs from auto"
done
[ "$events" = 16 ] || fail "analyze-task --drives: $events event files, expected 16"
rm -rf "$work/by-auto" "$work/by-task"

# --- blanks in folder and log names travel through the plan
for copy in by-auto by-task; do
  fixture $copy
  mkdir "$work/$copy/march 2021"
  cp "$work/$copy/2021-03/E1.csv" "$work/$copy/march 2021/car 1.csv"
  printf 'car 1\r\n' >"$work/$copy/march 2021/Idata_7_List.csv"
done
"$cli" --home "$work/by-auto" --gps --out --map auto "$work/by-auto/march 2021/Idata_7_List.csv" >/dev/null
"$cli" plan "$work/by-task/march 2021/Idata_7_List.csv" >"$work/plan"
expect_text "blanks in names" "$work/plan" \
  "$work/by-task/march 2021/Idata_7_List.csv${tab}0${tab}$work/by-task/march 2021/car 1.csv"
expect_status "blanks in names" 0 "$cli" --home "$work/by-task" --gps --out --map \
  analyze-task "$work/plan" 0
diff -r "$work/by-auto" "$work/by-task" >&2 || fail "blanks in names: files differ from auto"

# --- a plan saved with CR LF line ends, as an editor on Windows saves it
sed 's/$/\r/' "$work/plan" >"$work/plan-crlf"
expect_status "plan with CR LF" 0 "$cli" --home "$work/by-task" --gps --out --map \
  analyze-task "$work/plan-crlf" 0
diff -r "$work/by-auto" "$work/by-task" >&2 || fail "plan with CR LF: files differ from auto"

# --- what cannot be planned or analysed
fixture bad
b=$work/bad
"$cli" plan "$b/Auto_Collect.txt" >"$work/plan"
expect_status "missing log" 2 "$cli" --home "$b" analyze-task "$work/plan" 2
grep -qxF "File Not Found : $b/2021-03/E9.csv" "$work/out" || fail "missing log: not in the log"
grep -qF "vehicle log not found: $b/2021-03/E9.csv" "$work/err" || fail "missing log: no message"

mkdir "$work/empty"
expect_status "no vehicle index" 2 "$cli" --home "$work/empty" analyze-task "$work/plan" 0
[ ! -e "$b/2021-03/E1_Out.txt" ] || fail "no vehicle index: a summary was written"

expect_status "task beyond the plan" 1 "$cli" --home "$b" analyze-task "$work/plan" 5
expect_text "task beyond the plan" "$work/err" \
  "The plan $work/plan has 5 tasks (0 to 4); there is no task 5"
expect_status "task number that is not one" 1 "$cli" --home "$b" analyze-task "$work/plan" -1

printf 'E2\r\nE1\r\n' >"$b/2021-03/Idata_1_List.csv"
expect_status "plan out of date" 1 "$cli" --home "$b" analyze-task "$work/plan" 0
expect_text "plan out of date" "$work/err" "The plan is out of date: item 0 of \
$b/2021-03/Idata_1_List.csv no longer names $b/2021-03/E1.csv"

printf 'E1\tB\r\n' >"$b/2021-03/Idata_1_List.csv"
expect_status "tab in a name" 1 "$cli" plan "$b/Auto_Collect.txt"
expect_text "tab in a name" "$work/err" \
  "The plan cannot hold a name with a tab or a line break: \"$b/2021-03/E1${tab}B.csv\""

printf 'E1\r\nE,2\r\n' >"$b/2021-03/Idata_1_List.csv"
comma="$b/2021-03/Idata_1_List.csv:2: 'E,2' holds a comma or a double quote"
expect_status "comma in an item" 1 "$cli" plan "$b/Auto_Collect.txt"
expect_text "comma in an item" "$work/err" "$comma"
expect_status "comma in an item, analysed" 1 "$cli" --home "$b" --gps --out analyze-task "$work/plan" 0
grep -qF "$comma" "$work/err" || fail "comma in an item, analysed: no message"
[ ! -e "$b/2021-03/E1_GPS.csv" ] || fail "comma in an item, analysed: a GPS file was written"

printf '2021-03\\Idata_5_List.csv\r\n' >"$b/Auto_Collect.txt"
expect_status "missing month list" 1 "$cli" plan "$b/Auto_Collect.txt"
expect_text "missing month list" "$work/err" "Month list not found: $b/2021-03/Idata_5_List.csv"

expect_status "neither kind of list" 1 "$cli" plan "$b/Result_Merge.txt"

[ $failed = 0 ] && echo "OK: plan and analyze-task"
exit $failed
