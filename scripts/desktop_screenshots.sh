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

x_session_packages="xvfb, openbox"
. "$here/scripts/x_session.sh"
x_session_start desktop_screenshots 1366x768 "$probe" Xvfb openbox
mkdir -p "$out"

# Named velmora, so that the titles are the program's.
cp "$probe" "$work/velmora"
HOME=$work XDG_CONFIG_HOME=$work/.config QT_QPA_PLATFORM=xcb "$work/velmora" --screenshots "$out" >"$work/probe.log" 2>&1 || { cat "$work/probe.log" >&2; exit 1; }
for image in calculator viewer; do
    [ -s "$out/$image.png" ] || { echo "desktop_screenshots: $out/$image.png was not made" >&2; exit 1; }
    echo "$out/$image.png"
done
