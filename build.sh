#!/usr/bin/env bash
# Builds ZOREL on Debian 12, installing missing packages first.
#   ./build.sh run    build and start the program, its data in $XDG_DATA_HOME/zorel (unless
#                     ZOREL_HOME is set); further arguments go to the program
#   ./build.sh test   check the formatting, build with warnings as errors and run every test,
#                     then run every test again in an AddressSanitizer + UBSan build (build-asan/)
#   ./build.sh package  build the Debian package build/zorel_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages of the build, the tests and the package check (file and lintian for the .deb,
# appstream for its metainfo, zlib1g-dev for libxlsxwriter's link line).
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
          libgl-dev libsqlite3-dev libjpeg-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation fonts-dejavu-core poppler-utils sqlite3 clang-format dpkg-dev
          desktop-file-utils qt6-translations-l10n libxlsxwriter-dev zlib1g-dev python3 pxlib-dev
          file lintian appstream postgresql libpq-dev libxml2-dev libxml2-utils aqbanking-tools)
tools/install_packages.sh "${packages[@]}"

# Worktrees of one repository share the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
jobs="$(nproc)"

# The C++ files of the repository (tracked by git when it is a checkout) as .clang-format has them.
check_format() {
    local files
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files '*.cpp' '*.h')
    else
        mapfile -t files < <(find app bench components libs platform tests tools \
                                  -name '*.cpp' -o -name '*.h')
    fi
    if ! clang-format --dry-run --Werror "${files[@]}"; then
        echo "Formatting differs from .clang-format: run clang-format -i on the files above." >&2
        exit 1
    fi
}

build() { # folder, cmake options...
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja -DZOREL_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_tests() { # folder
    (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300)
}

case "${1:-run}" in
run)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    # The orders live where an installed program keeps them, never in build/.
    export ZOREL_HOME="${ZOREL_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/zorel}"
    mkdir -p "$ZOREL_HOME"
    shift || true
    exec build/zorel "$@"
    ;;
package)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    (cd build && cpack -G DEB)
    ;;
test)
    check_format
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    run_tests build
    echo "== the tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer"
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DZOREL_SANITIZE=ON -DZOREL_BENCHMARKS=OFF
    # The sanitizers' options and suppressions are compiled into the test programs.
    run_tests build-asan
    ;;
*)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
