#!/usr/bin/env bash
# Builds the Debian package from this build folder, checks its files and dependencies, unpacks it
# into a scratch root and starts the installed program from there.
#   PackageTest.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/zorel_*.deb)

# Files: the program in /usr/bin, its libraries in the private folder, menu entry and icons.
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/zorel ./usr/lib/zorel/libTovrak.so ./usr/share/applications/zorel.desktop \
         ./usr/share/icons/hicolor/scalable/apps/zorel.svg \
         ./usr/share/icons/hicolor/16x16/apps/zorel.png \
         ./usr/share/icons/hicolor/256x256/apps/zorel.png; do
    grep -qx "$f" <<<"$files" || fail "missing $f"
done
if [ -e "$build/libmerdol.so" ]; then
    grep -qx ./usr/lib/zorel/libmerdol.so <<<"$files" || fail "missing libmerdol.so"
fi

# Dependencies: read off the binaries, and the run-time ones named.
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libjpeg62-turbo qt6-qpa-plugins \
         qt6-translations-l10n fonts-liberation; do
    grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done

# Installed into a scratch root and started from there.
root="$work/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/zorel.desktop" || fail "desktop file"
exe="$root/usr/bin/zorel"
readelf -d "$exe" | grep -q 'RUNPATH.*\$ORIGIN/../lib/zorel' || fail "run path"
[ "$("$exe" --version)" = "zorel $(dpkg-deb -f "$deb" Version)" ] || fail "--version"
set +e
"$exe" --no-such-option 2>"$work/err"
rc=$?
set -e
[ $rc -eq 2 ] || fail "unknown option exit code $rc"
grep -q -- "--no-such-option" "$work/err" || fail "unknown option message"

export HOME="$work/home" XDG_DATA_HOME="$work/home/share" XDG_CONFIG_HOME="$work/home/config"
unset ZOREL_HOME
mkdir -p "$HOME"
"$exe" --paths | grep -qx "Папка на програмата: $XDG_DATA_HOME/zorel/" ||
    fail "an installed program keeps its data under XDG_DATA_HOME: $("$exe" --paths)"
set +e
QT_QPA_PLATFORM=offscreen timeout 5 "$exe" --demo >"$work/run.log" 2>&1
rc=$?
set -e
[ $rc -eq 124 ] || { cat "$work/run.log" >&2; fail "the installed program ended with $rc"; }
[ -s "$XDG_DATA_HOME/zorel/data/tables.sqlite" ] || fail "no order tables in the data folder"
grep -q "36" "$work/run.log" || fail "demo orders not loaded: $(cat "$work/run.log")"
echo "package $(basename "$deb") ok"
