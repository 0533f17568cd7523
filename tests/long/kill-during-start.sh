#!/usr/bin/env bash
# Kills an ordinary start of Velto, an upgrade, a backup and a restore by velto-admin, and a
# start that takes over a newly delivered database, with SIGKILL at random moments, each on a
# fresh copy of a database, and checks that every file still opens, that the next run finishes
# the interrupted work (a takeover exactly once: the club's own addresses neither lost nor
# doubled), and that the database and the last good backup keep their names. Slow: run through
# `scripts/test --long`.
#
#   tests/long/kill-during-start.sh BUILD_DIR [KILLS_EACH]
#
# KILLS_EACH (default 50) kills of a start, as many of an upgrade, as many of a backup or
# restore and as many of a takeover. DOGS (default 30000) sets the size of the register. Exits non-zero when any file
# failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?build directory}" && pwd)"
kills="${2:-50}"
dogs="${DOGS:-30000}"
admin="$build/src/app/velto-admin"
velto="$build/src/app/velto"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Own lock directory, own settings, no screen: nothing of the user's is touched.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset FIREBIRD_LOCK
export QT_QPA_PLATFORM=offscreen
export VELTO_SETTINGS="$work/velto.ini"
mkdir -p "$work/data"
"$admin" install --program-dir "$build/src/app" --data-dir "$work/data" >/dev/null
printf '[TIPP]\nSHOW_ON_STARTUP=FALSE\n' >>"$VELTO_SETTINGS"

echo "Datenbanken mit $dogs Hunden werden angelegt ..."
"$admin" create-db "$work/current.fdb" --dogs "$dogs" --addresses $((dogs / 2)) >/dev/null
"$admin" create-db "$work/older.fdb" --dogs "$dogs" --addresses $((dogs / 2)) --seed 7 \
  --schema "$repo/tests/fixtures/older_layout.sql" --extra "$repo/tests/fixtures/older_rows.sql" \
  --db-version 2015.01 >/dev/null

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
random_below() { awk -v w="$1" -v r="$RANDOM$RANDOM" 'BEGIN { srand(r); printf "%.3f", w * rand() }'; }

# How long an undisturbed run takes: the kills fall anywhere inside it.
cp "$work/current.fdb" "$work/data/VELTO.FDB"
t0=$(seconds); "$admin" upgrade "$work/data/VELTO.FDB" >/dev/null; t1=$(seconds)
start_window=$(awk -v d="$(elapsed "$t0" "$t1")" 'BEGIN { printf "%.3f", 1.5 * d + 0.5 }')
cp "$work/older.fdb" "$work/probe.fdb"
t0=$(seconds); "$admin" upgrade "$work/probe.fdb" --script "$repo/db/Update.sql" >/dev/null; t1=$(seconds)
upgrade_window=$(awk -v d="$(elapsed "$t0" "$t1")" 'BEGIN { printf "%.3f", 1.2 * d }')
echo "Zeitfenster: Start ${start_window}s, Upgrade ${upgrade_window}s"

unopenable=0
unfinished=0
# check FILE LABEL [--script ...]: the file must open, and the next upgrade must finish.
check() {
  local file="$1" label="$2"
  shift 2
  local out
  if ! out=$("$admin" upgrade "$file" "$@" 2>&1); then
    if grep -q -i -E 'geöffnet|beschädigt|wrong type|corrupt|not a valid' <<<"$out"; then
      unopenable=$((unopenable + 1))
    else
      unfinished=$((unfinished + 1))
    fi
    echo "FEHLER ($label): $out" >&2
    cp "$file" "$work/../velto-kill-$label.fdb" 2>/dev/null || true
  fi
}

for i in $(seq 1 "$kills"); do
  cp "$work/current.fdb" "$work/data/VELTO.FDB"
  delay=$(random_below "$start_window")
  "$velto" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check "$work/data/VELTO.FDB" "start-$i"
done
start_bad=$((unopenable + unfinished))
echo "Start: $kills Abbrüche, $unopenable nicht zu öffnen, $unfinished nicht fortsetzbar"

unopenable=0
unfinished=0
for i in $(seq 1 "$kills"); do
  cp "$work/older.fdb" "$work/upgrade.fdb"
  delay=$(random_below "$upgrade_window")
  "$admin" upgrade "$work/upgrade.fdb" --script "$repo/db/Update.sql" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check "$work/upgrade.fdb" "upgrade-$i" --script "$repo/db/Update.sql"
done
echo "Upgrade: $kills Abbrüche, $unopenable nicht zu öffnen, $unfinished nicht fortsetzbar"
upgrade_bad=$((unopenable + unfinished))

# Backups and restores killed at random moments: the database keeps its name and opens, and
# the last good backup keeps its name and restores.
cp "$work/current.fdb" "$work/data/VELTO.FDB"
"$admin" backup --db "$work/data/VELTO.FDB" "$work/good.fbk" >/dev/null
t0=$(seconds); "$admin" backup --db "$work/data/VELTO.FDB" "$work/probe.fbk" >/dev/null; t1=$(seconds)
backup_window=$(awk -v d="$(elapsed "$t0" "$t1")" 'BEGIN { printf "%.3f", 1.2 * d }')
t0=$(seconds); "$admin" restore "$work/good.fbk" --db "$work/probe-restore.fdb" --force >/dev/null; t1=$(seconds)
restore_window=$(awk -v d="$(elapsed "$t0" "$t1")" 'BEGIN { printf "%.3f", 1.2 * d }')
rm -f "$work/probe-restore.fdb"
unopenable=0
unfinished=0
lost=0
for i in $(seq 1 "$kills"); do
  cp "$work/current.fdb" "$work/data/VELTO.FDB"
  cp "$work/good.fbk" "$work/VELTO.fbk"
  cp "$work/good.fbk.sha256" "$work/VELTO.fbk.sha256"
  if [ $((i % 2)) -eq 0 ]; then
    label="backup-$i"
    delay=$(random_below "$backup_window")
    "$admin" backup --db "$work/data/VELTO.FDB" "$work/VELTO.fbk" >/dev/null 2>&1 &
  else
    label="restore-$i"
    delay=$(random_below "$restore_window")
    "$admin" restore "$work/VELTO.fbk" --db "$work/data/VELTO.FDB" --force >/dev/null 2>&1 &
  fi
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ ! -f "$work/data/VELTO.FDB" ] || [ ! -f "$work/VELTO.fbk" ]; then
    lost=$((lost + 1))
    echo "FEHLER ($label): Datenbank oder letzte Sicherung fehlt" >&2
    continue
  fi
  check "$work/data/VELTO.FDB" "$label"
  rm -f "$work/probe-restore.fdb"
  if ! out=$("$admin" restore "$work/VELTO.fbk" --db "$work/probe-restore.fdb" --force 2>&1); then
    lost=$((lost + 1))
    echo "FEHLER ($label): die letzte Sicherung lässt sich nicht einspielen: $out" >&2
  fi
done
rm -f "$work/probe-restore.fdb"
echo "Sicherung/Rücksicherung: $kills Abbrüche, $unopenable nicht zu öffnen, $unfinished nicht fortsetzbar, $lost verloren"
backup_bad=$((unopenable + unfinished + lost))

# Takeovers killed at random moments: the next start finishes the takeover exactly once. The
# earlier database holds the club's own addresses; after the second start the new database must
# hold each of them once (a killed start must neither lose them nor carry them twice).
own=2000
{
  for n in $(seq 0 $((own - 1))); do
    printf "insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) values (%d, 1, 0, '', 'Eigen%d', 'Vera', 'D', '34117', 'Kassel', 'Am Anger', '%d', '', 2);\n" \
      $((1000000000 + n)) "$n" "$n"
  done
} >"$work/own.sql"
"$admin" create-db "$work/earlier.fdb" --dogs "$dogs" --addresses $((dogs / 2)) --extra "$work/own.sql" >/dev/null
"$admin" create-db "$work/delivered.fdb" --dogs "$dogs" --addresses $((dogs / 2)) --seed 9 >/dev/null
own_addresses() {
  printf 'set heading off;\nselect count(*) from ADR where STAT in (2, 4, 5, 6);\n' \
    | isql-fb -user SYSDBA -password x -q "$1" 2>/dev/null | awk 'NF { print $1; exit }'
}
lay_out_takeover() {
  rm -f "$work/data/"*.FDB
  cp "$work/earlier.fdb" "$work/data/VELTO.FDB"
  cp "$work/delivered.fdb" "$work/data/VELTOU.FDB"
}
# Starts Velto and waits (at most LIMIT seconds) until the takeover's files are gone: the start
# is then past its renames and stays in its main window, so it is stopped. Fails on the limit.
start_until_taken_over() {
  local limit="$1" pid waited=0
  "$velto" >/dev/null 2>&1 &
  pid=$!
  while [ -e "$work/data/VELTOU.FDB" ] || [ -e "$work/data/VELTOOG.FDB" ]; do
    if [ "$waited" -ge $((limit * 10)) ] || ! kill -0 "$pid" 2>/dev/null; then
      kill -9 "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
lay_out_takeover
before=$(own_addresses "$work/data/VELTO.FDB")
t0=$(seconds)
if ! start_until_taken_over 300; then
  echo "FEHLER: die Übernahme ohne Abbruch ist nicht fertig geworden" >&2
  exit 1
fi
t1=$(seconds)
expected=$(own_addresses "$work/data/VELTO.FDB")
if [ "${expected:-0}" -lt "$own" ]; then
  echo "FEHLER: nach der Übernahme ohne Abbruch $expected eigene Adressen statt mindestens $own ($before vorher)" >&2
  exit 1
fi
takeover_window=$(awk -v d="$(elapsed "$t0" "$t1")" 'BEGIN { printf "%.3f", 1.2 * d }')
echo "Zeitfenster: Übernahme ${takeover_window}s, $expected eigene Adressen"
unopenable=0
unfinished=0
wrong=0
for i in $(seq 1 "$kills"); do
  lay_out_takeover
  delay=$(random_below "$takeover_window")
  "$velto" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! start_until_taken_over 120; then
    unfinished=$((unfinished + 1))
    echo "FEHLER (takeover-$i): der nächste Start hat die Übernahme nicht beendet: $(ls "$work/data")" >&2
    continue
  fi
  before_unopenable=$unopenable
  check "$work/data/VELTO.FDB" "takeover-$i"
  [ "$unopenable" -ne "$before_unopenable" ] && continue
  got=$(own_addresses "$work/data/VELTO.FDB")
  if [ "${got:-0}" != "$expected" ] || ls "$work/data/" | grep -q fehlerhaft; then
    wrong=$((wrong + 1))
    echo "FEHLER (takeover-$i): $got eigene Adressen statt $expected: $(ls "$work/data")" >&2
  fi
done
echo "Übernahme: $kills Abbrüche, $unopenable nicht zu öffnen, $unfinished nicht fortsetzbar, $wrong doppelt oder verloren"

[ "$start_bad" -eq 0 ] && [ "$upgrade_bad" -eq 0 ] && [ "$backup_bad" -eq 0 ] \
  && [ $((unopenable + unfinished + wrong)) -eq 0 ]
