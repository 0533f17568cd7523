#!/usr/bin/env bash
# The built manual: at least 20 pages, with the screenshots, and a chapter for every task a
# club has with the program.
#   tests/package/check-manual.sh Programmbeschreibung.pdf
set -euo pipefail
pdf="$1"
failures=0
check() { if "${@:2}"; then echo "ok: $1"; else echo "FEHLER: $1" >&2; failures=$((failures + 1)); fi; }
pages="$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
check "mindestens 20 Seiten ($pages)" test "$pages" -ge 20
pictures="$(pdfimages -list "$pdf" | tail -n +3 | wc -l)"
check "Bildschirmfotos ($pictures)" test "$pictures" -ge 15
text="$(pdftotext -layout "$pdf" -)"
for chapter in "Installation und erster Start" "Das Hauptfenster" "Adressen und Hunde" \
  "Eine Prüfung von der Veranstaltung bis zum Export" "Eine Zuchtschau vom Portal-Import bis zum Export" \
  "Unterlagen und die eigenen Word-Vorlagen" "Die jährliche Übernahme" "Datensicherung und Rücksicherung" \
  "Mehrere PCs auf einer Datenbank" "Die Live-Ergebnisse im Vereinsnetz" "Datenschutz" "velto-admin: alle Aufgaben ohne Fenster"; do
  check "Kapitel $chapter" grep -qF "$chapter" <<<"$text"
done
# Every command velto-admin names in its help has its place in the manual.
for command in create-db upgrade transfer backup restore export install fill-template document import-portal serve privacy; do
  check "velto-admin $command" grep -qF "$command" <<<"$text"
done
[ "$failures" -eq 0 ] || { echo "$failures Prüfungen fehlgeschlagen" >&2; exit 1; }
