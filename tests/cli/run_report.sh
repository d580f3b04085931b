#!/usr/bin/env bash
# Usage: tests/cli/run_report.sh VOLTARYN_CLI SOURCE_DIR
# voltaryn-cli report in Korean and English: the header line names the
# filters, the database file, the time made and the version; the table of
# contents links every chart and the map; --lang takes ko or en only;
# --usage picks the days of a usage.

cli=$1
source_dir=$2
. "$(dirname "$0")/common.sh" report-test

db=$work/BigData.db
"$cli" load-db "$source_dir/tests/golden/pipeline/files/BigData_ANSI.csv" --db "$db" >/dev/null
version=$(sed -n 's/^project(Voltaryn VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || die "no version in CMakeLists.txt"

cd "$work"
"$cli" report --db BigData.db --month 2021-03 --charging no -o ko.html >/dev/null
"$cli" report --db BigData.db --month 2021-03 --charging no --lang en -o en.html >/dev/null
"$cli" report --db BigData.db --lang ko -o all.html >/dev/null
"$cli" report --db BigData.db --usage 화물 -o usage.html >usage.out
"$cli" report --db BigData.db --usage 화물 --region 경기 --lang en -o usage-en.html >/dev/null

# has FILE TEXT: the file holds TEXT.
has() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{2}:[0-9]{2}'
grep -qE "<p class=\"filter\">조건: 월 2021-03, 충전없음 · 데이터베이스: $work/BigData.db · 생성: $stamp · Voltaryn $version</p>" ko.html ||
  fail "Korean header: $(grep -o '<p class="filter">.*</p>' ko.html)"
grep -qE "<p class=\"filter\">Filters: month 2021-03, no charging · Database: $work/BigData.db · Generated: $stamp · Voltaryn $version</p>" en.html ||
  fail "English header: $(grep -o '<p class="filter">.*</p>' en.html)"
has all.html '<p class="filter">조건: 전체 · 데이터베이스: '
# --usage picks the days of that usage, as query does, and the header says so.
trucks=$(sqlite3 "$db" "SELECT count(*) FROM BigData WHERE Usage LIKE '%화물%'")
[ "$trucks" -gt 0 ] && [ "$trucks" -lt "$(sqlite3 "$db" "SELECT count(*) FROM BigData")" ] ||
  die "the fixture has no usage that picks some days: $trucks"
[ "$(cat usage.out)" = "Wrote the report of $trucks days to usage.html" ] ||
  fail "--usage: $(cat usage.out)"
has usage.html '<p class="filter">조건: 용도 화물 · 데이터베이스: '
has usage-en.html '<p class="filter">Filters: usage 화물, region 경기 · Database: '
has ko.html '<html lang="ko">'
has en.html '<html lang="en">'
has en.html '<title>Fleet operation report</title>'
has ko.html '<title>차량 운행 보고서</title>'
for id in daysPerMonth distanceHistogram hoursPerCar socStartEnd chargingStartHour distanceSocUsed; do
  has ko.html "<a href=\"#chart-$id\">"
  has en.html "<a href=\"#chart-$id\">"
done
has en.html '<a href="#map-section">Day positions (GPS-Lat, GPS-Lon)</a>'
has ko.html '<a href="#map-section">하루 위치 (GPS-Lat, GPS-Lon)</a>'

status=0
"$cli" report --db BigData.db --lang fr -o fr.html 2>err || status=$?
[ $status = 1 ] && [ "$(cat err)" = "Bad --lang 'fr': ko or en" ] && [ ! -e fr.html ] ||
  fail "--lang fr: exit $status, '$(cat err)'"
status=0
"$cli" report --db BigData.db --usage "" -o none.html 2>err || status=$?
[ $status = 1 ] && [ "$(cat err)" = "Bad --usage: empty" ] && [ ! -e none.html ] ||
  fail "--usage '': exit $status, '$(cat err)'"

[ $failed = 0 ] && echo "OK: report"
exit $failed
