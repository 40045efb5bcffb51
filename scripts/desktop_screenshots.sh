#!/bin/sh
# Screenshots of the calculator's main window and of the result viewer (the
# report of the default run) under Xvfb with openbox, on a 1366 x 768
# screen, into docs/images/calculator.png and docs/images/viewer.png.
#
# Usage: scripts/desktop_screenshots.sh [OUTPUT_FOLDER]   (default docs/images)
# Needs a build with the desktop (build/desktop_wm_probe) and Debian's xvfb
# and openbox.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$here/build}
out=${1:-$here/docs/images}
probe=$build/desktop_wm_probe

for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "desktop_screenshots: $tool is missing (Debian: xvfb, openbox)" >&2; exit 2; }
done
[ -x "$probe" ] || { echo "desktop_screenshots: $probe is missing; build first (cmake --build build)" >&2; exit 2; }

mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "desktop_screenshots: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY
HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

# Named velmora, so that the titles are the program's.
cp "$probe" "$work/velmora"
HOME=$work XDG_CONFIG_HOME=$work/.config QT_QPA_PLATFORM=xcb "$work/velmora" --screenshots "$out" >"$work/probe.log" 2>&1 || { cat "$work/probe.log" >&2; exit 1; }
for image in calculator viewer; do
    [ -s "$out/$image.png" ] || { echo "desktop_screenshots: $out/$image.png was not made" >&2; exit 1; }
    echo "$out/$image.png"
done
