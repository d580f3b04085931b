#!/usr/bin/env bash
# Usage: tests/cli/run_failures.sh VOLTARYN_CLI VOLTARYN_DEMO_FLEET
# Runs the collection of a demo fleet of eight month lists, one vehicle log
# each, in which the third log and the sixth fail in the GPS extraction:
# - by default the first failure ends the run (exit 1, the failure with its
#   file and line on stderr, the message log ending with the failure and the
#   summary, no later month list begun), and --jobs 2 and 3 write the same
#   message log, stderr and files of the logs before it as --jobs 1;
# - --keep-going analyses every other log, prints each failure on stderr,
#   then the counts, and exits with 2;
# - a failure that knows no line is printed with the vehicle log in front.

cli=$1
demo=$2
. "$(dirname "$0")/common.sh" failures


"$demo" --out "$work/src" --vehicles 4 --months 2 --days 2 >/dev/null
# A line of two fields as the fourth line of two logs.
sed -i '4i short,line\r' "$work/src/2021-01/V0020_202101.csv" "$work/src/2021-02/V0019_202102.csv"
third=2021-01/V0020_202101.csv
sixth=2021-02/V0019_202102.csv

# run NAME OPTIONS...: runs the collection list on a fresh copy $work/NAME;
# its stdout, stderr and exit status go to $work/NAME.out, .err and .status,
# stdout and stderr also with the copy's folder as $DATA and the time as T.
run() {
  local name=$1 copy=$work/$1 status=0
  shift
  cp -R "$work/src" "$copy"
  "$cli" --home "$copy" --gps --out --map "$@" open "$copy/Auto_Collect.txt" --yes \
    </dev/null >"$work/$name.out" 2>"$work/$name.err" || status=$?
  echo "$status" >"$work/$name.status"
  for stream in out err; do
    sed -E -e "s|$copy/|\$DATA/|g" -e 's/(day records written, )[0-9]+\.[0-9] s/\1T s/' \
      "$work/$name.$stream" >"$work/$name.$stream.masked"
  done
}

expect_line() {
  local name=$1 expected=$2 actual=$3
  [ "$actual" = "$expected" ] || fail "$name: expected '$expected', got '$actual'"
}

failure_of() { echo "\$DATA/$1:4: List index out of bounds (14)"; }

# --- the first failure ends the run
for jobs in 1 2 3; do
  run "jobs$jobs" --jobs "$jobs"
  name="--jobs $jobs"
  expect_line "$name: exit status" 1 "$(cat "$work/jobs$jobs.status")"
  expect_line "$name: stderr" "$(printf '%s\n%s' \
    "데이터 수집 자동화 (5분이상 소요) [y/N] y" "voltaryn-cli: $(failure_of $third)")" \
    "$(cat "$work/jobs$jobs.err.masked")"
  expect_line "$name: failure line" "--- Failed : \$DATA/$third : $(failure_of $third)" \
    "$(tail -n 2 "$work/jobs$jobs.out.masked" | head -n 1)"
  expect_line "$name: summary" "--- Summary : 2 logs analysed, 0 not found, 1 failed, 0 skipped, \
4 day records written, T s; failed: \$DATA/$third (GPS file)" \
    "$(tail -n 1 "$work/jobs$jobs.out.masked")"
  if grep -q -- '--- Auto Collect : .*2021-01/Idata_4_List.csv' "$work/jobs$jobs.out"; then
    fail "$name: the month list after the failed log was begun"
  fi
  if find "$work/jobs$jobs" -name '*.tmp*' | grep -q .; then fail "$name: a staged file is left"; fi
done
[ ! -e "$work/jobs1/2021-01/V0021_202101_GPS.csv" ] || fail "--jobs 1: the fourth log was analysed"
for jobs in 2 3; do
  for stream in out err; do
    diff -u "$work/jobs1.$stream.masked" "$work/jobs$jobs.$stream.masked" >&2 ||
      fail "--jobs $jobs: the $stream of the run differs from --jobs 1"
  done
  # Every file of --jobs 1 (the inputs, the outputs of the logs before the
  # failed one) is there byte for byte.
  while read -r f; do
    cmp -s "$work/jobs1/$f" "$work/jobs$jobs/$f" || fail "--jobs $jobs: $f differs from --jobs 1"
  done < <(cd "$work/jobs1" && find . -type f)
done

# --- --keep-going: every failure, then the counts
run keep --jobs 2 --keep-going
expect_line "--keep-going: exit status" 2 "$(cat "$work/keep.status")"
expect_line "--keep-going: stderr" "$(printf '%s\n%s\n%s\n%s' \
  "데이터 수집 자동화 (5분이상 소요) [y/N] y" "voltaryn-cli: $(failure_of $third)" \
  "voltaryn-cli: $(failure_of $sixth)" "voltaryn-cli: logs not found: 0, failed: 2")" \
  "$(cat "$work/keep.err.masked")"
expect_line "--keep-going: summary" "--- Summary : 6 logs analysed, 0 not found, 2 failed, 0 \
skipped, 12 day records written, T s; failed: \$DATA/$third (GPS file), \$DATA/$sixth (GPS file)" \
  "$(tail -n 1 "$work/keep.out.masked")"
[ "$(grep -c -- '^--- Failed : ' "$work/keep.out")" = 2 ] || fail "--keep-going: not two failures"
[ -e "$work/keep/2021-02/V0021_202102_Out.txt" ] || fail "--keep-going: the last log was not analysed"

# --- a failure without a line: the vehicle log in front
cp -R "$work/src" "$work/plain"
status=0
"$cli" --home "$work/plain" --out auto "$work/plain/2021-02/Idata_1_List.csv" \
  </dev/null >/dev/null 2>"$work/plain.err" || status=$?
expect_line "no GPS file: exit status" 1 "$status"
expect_line "no GPS file: stderr" "voltaryn-cli: $work/plain/2021-02/V0018_202102.csv: File not found" \
  "$(cat "$work/plain.err")"

[ $failed = 0 ] && echo "OK: failures end the run, --jobs 2 and 3 as --jobs 1; --keep-going"
exit $failed
