# Sourced by the desktop scripts: a private X server (Xvfb) with a window
# manager for the probe program of a desktop build. The window manager is
# $X_SESSION_WM: openbox (the default) or xfwm4.
#   x_session_start NAME SCREEN PROBE TOOL...
# NAME prefixes the messages, SCREEN is WIDTHxHEIGHT, PROBE the probe program
# and TOOL... the commands the script needs (with their Debian packages in
# $x_session_packages). Exits 2 when a tool or the probe is missing. Sets
# $work (a scratch folder, removed on exit) and exports DISPLAY; Xvfb and
# the window manager are stopped on exit.

x_session_cleanup() {
    [ -n "${x_session_wm_pid:-}" ] && kill "$x_session_wm_pid" 2>/dev/null || true
    [ -n "${x_session_bus_pid:-}" ] && kill "$x_session_bus_pid" 2>/dev/null || true
    [ -n "${x_session_xvfb_pid:-}" ] && kill "$x_session_xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}

x_session_start() {
    x_session_name=$1 x_session_screen=$2 x_session_probe=$3
    shift 3
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 ||
            { echo "$x_session_name: $tool is missing (Debian: $x_session_packages)" >&2; exit 2; }
    done
    [ -x "$x_session_probe" ] ||
        { echo "$x_session_name: $x_session_probe is missing; build first (cmake --build build)" >&2; exit 2; }

    work=$(mktemp -d)
    x_session_xvfb_pid=
    x_session_wm_pid=
    x_session_bus_pid=
    trap x_session_cleanup EXIT INT TERM

    # A display number that is free: Xvfb picks it and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 "${x_session_screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    x_session_xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "$x_session_name: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    case ${X_SESSION_WM:-openbox} in
    openbox) HOME=$work openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
    xfwm4)
        # xfwm4 reads its settings over a session bus: a private one.
        dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid" 2>/dev/null ||
            { echo "$x_session_name: dbus-daemon did not start (Debian: dbus)" >&2; exit 2; }
        x_session_bus_pid=$(cat "$work/bus.pid")
        DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
        export DBUS_SESSION_BUS_ADDRESS
        HOME=$work xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 &
        ;;
    *) echo "$x_session_name: unknown window manager $X_SESSION_WM (openbox or xfwm4)" >&2; exit 2 ;;
    esac
    x_session_wm_pid=$!
    # Wait until the window manager manages the screen (with xprop, else a
    # second).
    if command -v xprop >/dev/null 2>&1; then
        for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
    else
        sleep 1
    fi
}
