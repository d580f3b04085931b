# Sourced by the command-line tests as `. "$(dirname "$0")/common.sh" NAME`:
# strict mode, a fresh folder $work (voltaryn-NAME.XXXXXX under $TMPDIR)
# removed on exit, the C.UTF-8 locale, no map settings or program folder from
# the caller's environment, and the ways to report a fault:
#   fail TEXT      prints "FAIL: TEXT", marks the test failed and goes on
#   die TEXT       prints "FAIL: TEXT" and ends the test at once
#   python_with M  prints a python3 that imports module M, or dies naming
#                  the Debian package python3-M
# A test ends with `exit $failed`.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/voltaryn-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset VOLTARYN_MAP_SDK_HOST VOLTARYN_MAP_APP_KEY VOLTARYN_MAP_SERVER_URL VOLTARYN_HOME
export LC_ALL=C.UTF-8

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
die() {
  echo "FAIL: $*" >&2
  exit 1
}
python_with() {
  local candidate
  for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c "import $1" 2>/dev/null; then
      echo "$candidate"
      return
    fi
  done
  die "needs python3 with $1 (Debian python3-$1)"
}
