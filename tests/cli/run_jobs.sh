#!/usr/bin/env bash
# Usage: tests/cli/run_jobs.sh VOLTARYN_CLI VOLTARYN_DEMO_FLEET SOURCE_DIR
# Runs the collection of the fixture fleet (tests/data) and of a small demo
# fleet with --jobs 1 and with --jobs 2 and --jobs 3, each on its own copy,
# and checks that every written file and the whole message log (stdout, with
# the folder's name and the run's time left out) are the same byte for byte.
set -euo pipefail

cli=$1
demo=$2
source_dir=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/voltaryn-jobs.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset VOLTARYN_MAP_SDK_HOST VOLTARYN_MAP_APP_KEY VOLTARYN_MAP_SERVER_URL VOLTARYN_HOME
export LC_ALL=C.UTF-8

mkdir "$work/fixture" "$work/demo"
cp -R "$source_dir/tests/data" "$work/fixture/src"
"$demo" --out "$work/demo/src" --vehicles 4 --months 2 --days 2 >/dev/null

failed=0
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
[ $failed = 0 ] && echo "OK: --jobs 2 and 3 write what --jobs 1 writes"
exit $failed
