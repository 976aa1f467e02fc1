#!/usr/bin/env bash
# Makes the README's screenshots: the program on the demo orders under Xvfb with a window manager.
#   tools/screenshots.sh [build folder]      (default: build) -> docs/screenshots/*.png
# Needs xvfb, openbox, xdotool and imagemagick (apt-get install xvfb openbox xdotool imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/screenshots
mkdir -p "$out"
for tool in Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

home=$(mktemp -d)
export ZOREL_HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
pids=("$xvfb")
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$home"' EXIT
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Waits for a new active window other than the one given and prints its id.
active_other_than() {
    for _ in $(seq 50); do
        local w
        w=$(xdotool getactivewindow 2>/dev/null || true)
        if [ -n "$w" ] && [ "$w" != "$1" ]; then echo "$w"; return; fi
        sleep 0.2
    done
    echo "no new window" >&2
    exit 1
}
shot() { sleep 1; import -window "$1" "PNG24:$out/$2.png"; echo "$out/$2.png"; }

"$build/zorel" --demo >/dev/null &
pids+=($!)
main=$(active_other_than "")
xdotool windowsize "$main" 1100 680
xdotool windowmove "$main" 20 20
shot "$main" main

# The second order, opened for editing through the list's popup menu.
xdotool mousemove --window "$main" 300 200 click 1
sleep 0.3
xdotool mousemove --window "$main" 300 200 click 3
sleep 0.5
xdotool key Down Down Return
form=$(active_other_than "$main")
shot "$form" paper-form
xdotool mousemove --window "$form" 352 47 click 1 # "Отказ"
sleep 1

# The print preview of the current order.
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 347 20 click 1
preview=$(active_other_than "$main")
xdotool windowsize "$preview" 1000 820
shot "$preview" print-preview
