#!/usr/bin/env bash
# Usage: tests/cli/run_publish.sh VOLTARYN_CLI
# voltaryn-cli publish-maps with a month folder of the data that is a
# symbolic link: the link is not followed, it is named on stderr and the exit
# status is 2; the other pages are published.

cli=$1
. "$(dirname "$0")/common.sh" publish-test

mkdir -p "$work/data/2021-01" "$work/elsewhere/2021-02"
printf 'page\r\n' >"$work/data/2021-01/Map_957.0236_2021-01-05.html"
printf 'linked page\r\n' >"$work/elsewhere/2021-02/Map_957.0236_2021-02-05.html"
ln -s "$work/elsewhere/2021-02" "$work/data/2021-02"

status=0
"$cli" publish-maps "$work/data" "$work/www" >"$work/out" 2>"$work/err" || status=$?
[ $status = 2 ] || fail "exit $status, expected 2"
[ "$(cat "$work/out")" = "Published 1 pages to $work/www/Map" ] || fail "stdout '$(cat "$work/out")'"
[ "$(cat "$work/err")" = "Skipped $work/data/2021-02: a symbolic link to a folder, not followed" ] ||
  fail "stderr '$(cat "$work/err")'"
cmp -s "$work/data/2021-01/Map_957.0236_2021-01-05.html" \
  "$work/www/Map/2021-01/Map_957.0236_2021-01-05.html" || fail "the real folder's page is not published"
[ ! -e "$work/www/Map/2021-02" ] || fail "the linked folder was followed"

[ $failed = 0 ] && echo "OK: publish-maps"
exit $failed
