#!/usr/bin/env bash
# Renders packaging/icons/velmora.svg into the PNG sizes of the hicolor theme
# (packaging/icons/hicolor/NxN/apps/org.velmora.Velmora.png). Run after a
# change of the drawing and commit the PNGs; needs rsvg-convert (librsvg2-bin).
set -euo pipefail
icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/../packaging/icons" && pwd)"
for size in 16 24 32 48 64 128 256 512; do
    mkdir -p "$icons/hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$icons/velmora.svg" \
        -o "$icons/hicolor/${size}x${size}/apps/org.velmora.Velmora.png"
done
