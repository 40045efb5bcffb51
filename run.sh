#!/usr/bin/env bash
# Installs what building and running needs, builds into build/ (quietly; the
# log is build/build.log) and starts Velmora.
#   ./run.sh            the desktop program (velmora-cli with the defaults when there is no display)
#   ./run.sh ARGS       the desktop program with ARGS (see build/velmora --help)
#   ./run.sh cli ARGS   velmora-cli ARGS in the current folder
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"

if [[ "${1:-}" == "cli" ]]; then
    shift
    exec "$here/build/velmora-cli" "$@"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running velmora-cli with the defaults in $(pwd)." >&2
    exec "$here/build/velmora-cli"
fi

exec "$here/build/velmora" "$@"
