#!/usr/bin/env bash
# Builds ZOREL on Debian 12, installing missing packages first.
#   ./build.sh run    build and start the program
#   ./build.sh test   build and run every test
#   ./build.sh package  build the Debian package build/zorel_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
          libgl-dev libsqlite3-dev libjpeg-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation fonts-dejavu-core poppler-utils sqlite3 dpkg-dev
          desktop-file-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# Worktrees of one repository share the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

case "${1:-run}" in
run)
    exec build/zorel
    ;;
package)
    cd build
    cpack -G DEB
    ;;
test)
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300
    ;;
*)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
