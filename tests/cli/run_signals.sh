#!/usr/bin/env bash
# Usage: tests/cli/run_signals.sh VOLTARYN_CLI SOURCE_DIR
# Stops real runs of voltaryn-cli with signals once the GPS extraction of a
# large generated log is under way, and checks the exit status, the message
# on stderr, the last lines of the message log and that the earlier GPS file
# and day summary file stay byte for byte.

cli=$1
source_dir=$2
. "$(dirname "$0")/common.sh" signals
data=$work/data
mkdir -p "$data/m"
cp "$source_dir/tests/data/Index_ID_Num_ANSI.txt" "$data/"

# About 2,000,000 records (220 MB) over five days: long enough that the
# signal comes while the extraction still reads, also on a quiet machine.
awk 'BEGIN {
  for (i = 0; i < 2000000; i++) {
    d = 1 + int(i / 400000); t = i % 80000
    printf "KEVLOGR010021A,2021-03-%02d,%02d:%02d:%02d,1,0,0,0,0,0,0,0,0,0,0,127.%06d,37.%06d,35.2,%d.5,90,0,12.6,80,40,0,0,0,0,N\r\n",
      d, int(t / 3600), int(t / 60) % 60, t % 60, i % 999999, i % 999999, i % 13
  }
}' >"$data/m/E1.csv"
printf 'E1\r\nE1\r\n' >"$data/m/Idata_1_List.csv"


# run_case NAME COMMAND SIGNALS EXPECTED_STATUS EXPECTED_STDERR
# COMMAND is auto (the whole list) or analyze (its first item).
run_case() {
  local name=$1 command=$2 signals=$3 expected=$4 message=$5
  local item=
  [ "$command" = analyze ] && item=0
  printf 'earlier GPS file\r\n' >"$data/m/E1_GPS.csv"
  printf 'earlier day summary\r\n' >"$data/m/E1_Out.txt"
  cp "$data/m/E1_GPS.csv" "$work/gps.before"
  cp "$data/m/E1_Out.txt" "$work/out.before"
  # shellcheck disable=SC2086 # no item for auto
  "$cli" --home "$data" --gps --out --map --jobs 1 "$command" "$data/m/Idata_1_List.csv" $item \
    </dev/null >"$work/out" 2>"$work/err" &
  local pid=$!
  # The extraction is under way once its read line is out (the message log
  # is written a line at a time).
  for _ in $(seq 1 3000); do
    grep -q -- '--- Read : ' "$work/out" && break
    sleep 0.01
  done
  local sent=0
  for signal in $signals; do
    # The next signal once the program has taken the one before: its notice
    # is on stderr (two signals that arrive together may count as one).
    if [ $sent -gt 0 ]; then
      for _ in $(seq 1 3000); do
        grep -q -- 'voltaryn-cli: stopping' "$work/err" && break
        sleep 0.01
      done
    fi
    kill -s "$signal" "$pid" 2>/dev/null || true
    sent=$((sent + 1))
  done
  local status=0
  wait "$pid" || status=$?
  [ "$status" = "$expected" ] || fail "$name: exit $status, expected $expected"
  grep -q -- "$message" "$work/err" || fail "$name: stderr lacks '$message': $(cat "$work/err")"
  cmp -s "$work/gps.before" "$data/m/E1_GPS.csv" || fail "$name: the GPS file was replaced"
  cmp -s "$work/out.before" "$data/m/E1_Out.txt" || fail "$name: the day summary was replaced"
  if compgen -G "$data/m/Map_*" >/dev/null; then fail "$name: map pages were written"; fi
  # The notice names what was sent: a SIGTERM comes from no key.
  case "$signals" in
    TERM*) grep -q -- "voltaryn-cli: stopping on SIGTERM; a second SIGTERM or Ctrl+C ends at once" \
             "$work/err" && ! grep -q -- "press Ctrl+C" "$work/err" ||
             fail "$name: the notice does not say SIGTERM: $(cat "$work/err")" ;;
    INT*) grep -q -- "voltaryn-cli: stopping; press Ctrl+C again to end at once" "$work/err" ||
            fail "$name: no Ctrl+C notice: $(cat "$work/err")" ;;
  esac
  if [ "$signals" = INT ] || [ "$signals" = TERM ]; then
    local stop_line=2
    [ "$command" = analyze ] && stop_line=1
    tail -n "$stop_line" "$work/out" | head -n 1 |
      grep -qx -- "--- Stopped : $data/m/E1.csv (GPS file)" ||
      fail "$name: no stop line: $(tail -n 2 "$work/out")"
    if [ "$command" = auto ]; then
      tail -n 1 "$work/out" | grep -q -- "; stopped at $data/m/E1.csv (GPS file)$" ||
        fail "$name: the summary does not say where: $(tail -n 1 "$work/out")"
    fi
    [ "$(grep -c -- '--- Read : ' "$work/out")" = 1 ] || fail "$name: a further log started"
  fi
  rm -f "$data"/m/*.tmp*
  if [ $failed = 0 ]; then echo "OK: $name"; fi
}

run_case "Ctrl+C" auto "INT" 130 "stopped by Ctrl+C at $data/m/E1.csv (GPS file)"
run_case "SIGTERM" auto "TERM" 143 "stopped by SIGTERM at $data/m/E1.csv (GPS file)"
run_case "Ctrl+C twice" auto "INT INT" 130 "press Ctrl+C again to end at once"
run_case "SIGTERM twice" auto "TERM TERM" 143 "stopping on SIGTERM"
run_case "Ctrl+C in analyze" analyze "INT" 130 "stopped by Ctrl+C at $data/m/E1.csv (GPS file)"
run_case "SIGTERM in analyze" analyze "TERM" 143 \
  "stopped by SIGTERM at $data/m/E1.csv (GPS file)"
exit $failed
