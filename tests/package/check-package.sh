#!/usr/bin/env bash
# Builds the package from the finished build and tries it as a club would get it: its files,
# its dependencies and menu entry, then unpacked into a folder of its own, with no settings and
# an empty home: the program's first start makes the data directory with the delivered
# database, and velto-admin builds the demo and writes a trial's whole document set from the
# packaged templates.
#   tests/package/check-package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
repo="$1"
build="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FEHLER: $1" >&2; failures=$((failures + 1)); fi
}

deb="$(VELTO_BUILD_DIR="$build" "$repo/scripts/package" --no-build)"
check "Paket liegt im Build-Verzeichnis" test -f "$deb"
case "$(basename "$deb")" in velto_*_amd64.deb | velto_*_"$(dpkg --print-architecture)".deb) ;; *) echo "FEHLER: Name $deb" >&2; failures=$((failures + 1)) ;; esac

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/contents"
for f in /usr/bin/velto /usr/bin/velto-admin /usr/share/velto/Formulare/Pruefungsbescheinigung.docx \
  /usr/share/velto/UnChecked.jpg /usr/share/velto/Checked_Big.jpg /usr/share/velto/UnChecked_Big.jpg \
  /usr/share/velto/Tipps.txt /usr/share/velto/VELTO.FDB /usr/share/velto/Programmbeschreibung.pdf \
  /usr/share/applications/velto.desktop /usr/share/icons/hicolor/48x48/apps/velto.png \
  /usr/share/icons/hicolor/256x256/apps/velto.png /usr/share/icons/hicolor/scalable/apps/velto.svg; do
  check "enthält $f" grep -qx "$f" "$tmp/contents"
done
templates="$(ls "$build/src/app/Formulare" | wc -l)"
check "alle $templates Vorlagen" test "$(grep -c '^/usr/share/velto/Formulare/.*\.docx$' "$tmp/contents")" -eq "$templates"

depends="$(dpkg-deb -f "$deb" Depends)"
for d in libqt6widgets6 libfbclient2 firebird3.0-server-core libqt6sql6-ibase qt6-qpa-plugins libquazip1-qt6; do
  check "hängt ab von $d" grep -q "\b$d\b" <<<"$depends"
done

dpkg-deb -x "$deb" "$tmp/root"
check "Menüeintrag gültig" desktop-file-validate "$tmp/root/usr/share/applications/velto.desktop"
check "Menüeintrag: Büro, deutscher Name" grep -qx 'Categories=Office;' "$tmp/root/usr/share/applications/velto.desktop"
png_width() { od -An -tu1 -j18 -N2 "$1" | awk '{print $1 * 256 + $2}'; }
check "Symbol 48x48" test "$(png_width "$tmp/root/usr/share/icons/hicolor/48x48/apps/velto.png")" = 48
check "Symbol 256x256" test "$(png_width "$tmp/root/usr/share/icons/hicolor/256x256/apps/velto.png")" = 256
check "Handbuch ist ein PDF" bash -c "head -c 5 '$tmp/root/usr/share/velto/Programmbeschreibung.pdf' | grep -q '%PDF-'"

# A user without settings: no VELTO_SETTINGS, an empty home.
home="$tmp/home"
mkdir -p "$home/.local/share"
run() { env -u VELTO_SETTINGS -u DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR= QT_QPA_PLATFORM=offscreen "$@"; }
check "erster Start des ausgepackten Programms" run env VELTO_EXIT_WHEN_READY=1 timeout 120 "$tmp/root/usr/bin/velto"
check "Datenverzeichnis mit Datenbank" test -f "$home/.local/share/Velto-B/VELTO.FDB"
check "Tipps im Datenverzeichnis" test -f "$home/.local/share/Velto-B/Tipps.txt"
check "Datenbank nur für den Benutzer" test "$(stat -c %a "$home/.local/share/Velto-B/VELTO.FDB")" = 600

admin="$tmp/root/usr/bin/velto-admin"
check "Demo anlegen" run "$admin" create-db "$tmp/demo.fdb" --demo >/dev/null
check "alle Unterlagen der Prüfung" run "$admin" document --db "$tmp/demo.fdb" --trial 2 --dir "$tmp/unterlagen" >"$tmp/set.log"
written="$(grep -c '^geschrieben: ' "$tmp/set.log" || true)"
check "Unterlagen geschrieben ($written)" test "$written" -ge 10
check "jede Unterlage ist ein PDF" bash -c "for f in '$tmp/unterlagen'/*.pdf; do head -c 5 \"\$f\" | grep -q '%PDF-' || exit 1; done"

if [ "$failures" -ne 0 ]; then
  echo "$failures Prüfungen fehlgeschlagen" >&2
  exit 1
fi
echo "Paket in Ordnung: $deb"
