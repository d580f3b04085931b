#!/usr/bin/env bash
# Usage: tests/cli/run_options.sh VOLTARYN_CLI
# Checks that every option --help lists is one the option parser takes (with
# a value where the help names one), how a wrong option is refused, and that
# every command --help lists answers a wrong argument with its usage.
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

# Each command's usage message: one form for all, after any line that names
# the wrong option, and no line wider than a terminal.
commands=$(printf '%s\n' "$help" | sed -n '/^commands:$/,/^$/s/^  \([a-z-]*\) .*/\1/p')
[ "$(printf '%s\n' "$commands" | wc -l)" -ge 11 ] || fail "--help lists too few commands: $commands"
for name in $commands; do
  err=$("$cli" "$name" --no-such-option 2>&1 >/dev/null) && fail "$name takes --no-such-option"
  err=${err#"voltaryn-cli: unknown option --no-such-option"$'\n'}
  case $err in
    "usage: voltaryn-cli [OPTIONS] $name "*) ;;
    *) fail "$name: not its usage: $err" ;;
  esac
  wide=$(printf '%s\n' "$err" | awk 'length > 80')
  [ -z "$wide" ] || fail "$name: usage line wider than 80 columns: $wide"
done
err=$("$cli" open a --no-such-option 2>&1 >/dev/null) && fail "open takes --no-such-option"
[ "$err" = "voltaryn-cli: unknown option --no-such-option
usage: voltaryn-cli [OPTIONS] open PATH [--yes]" ] || fail "open's unknown option: $err"

[ $failed = 0 ] && echo "OK: $(printf '%s\n' "$options" | wc -l) options, $(printf '%s\n' "$commands" | wc -l) commands"
exit $failed
