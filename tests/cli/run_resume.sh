#!/usr/bin/env bash
# Usage: tests/cli/run_resume.sh VOLTARYN_CLI VOLTARYN_DEMO_FLEET
# --skip-up-to-date on a demo fleet of three vehicles over two months: an
# edit of one vehicle's line in the vehicle index analyses that vehicle's two
# logs again and skips the other four; an index file rewritten with the same
# lines skips every log; a stamp of the earlier format is not taken for
# current. With the map step, an edit of Voltaryn.ini that leaves the map
# library's host and key as they were skips every log; a new key analyses
# them all, and the stamps never hold the key.

cli=$1
demo=$2
. "$(dirname "$0")/common.sh" resume

data=$work/fleet
"$demo" --out "$data" --vehicles 3 --months 2 --days 1 >/dev/null
index=$data/Index_ID_Num_ANSI.txt
all="V0018_202101 V0018_202102 V0019_202101 V0019_202102 V0020_202101 V0020_202102"
steps="--gps --out"

# Runs the collection with --skip-up-to-date and prints the base names of
# the logs it analysed, sorted, on one line.
analysed() {
  local log=$work/run.log status=0
  # shellcheck disable=SC2086 # the step options are words of their own
  "$cli" --home "$data" $steps --jobs 2 --skip-up-to-date open "$data/Auto_Collect.txt" \
    --yes </dev/null >"$log" 2>"$work/run.err" || status=$?
  [ $status = 0 ] || die "the run ended with $status: $(cat "$work/run.err")"
  sed -n -E 's|^--- Read : .*/(V[0-9]+_[0-9]+)\.csv$|\1|p' "$log" | sort | tr '\n' ' ' |
    sed 's/ $//'
}
expect() {
  local name=$1 expected=$2 actual
  actual=$(analysed)
  [ "$actual" = "$expected" ] || fail "$name: analysed \"$actual\", expected \"$expected\""
}
# Replaces region and usage of index number $1 (the file is CP949; these
# texts are ASCII), keeping its CR LF.
set_line() {
  LC_ALL=C sed -i -E "s/^($1,[^,]*),[^,]*,[^,]*\r\$/\1,$2,$3\r/" "$index"
  LC_ALL=C grep -q "^$1,[^,]*,$2,$3" "$index" || die "index line $1 not edited"
}

expect "first run" "$all"
expect "unchanged rerun" ""
# The file is newer, its lines the same.
cp "$index" "$work/index" && cat "$work/index" >"$index" && touch -d '+5 seconds' "$index"
expect "index rewritten with the same lines" ""
set_line 19 Mokpo Taxi
expect "vehicle 19's line edited" "V0019_202101 V0019_202102"
grep -q ',Mokpo,Taxi' "$data/2021-02/V0019_202102_Out.txt" ||
  fail "vehicle 19's day summary does not carry its new line"
set_line 20 Jeju Rental
expect "vehicle 20's line edited" "V0020_202101 V0020_202102"
expect "rerun after the edits" ""
# A stamp of the earlier format, which held the index file's size and time,
# is not taken for current.
stamp=$data/2021-01/V0018_202101_Done.txt
sed -i '1s/.*/voltaryn run stamp 1/' "$stamp"
expect "stamp of the earlier format" "V0018_202101"

steps="--gps --out --map"
ini=$data/Voltaryn.ini
printf '[Map]\r\nSdkHost=maps.example\r\nAppKey=first0key\r\n' >"$ini"
expect "map step ticked" "$all"
expect "rerun with the map step" ""
printf '; the study fleet\r\n[Map]\r\nSdkHost=maps.example\r\nAppKey=first0key\r\n' >"$ini"
printf 'ServerUrl=http://maps.example/Map/\r\n' >>"$ini"
touch -d '+5 seconds' "$ini"
expect "settings file edited, the map library the same" ""
sed -i 's/first0key/second0key/' "$ini"
expect "map key changed" "$all"
expect "rerun after the new key" ""
if grep -rqs -e first0key -e second0key "$data"/2021-0?/*_Done.txt; then
  fail "a stamp holds the map key in clear"
fi

[ $failed = 0 ] && echo "OK: an index or settings edit analyses the logs it shapes only"
exit $failed
