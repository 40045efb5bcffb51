#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing, then
# configures and builds the project into build/. Sourced by test.sh and run.sh.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

missing_packages() {
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$pkg"
        fi
    done < "$root/scripts/packages.txt"
}

install_missing() {
    local missing
    missing="$(missing_packages | tr '\n' ' ')"
    [[ -z "${missing// /}" ]] && return 0
    local sudo=""
    if [[ "$(id -u)" -ne 0 ]]; then sudo="sudo"; fi
    echo "Installing missing packages: $missing"
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}

build_project() {
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$root/build" -j"$(nproc)"
}

install_missing
build_project
