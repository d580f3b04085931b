#!/usr/bin/env bash
# Usage: tests/slurm/submit_test.sh SOURCE_DIR
# Where scripts/slurm/submit finds voltaryn-cli when --cli is not given: in
# the checkout's build (build/, or VOLTARYN_BUILD_DIR), else on PATH, else it
# stops and says to give --cli. Needs no cluster: a stand-in voltaryn-cli
# plans nothing, so submit stops before any Slurm command.
set -euo pipefail

source_dir=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/voltaryn-submit-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# A checkout without a build: the script alone.
mkdir -p "$work/checkout/scripts/slurm" "$work/data" "$work/bin"
cp "$source_dir/scripts/slurm/submit" "$work/checkout/scripts/slurm/"
submit=$work/checkout/scripts/slurm/submit
printf '2021-01/Idata_1_List.csv\r\n' >"$work/data/Auto_Collect.txt"

# stand_in DIR: a voltaryn-cli in DIR that prints an empty plan.
stand_in() {
  mkdir -p "$1"
  printf '#!/bin/sh\nexit 0\n' >"$1/voltaryn-cli"
  chmod +x "$1/voltaryn-cli"
}

# run NAME EXPECTED_MESSAGE [VAR=VALUE...]: submit with PATH holding only the
# tools it needs and the stand-in's folder $work/bin.
run() {
  local name=$1 message=$2 status=0
  shift 2
  env -i PATH="$work/bin:/usr/bin:/bin" "$@" "$submit" "$work/data" \
    "$work/data/Auto_Collect.txt" >"$work/out" 2>"$work/err" || status=$?
  [ $status = 1 ] || fail "$name: exit $status, expected 1"
  grep -qF -- "$message" "$work/err" || fail "$name: stderr is '$(cat "$work/err")'"
}

# Only the system's folders on PATH: none anywhere.
run "none" "submit: found no voltaryn-cli: neither $work/checkout/build/cli/voltaryn-cli nor one on PATH; give the program with --cli PATH"

stand_in "$work/bin"
run "on PATH" "names no vehicle log"
rm "$work/bin/voltaryn-cli"

stand_in "$work/checkout/build/cli"
run "the checkout's build" "names no vehicle log"
rm -r "$work/checkout/build"

stand_in "$work/elsewhere/cli"
run "VOLTARYN_BUILD_DIR" "names no vehicle log" VOLTARYN_BUILD_DIR="$work/elsewhere"
run "VOLTARYN_BUILD_DIR without a program" \
  "neither $work/nowhere/cli/voltaryn-cli nor one on PATH" VOLTARYN_BUILD_DIR="$work/nowhere"

[ $failed = 0 ] && echo "OK: submit finds voltaryn-cli"
exit $failed
