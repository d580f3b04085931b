#!/usr/bin/env bash
# Usage: packaging/man/check_man_pages.sh VOLTARYN_CLI MANDIR [VOLTARYN]
# Checks that the man pages in MANDIR list exactly the commands and options
# that the programs' --help lists, in the same order, and that man reads them
# without a warning. --help of the desktop program must work without a
# display.
set -euo pipefail

cli=$1
mandir=$2
app=${3:-}
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# The long option or command name each tagged paragraph of a man page
# section starts with (after .TP), unescaped.
tags() {
  sed -n "/^\.SH $2\$/,/^\.SH /{/^\.TP\$/{n;p}}" "$1" | sed 's/\\-/-/g' |
    sed -n 's/^\.BI\{0,1\} "\{0,1\}\(-[a-z], \)\{0,1\}\([a-z-]*\).*/\2/p'
}

same() {
  local what=$1 expected=$2 actual=$3
  [ -n "$expected" ] || fail "$what: --help lists nothing"
  [ "$expected" = "$actual" ] || fail "$what differ:
--help:   $(echo $expected)
man page: $(echo $actual)"
}

help=$("$cli" --help)
same "voltaryn-cli commands" "$(printf '%s\n' "$help" | sed -n '/^commands:$/,/^$/s/^  \([a-z-]*\) .*/\1/p')" \
  "$(tags "$mandir/voltaryn-cli.1" COMMANDS)"
same "voltaryn-cli options" "$(printf '%s\n' "$help" | sed -n 's/^  \(--[a-z-]*\).*/\1/p')" \
  "$(tags "$mandir/voltaryn-cli.1" OPTIONS)"

if [ -n "$app" ]; then
  # No display at all: --help must not reach the window system.
  apphelp=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" --help) ||
    fail "voltaryn --help without a display exits with $?"
  same "voltaryn options" "$(printf '%s\n' "$apphelp" | sed -n 's/^  \(-[a-z?], \)\{0,1\}\(--[a-z-]*\).*/\2/p')" \
    "$(tags "$mandir/voltaryn.1" OPTIONS)"
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" --version) ||
    fail "voltaryn --version without a display exits with $?"
  [ "$version" = "Voltaryn $("$cli" --version | cut -d' ' -f2)" ] || fail "versions differ: $version"
fi

if command -v man >/dev/null; then
  for page in "$mandir"/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
fi

[ $failed = 0 ] && echo "OK: the man pages list what --help lists"
exit $failed
