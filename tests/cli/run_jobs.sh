#!/usr/bin/env bash
# Usage: tests/cli/run_jobs.sh VOLTARYN_CLI VOLTARYN_DEMO_FLEET SOURCE_DIR
# Runs the collection of the fixture fleet (tests/data) and of a small demo
# fleet with --jobs 1 and with --jobs 2 and --jobs 3, each on its own copy,
# and checks that every written file and the whole message log (stdout, with
# the folder's name and the run's time left out) are the same byte for byte;
# then that --skip-up-to-date skips an unchanged rerun only.

cli=$1
demo=$2
source_dir=$3
. "$(dirname "$0")/common.sh" jobs

mkdir "$work/fixture" "$work/demo"
cp -R "$source_dir/tests/data" "$work/fixture/src"
"$demo" --out "$work/demo/src" --vehicles 4 --months 2 --days 2 >/dev/null

for fleet in fixture demo; do
  for jobs in 1 2 3; do
    copy=$work/$fleet/jobs$jobs
    cp -R "$work/$fleet/src" "$copy"
    status=0
    "$cli" --home "$copy" --gps --out --map --jobs "$jobs" open "$copy/Auto_Collect.txt" --yes \
      </dev/null >"$copy.log" 2>"$copy.err" || status=$?
    echo "exit $status" >>"$copy.log"
    sed -E -e "s|$copy|\$DATA|g" -e 's/(day records written, )[0-9]+\.[0-9] s/\1T s/' \
      "$copy.log" >"$copy.masked"
  done
  for jobs in 2 3; do
    if ! diff -u "$work/$fleet/jobs1.masked" "$work/$fleet/jobs$jobs.masked"; then
      echo "FAIL: $fleet: the message log of --jobs $jobs differs from --jobs 1" >&2
      failed=1
    fi
    if ! diff -r "$work/$fleet/jobs1" "$work/$fleet/jobs$jobs"; then
      echo "FAIL: $fleet: the files of --jobs $jobs differ from --jobs 1" >&2
      failed=1
    fi
  done
  [ "$(grep -c -- '--- Read : ' "$work/$fleet/jobs1.masked")" -gt 4 ] ||
    { echo "FAIL: $fleet: too few logs analysed" >&2; failed=1; }
done
# --skip-up-to-date: an unchanged rerun skips every log; a touched log and
# another speed are analysed again.
skip_run() {
  local copy=$work/fixture/skip status=0
  "$cli" --home "$copy" --gps --out --map "$@" --skip-up-to-date open "$copy/Auto_Collect.txt" \
    --yes </dev/null 2>/dev/null | tail -n 1 || status=$?
}
cp -R "$work/fixture/src" "$work/fixture/skip"
expect_summary() {
  local name=$1 expected=$2 actual
  actual=$(sed -E 's/, [0-9.]+ s$//' <<<"$3")
  [ "$actual" = "$expected" ] || { echo "FAIL: skip, $name: $actual" >&2; failed=1; }
}
expect_summary "first run" \
  "--- Summary : 4 logs analysed, 1 not found, 0 failed, 0 skipped, 5 day records written" "$(skip_run)"
expect_summary "unchanged rerun" \
  "--- Summary : 0 logs analysed, 1 not found, 0 failed, 4 skipped, 0 day records written" "$(skip_run)"
touch -d '+5 seconds' "$work/fixture/skip/2021-03/E1.csv"
expect_summary "touched log" \
  "--- Summary : 1 logs analysed, 1 not found, 0 failed, 3 skipped, 2 day records written" "$(skip_run)"
expect_summary "another speed" \
  "--- Summary : 4 logs analysed, 1 not found, 0 failed, 0 skipped, 5 day records written" \
  "$(skip_run --speed 10)"

[ $failed = 0 ] && echo "OK: --jobs 2 and 3 write what --jobs 1 writes; skipping"
exit $failed
