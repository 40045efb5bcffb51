#!/usr/bin/env bash
# Checks of what `cmake --install` puts under a prefix. One check a call:
#   install_checks.sh install  PREFIX BUILD_DIR   (a fresh install first)
#   install_checks.sh layout   PREFIX SOURCE VERSION DESKTOP(ON|OFF) [PYTHON]
#                              (PYTHON: the interpreter of the Python module,
#                              when the build has one)
#   install_checks.sh desktop  PREFIX
#   install_checks.sh metainfo PREFIX
#   install_checks.sh man      PREFIX
# Exits non-zero with a message on the first fault.
set -euo pipefail

check=$1 prefix=$2
app=org.velmora.Velmora
fail() { echo "FAIL: $*" >&2; exit 1; }

# Width and height of a PNG file, from its IHDR chunk.
png_size() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

layout() {
    local source=$1 version=$2 desktop=$3 python=${4:-}
    local files=(bin/velmora-cli share/man/man1/velmora.1.gz share/man/man1/velmora-cli.1.gz
        share/doc/velmora/copyright share/doc/velmora/README.md)
    if [[ "$desktop" == ON ]]; then
        files+=(bin/velmora share/applications/$app.desktop share/metainfo/$app.metainfo.xml
            share/icons/hicolor/scalable/apps/$app.svg)
    fi
    local file
    for file in "${files[@]}"; do
        [[ -f "$prefix/$file" ]] || fail "$file is not installed"
    done
    for file in bin/velmora-cli bin/velmora; do
        [[ -f "$prefix/$file" ]] || continue
        [[ -x "$prefix/$file" ]] || fail "$file is not executable"
    done

    # The installed program runs from the prefix and says the project's version.
    local said
    said="$("$prefix/bin/velmora-cli" --version)"
    [[ "$said" == "Velmora Version $version" ]] || fail "velmora-cli --version says '$said', not Velmora Version $version"
    if [[ "$desktop" == ON ]]; then
        said="$(QT_QPA_PLATFORM=offscreen timeout 10 "$prefix/bin/velmora" --version 2>/dev/null)" || said="(no answer)"
        [[ "$said" == "velmora $version" ]] || fail "velmora --version says '$said', not velmora $version"
    fi

    # The examples of the source tree, every file of them.
    if [[ -d "$source/examples" ]]; then
        while IFS= read -r file; do
            cmp -s "$source/examples/$file" "$prefix/share/doc/velmora/examples/$file" ||
                fail "examples/$file is not installed as it is in the source tree"
        done < <(cd "$source/examples" && find . -type f -printf '%P\n')
    fi

    # The Python module, in the folder the README tells to add to PYTHONPATH
    # for a prefix of one's own: lib/python3.X/site-packages.
    if [[ -n "$python" ]]; then
        local site
        site="$("$python" -c 'import sys; print("lib/python%d.%d/site-packages" % sys.version_info[:2])')"
        compgen -G "$prefix/$site/velmora*.so" >/dev/null || fail "no Python module in $site"
        PYTHONPATH="$prefix/$site" "$python" -c 'import velmora; velmora.calculate; velmora.solve; velmora.sweep' ||
            fail "the installed Python module cannot be imported"
    fi

    [[ "$desktop" == ON ]] || return 0
    # Icons: one PNG of each size in the hicolor theme, the size it says.
    local sizes=0 png size
    for png in "$prefix"/share/icons/hicolor/*x*/apps/$app.png; do
        [[ -f "$png" ]] || continue
        size="$(basename "$(dirname "$(dirname "$png")")")"
        [[ "$(png_size "$png")" == "$size" ]] || fail "$png is $(png_size "$png") pixels, not $size"
        sizes=$((sizes + 1))
    done
    ((sizes >= 4)) || fail "only $sizes PNG sizes of the icon are installed"
    for size in 16x16 32x32 48x48 256x256; do
        [[ -f "$prefix/share/icons/hicolor/$size/apps/$app.png" ]] || fail "no $size icon"
    done

    # The menu entry names the icon and the program that are installed.
    local entry="$prefix/share/applications/$app.desktop"
    grep -qx "Icon=$app" "$entry" || fail "the desktop file does not name the icon $app"
    local program
    while read -r program; do
        [[ -x "$prefix/bin/$program" ]] || fail "the desktop file runs $program, which is not installed"
    done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    grep -qx 'Exec=velmora --study' "$entry" || fail "the desktop file has no action for the study window"
    grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$prefix/share/metainfo/$app.metainfo.xml" ||
        fail "the metainfo does not launch $app.desktop"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app.metainfo.xml" ||
        fail "the metainfo has no release $version"
}

desktop() {
    local out
    out="$(desktop-file-validate "$prefix/share/applications/$app.desktop" 2>&1)" || fail "desktop-file-validate: $out"
    [[ -z "$out" ]] || fail "desktop-file-validate: $out"
}

metainfo() {
    appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" ||
        fail "appstreamcli validate --no-net rejects the metainfo"
}

man_pages() {
    local page out warnings
    for page in velmora velmora-cli; do
        warnings="$(mktemp)"
        out="$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>"$warnings")" ||
            fail "man -l $page.1 failed: $(cat "$warnings")"
        [[ ! -s "$warnings" ]] || fail "man -l $page.1 warns: $(cat "$warnings")"
        rm -f "$warnings"
        local heading
        for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "SEE ALSO"; do
            grep -qx "$heading" <<<"$out" || fail "$page.1 has no $heading section"
        done
        grep -q "^ *$page - " <<<"$out" || fail "$page.1 does not name $page"
    done
    # Every option velmora-cli --help (and velmora-cli study --help, once
    # there is a study subcommand) lists is described in its page.
    local option page_text help
    page_text="$(MANWIDTH=200 man -l "$prefix/share/man/man1/velmora-cli.1.gz" 2>/dev/null)"
    help="$("$prefix/bin/velmora-cli" --help)"
    if "$prefix/bin/velmora-cli" study --help >/dev/null 2>&1; then
        help+=$'\n'"$("$prefix/bin/velmora-cli" study --help)"
    fi
    while read -r option; do
        grep -qe "^ *$option\b" <<<"$page_text" || fail "velmora-cli.1 does not describe $option"
    done < <(sed -n 's/^ *\(--[a-z][a-z-]*\).*/\1/p' <<<"$help")

    # The same for velmora --help, once the desktop program answers it
    # without opening its window.
    [[ -x "$prefix/bin/velmora" ]] || return 0
    if help="$(QT_QPA_PLATFORM=offscreen timeout 10 "$prefix/bin/velmora" --help 2>/dev/null)"; then
        page_text="$(MANWIDTH=200 man -l "$prefix/share/man/man1/velmora.1.gz" 2>/dev/null)"
        while read -r option; do
            grep -qe "^ *$option\b" <<<"$page_text" || fail "velmora.1 does not describe $option"
        done < <(sed -n 's/^ *\(--[a-z][a-z-]*\).*/\1/p' <<<"$help")
    fi
}

case "$check" in
    install) rm -rf "$prefix" && cmake --install "$3" --prefix "$prefix" >/dev/null ;;
    layout) layout "${@:3}" ;;
    desktop) desktop ;;
    metainfo) metainfo ;;
    man) man_pages ;;
    *) fail "unknown check $check" ;;
esac
