#!/usr/bin/env bash
# Usage: tests/cli/run_unread_input.sh VOLTARYN_CLI SOURCE_DIR
# What the line reader does not read as lines is never lost silently: a byte
# 1A that ends a vehicle log early is a warning in the message log and on
# stderr and is counted in the run's summary (exit 0), and a file without
# line breaks fails at its first line instead of filling the memory.

cli=$1
source_dir=$2
. "$(dirname "$0")/common.sh" unread-test

data=$work/data
cp -R "$source_dir/tests/data" "$data"

# E3.csv of the fixture fleet with a 1A in front of its third line.
log=$data/2021-03/E3.csv
head -n 2 "$log" >"$work/head"
tail -n +3 "$log" >"$work/tail"
{ cat "$work/head"; printf '\032'; cat "$work/tail"; } >"$log"
after=$(wc -c <"$work/tail")
warning="$log:3: byte 1A ends the text here; $after bytes after it not read"

status=0
"$cli" --home "$data" --gps --out auto "$data/2021-03/Idata_2_List.csv" \
  </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || die "the run with a warning ended with $status, not 0"
grep -qxF -- "--- Warning : $warning" "$work/out" || die "no warning line in the message log"
grep -qxF -- "voltaryn-cli: warning: $warning" "$work/err" || die "no warning on stderr"
grep -q '^--- Summary : 2 logs analysed, 0 not found, 0 failed, 0 skipped, 1 warning, ' \
  "$work/out" || die "the summary does not count the warning: $(tail -n 1 "$work/out")"
grep -qxF -- "--- Count : 2" "$work/out" || die "the rows before the 1A are not extracted"

status=0
"$cli" route /dev/zero 2021-03-01 </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || die "route of /dev/zero ended with $status, not 1"
grep -qxF "/dev/zero:1: line longer than 16777216 bytes" "$work/err" ||
  die "route of /dev/zero says: $(cat "$work/err")"

echo "OK: unread input"
