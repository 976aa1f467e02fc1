#!/usr/bin/env bash
# Builds the Debian package from this build folder, checks its files and dependencies, unpacks it
# into a scratch root and starts the installed program from there.
#   PackageTest.sh <build folder> [compiler id]
set -euo pipefail
build=$1
compiler=${2:-GNU}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/zorel_*.deb)

# Debian's own checks: lintian finds no error and no warning, nor a missing hardening flag.
lintian --pedantic -I --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian"; }
# clang fortifies fewer calls than gcc: a library may then have none that lintian can see.
tolerated='^$' nofortify=()
[ "$compiler" = Clang ] && tolerated='hardening-no-fortify-functions' nofortify=(--nofortify)
if grep -E "^[EWI]: .*hardening-" "$work/lintian.log" | grep -vE "$tolerated"; then
    fail "hardening"
fi
# hardening-check (devscripts), where installed: Debian 12's own start files carry no
# control-flow protection notes, so no program linked on it can show them.
if command -v hardening-check >/dev/null; then
    dpkg -x "$deb" "$work/hardening"
    hardening-check -q --nocfprotection "${nofortify[@]}" "$work/hardening/usr/bin/zorel" \
        "$work"/hardening/usr/lib/*/zorel/*.so || fail "hardening-check"
fi

# Files: the program in /usr/bin, its libraries in the private folder, menu entry and icons,
# the manual page, the AppStream metadata, the copyright file and the changelog.
libdir=./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zorel
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/zorel $libdir/libTovrak.so ./usr/share/applications/zorel.desktop \
         ./usr/share/man/man1/zorel.1.gz ./usr/share/metainfo/bg.zorel.Zorel.metainfo.xml \
         ./usr/share/doc/zorel/copyright ./usr/share/doc/zorel/changelog.Debian.gz \
         ./usr/share/doc/zorel/help/index.html ./usr/share/doc/zorel/help/keys.html \
         ./usr/share/icons/hicolor/scalable/apps/zorel.svg \
         ./usr/share/icons/hicolor/16x16/apps/zorel.png \
         ./usr/share/icons/hicolor/256x256/apps/zorel.png; do
    grep -qx "$f" <<<"$files" || fail "missing $f"
done
if [ -e "$build/libmerdol.so" ]; then
    grep -qx $libdir/libmerdol.so <<<"$files" || fail "missing libmerdol.so"
fi

# Dependencies: read off the binaries, and the run-time ones named; xdg-utils opens the reports.
dpkg-deb -f "$deb" Recommends | grep -q xdg-utils || fail "Recommends lacks xdg-utils"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libjpeg62-turbo qt6-qpa-plugins \
         qt6-translations-l10n fonts-liberation; do
    grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done

# Installed into a scratch root and started from there.
root="$work/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/zorel.desktop" || fail "desktop file"
appstreamcli validate --no-net "$root/usr/share/metainfo/bg.zorel.Zorel.metainfo.xml" ||
    fail "AppStream metadata"
zcat "$root/usr/share/man/man1/zorel.1.gz" | grep -qF '\-\-version' || fail "manual page"
exe="$root/usr/bin/zorel"
readelf -d "$exe" | grep -q "RUNPATH.*\$ORIGIN/..${libdir#./usr}" || fail "run path"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$exe" --version)" = "zorel ${version%-*}" ] || fail "--version"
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
