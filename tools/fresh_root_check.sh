#!/usr/bin/env bash
# Proves that the README's two commands set everything up on a fresh Debian 12: makes a clean
# bookworm root with debootstrap, copies a clone of this tree in and, inside chroot,
#   1. runs ./build.sh as an ordinary user without sudo (it must name the packages and stop),
#   2. runs ./build.sh test as root (installs what is missing, builds, runs every test),
#   3. starts ./build.sh run for a few seconds on the offscreen platform.
# Needs root, debootstrap and the Debian mirror; takes a few minutes.
#   tools/fresh_root_check.sh [work folder]     (default: a new folder under /var/tmp)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"

[ "$(id -u)" -eq 0 ] || { echo "fresh_root_check: run as root (debootstrap and chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "fresh_root_check: apt-get install debootstrap" >&2; exit 2; }

work="${1:-$(mktemp -d /var/tmp/zorel-fresh.XXXXXX)}"
root="$work/root"
mkdir -p "$root"
mounted=()
cleanup() {
    local m
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        m="${mounted[i]}"
        umount -l "$m" 2>/dev/null || true
    done
}
trap cleanup EXIT
mountin() { # type-or-bind source target
    mkdir -p "$3"
    if [ "$1" = bind ]; then mount --bind "$2" "$3"; else mount -t "$1" "$2" "$3"; fi
    mounted+=("$3")
}

start=$(date +%s)
log="$work/fresh.log"
echo "== debootstrap bookworm into $root (log: $log)"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$log" 2>&1 ||
    { tail -20 "$log"; echo "FAIL: debootstrap"; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
mountin proc proc "$root/proc"
mountin sysfs sys "$root/sys"
mountin bind /dev "$root/dev"
mountin devpts devpts "$root/dev/pts"
mountin tmpfs tmpfs "$root/dev/shm"
base_disk=$(du -sm "$root" --exclude=proc --exclude=sys --exclude=dev | cut -f1)

echo "== a clone of $(git -C "$src" rev-parse --short HEAD) into /src/zorel"
rm -rf "$root/src/zorel"
mkdir -p "$root/src"
git clone -q --no-hardlinks "$src" "$root/src/zorel"
chroot "$root" useradd -m clerk
chroot "$root" chown -R clerk: /src/zorel

inroot() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
result=0
echo "== ./build.sh as an ordinary user without sudo"
set +e
inroot su clerk -c "cd /src/zorel && HOME=/home/clerk ./build.sh run" >"$work/user.log" 2>&1
rc=$?
set -e
if [ $rc -ne 0 ] && grep -q "apt-get install" "$work/user.log"; then
    echo "ok (exit $rc): $(grep "apt-get install" "$work/user.log")"
else
    cat "$work/user.log"
    echo "FAIL: without root and sudo, ./build.sh exited $rc without naming what to install"
    result=1
fi

echo "== ./build.sh test as root (log: $work/test.log)"
set +e
inroot HOME=/root bash -c "cd /src/zorel && ./build.sh test" >"$work/test.log" 2>&1
rc=$?
set -e
tail -4 "$work/test.log"
if [ $rc -ne 0 ]; then
    grep -E "FAIL|Error|error:|\*\*\*Failed|Not Run" "$work/test.log" | head -40
    echo "FAIL: ./build.sh test exited $rc"
    result=1
fi

echo "== ./build.sh run for 15 s"
set +e
inroot HOME=/root QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp \
    bash -c "cd /src/zorel && timeout 15 ./build.sh run" >"$work/run.log" 2>&1
rc=$?
set -e
if [ $rc -eq 124 ]; then
    echo "ok: the program was still running after 15 s"
else
    tail -20 "$work/run.log"
    echo "FAIL: ./build.sh run ended with $rc"
    result=1
fi

end=$(date +%s)
disk=$(du -sm "$root" --exclude=proc --exclude=sys --exclude=dev | cut -f1)
echo "== $(( (end - start) / 60 )) min $(( (end - start) % 60 )) s; disk: ${base_disk} MB after" \
     "debootstrap, ${disk} MB at the end (work folder $work)"
[ $result -eq 0 ] && echo "fresh root check passed" || echo "fresh root check FAILED"
exit $result
