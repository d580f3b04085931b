#!/usr/bin/env bash
# Usage: tests/cli/run_options.sh VOLTARYN_CLI
# Checks that every option --help lists is one the option parser takes (with
# a value where the help names one), and how a wrong option is refused.
set -euo pipefail

cli=$1
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

help=$("$cli" --help) || fail "--help exits with $?"
options=$(printf '%s\n' "$help" | sed -n 's/^  \(--[a-z-]*\)\( [A-Z][A-Z]*\)\{0,1\}  .*/\1\2/p')
[ -n "$options" ] || fail "--help lists no options"
while read -r name value; do
  args=("$name")
  [ -z "$value" ] || args+=("1")
  "$cli" "${args[@]}" --help >/dev/null 2>&1 || fail "listed option $name ${value:+(with a value) }is refused"
  if [ -n "$value" ]; then
    err=$("$cli" "$name" 2>&1 >/dev/null) && fail "$name without its value is taken"
    [ "$err" = "voltaryn-cli: $name needs a value
see voltaryn-cli --help" ] || fail "$name without its value: $err"
  fi
done <<<"$options"

err=$("$cli" --frobnicate open x 2>&1 >/dev/null) && fail "an unknown option is taken"
[ "$err" = "voltaryn-cli: unknown option --frobnicate
see voltaryn-cli --help" ] || fail "unknown option: $err"

[ $failed = 0 ] && echo "OK: $(printf '%s\n' "$options" | wc -l) options"
exit $failed
