#!/bin/sh
# Shows the calculator's windows under Xvfb with a window manager and checks
# with xprop what the window manager was asked for and what it allows:
#   - the completion dialog and the message box: a modal dialog that asks
#     (_MOTIF_WM_HINTS) for a close box and neither minimise nor maximise,
#     kept above the main window (WM_TRANSIENT_FOR); the window manager's
#     answer (_NET_WM_ALLOWED_ACTIONS) has a close box and no maximise;
#   - what a request to minimise the dialog does. Xfwm4 follows the hints:
#     the dialog offers no minimise, the request is refused and both windows
#     stay on screen. Openbox keeps minimise on every dialog whatever the
#     hints say; there, minimising the dialog minimises the main window with
#     it, and restoring the main window brings the dialog back;
#   - every window's icon name, which task bars show, is the program's title
#     (from the file name velmora: "velmora"), while the main window's caption
#     stays "Velmora Analysis".
# Screenshots of the whole screen at each step go to the output folder.
#
# Usage: scripts/desktop_wm_check.sh [OUTPUT_FOLDER]   (default build/wm-check)
# Runs once under each of openbox and xfwm4 that is installed, into
# OUTPUT_FOLDER/openbox and OUTPUT_FOLDER/xfwm4; X_SESSION_WM=openbox or
# xfwm4 runs one of them into OUTPUT_FOLDER itself. Needs a build with the
# desktop (build/desktop_wm_probe) and Debian's xvfb, x11-utils, openbox or
# xfwm4 (with dbus-daemon). Exits 2, checking nothing, when no window manager
# could be run for want of a tool.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$here/build}
out=${1:-$build/wm-check}
probe=$build/desktop_wm_probe

if [ -z "${X_SESSION_WM:-}" ]; then
    ran=0 status=0
    for wm in openbox xfwm4; do
        command -v "$wm" >/dev/null 2>&1 || { echo "== $wm is not installed: skipped"; continue; }
        echo "==== $wm"
        rc=0
        X_SESSION_WM=$wm sh "$0" "$out/$wm" || rc=$?
        case $rc in
        0) ran=$((ran + 1)) ;;
        2) echo "== $wm: skipped" ;;
        *) ran=$((ran + 1)) status=1 ;;
        esac
    done
    [ "$ran" -gt 0 ] || { echo "desktop_wm_check: no window manager could be run" >&2; exit 2; }
    exit $status
fi
wm=$X_SESSION_WM

x_session_packages="xvfb, x11-utils, openbox or xfwm4 and dbus-daemon"
. "$here/scripts/x_session.sh"
x_session_start desktop_wm_check 1024x768 "$probe" Xvfb "$wm" xprop
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.xprop "$out"/*.id

# The program's title comes from its file name: run the probe as "velmora".
cp "$probe" "$work/velmora"
HOME=$work XDG_CONFIG_HOME=$work/.config QT_QPA_PLATFORM=xcb "$work/velmora" "$out" >"$work/probe.log" 2>&1 || { cat "$work/probe.log" >&2; exit 1; }

status=0
check() {  # check DESCRIPTION COMMAND...
    description=$1
    shift
    if "$@"; then echo "ok    $description"; else echo "FAIL  $description"; status=1; fi
}
has() { grep -q -- "$2" "$out/$1.xprop"; }
lacks() { ! grep -q -- "$2" "$out/$1.xprop"; }
property() { grep "^$2" "$out/$1.xprop" | head -1; }
motif_without_min_max() {
    hints=$(grep '^_MOTIF_WM_HINTS' "$out/$1.xprop" | sed 's/.*= //')
    [ -n "$hints" ] || return 1
    functions=$(echo "$hints" | cut -d, -f2)
    decorations=$(echo "$hints" | cut -d, -f3)
    [ $((functions & 0x18)) -eq 0 ] && [ $((decorations & 0x60)) -eq 0 ] && [ $((functions & 0x20)) -ne 0 ]
}
iconic() { grep -A1 '^WM_STATE' "$out/$1.xprop" | grep -q 'window state: Iconic'; }
normal() { grep -A1 '^WM_STATE' "$out/$1.xprop" | grep -q 'window state: Normal'; }

main_id=$(printf '0x%x' "$(cat "$out/main.id")")
for stage in main completion message; do
    echo "== $stage"
    property "$stage" "_NET_WM_NAME"
    property "$stage" "_NET_WM_ICON_NAME"
    property "$stage" "_NET_WM_ALLOWED_ACTIONS"
    property "$stage" "WM_TRANSIENT_FOR"
    check "$stage: the icon name (task bar) is the title" has "$stage" '_NET_WM_ICON_NAME(UTF8_STRING) = "velmora"'
done
check "main: the caption stays Velmora Analysis" has main '_NET_WM_NAME(UTF8_STRING) = "Velmora Analysis"'
check "main: minimise and maximise allowed" has main '_NET_WM_ACTION_MINIMIZE'
for stage in completion message; do
    property "$stage" "_NET_WM_WINDOW_TYPE"
    property "$stage" "_NET_WM_STATE"
    check "$stage: modal" has "$stage" '_NET_WM_STATE_MODAL'
    property "$stage" "_MOTIF_WM_HINTS"
    # Motif hints: flags 0x3 (functions and decorations given); functions
    # without minimise (0x8) and maximise (0x10); decorations without
    # minimise (0x20) and maximise (0x40).
    check "$stage: asks for no minimise or maximise" motif_without_min_max "$stage"
    check "$stage: no maximise allowed" lacks "$stage" '_NET_WM_ACTION_MAXIMIZE'
    check "$stage: a close box" has "$stage" '_NET_WM_ACTION_CLOSE'
    check "$stage: above the main window" has "$stage" "WM_TRANSIENT_FOR(WINDOW): window id # $main_id"
done
echo "== minimising the completion dialog"
both_iconic() { iconic minimised-dialog && iconic minimised-main; }
both_normal() { normal "$1-dialog" && normal "$1-main"; }
case $wm in
openbox)
    check "completion: openbox keeps minimise" has completion '_NET_WM_ACTION_MINIMIZE'
    check "minimising the dialog minimises the main window with it" both_iconic
    check "restoring the main window brings the dialog back" both_normal restored
    ;;
xfwm4)
    for stage in completion message; do
        check "$stage: no minimise allowed" lacks "$stage" '_NET_WM_ACTION_MINIMIZE'
    done
    check "minimising the dialog is refused: both windows stay on screen" both_normal minimised
    ;;
esac
echo "screenshots: $out/main.png $out/completion.png $out/minimised.png $out/restored.png $out/message.png"
exit $status
