#!/usr/bin/env bash
# Usage: tests/cli/run_program_folder.sh VOLTARYN_CLI [VOLTARYN]
# An installed voltaryn-cli (in a folder its user may not write) without
# --home or VOLTARYN_HOME: every command that uses the program folder stops
# at once and says what to do; --home, VOLTARYN_HOME, --db and the commands
# that need no program folder run as with a writable program folder. The
# desktop program, when
# given, starts in the folder its user chose (see tst_program_folder).

cli=$1
app=${2:-}
. "$(dirname "$0")/common.sh" program-folder

# The program in a folder its user may not write: for root, whom no mode
# stops, the user nobody runs it.
bin=$work/bin
mkdir -p "$bin" "$work/home"
cp "$cli" "$bin/voltaryn-cli"
chmod 755 "$work" "$bin"
chmod 777 "$work/home"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod 555 "$bin"
fi
run() { "${as_user[@]}" "$bin/voltaryn-cli" "$@" 2>&1 >/dev/null; }

advice="The program folder $bin/ (the executable's folder) is not writable. Name a folder for \
Index_ID_Num_ANSI.txt, BigData.db and Voltaryn.ini with --home DIR or with the environment \
variable VOLTARYN_HOME."
cases=(
  "open $work/list.txt --yes"
  "auto $work/Idata_1_List.csv"
  "analyze-task $work/plan.txt 0"
  "load-db $work/BigData_ANSI.csv"
  "query"
  "report -o $work/report.html"
)
for args in "${cases[@]}"; do
  # shellcheck disable=SC2086
  err=$(run $args) && fail "$args ran without a usable program folder"
  [ "$err" = "$advice" ] || fail "$args: $err"
done

# A usable program folder, a named database, or a command that needs none:
# whatever the command says then, it is not the advice.
others=(
  "--home $work/home load-db $work/BigData_ANSI.csv"
  "query --db $work/none.db"
  "route $work/A_GPS.csv 2021-03-02"
  "publish-maps $work/none $work/maps"
  "plan $work/Idata_1_List.csv"
)
for args in "${others[@]}"; do
  # shellcheck disable=SC2086
  err=$(run $args) || true
  case $err in *"not writable"*) fail "$args: $err" ;; esac
done
err=$(VOLTARYN_HOME=$work/home run load-db "$work/BigData_ANSI.csv") || true
case $err in *"not writable"*) fail "VOLTARYN_HOME: $err" ;; esac

# The desktop program so started (as from the menu) does not stop: it takes
# the program folder its user chose at the first start, remembered in the
# user's settings, and opens that folder's database; VOLTARYN_HOME still
# wins over the remembered folder.
if [ -n "$app" ]; then
  cp "$app" "$bin/voltaryn"
  mkdir -m 700 "$work/run"
  mkdir -p "$work/config/Voltaryn" "$work/chosen"
  printf '[General]\nProgramFolder=%s\n' "$work/chosen" >"$work/config/Voltaryn/Voltaryn.conf"
  : >"$work/chosen/BigData.db"  # empty databases
  : >"$work/home/BigData.db"
  chmod -R a+rwX "$work/config" "$work/chosen" "$work/home"
  [ "$(id -u)" != 0 ] || chown nobody "$work/run"
  # app_opens FOLDER [VAR=VALUE...]: the program, so started, opens
  # FOLDER/BigData.db.
  app_opens() {
    local folder=$1 pid opened=no
    shift
    "${as_user[@]}" env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" \
      XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$@" "$bin/voltaryn" \
      >/dev/null 2>"$work/app.err" &
    pid=$!
    for _ in $(seq 600); do
      if ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF "$folder/BigData.db"; then
        opened=yes
        break
      fi
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    [ $opened = yes ] || fail "voltaryn $*: $folder/BigData.db not opened: $(cat "$work/app.err")"
    if grep -q "not writable" "$work/app.err"; then fail "voltaryn $*: $(cat "$work/app.err")"; fi
  }
  app_opens "$work/chosen"
  app_opens "$work/home" VOLTARYN_HOME="$work/home"
fi

[ $failed = 0 ] && echo "OK: the unwritable program folder is named before any work"
exit $failed
