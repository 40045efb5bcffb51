#!/usr/bin/env bash
# Makes the Debian package of a build tree with cpack, unpacks it into a
# scratch root with dpkg -x, runs the unpacked velmora-cli with the default
# conditions and compares its report with the golden one. Also checks that
# every shared library the unpacked programs link comes from a package the
# .deb depends on, and that its Python module (when it has one) writes the
# same report.
#   deb_test.sh BUILD_DIR GOLDEN_REPORT SCRATCH_DIR [PYTHON]
# PYTHON is the interpreter the module is built for; without it the build has
# no module and the package must hold none.
set -euo pipefail

build=$1 golden=$2 scratch=$3 python=${4:-}
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/run"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$scratch"/package/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
dpkg -x "$deb" "$scratch/root"

# Dependencies: the package of each library a program needs must be among
# those the .deb depends on.
depends="$(dpkg-deb -f "$deb" Depends)"
libraries="$(ldconfig -p)"
declare -A depended=() wanted=()
while read -r package; do depended["$package"]=1; done < \
    <(tr ',|' '\n\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | grep -v '^$')
for program in "$scratch"/root/usr/bin/* "$scratch"/root/usr/lib/python3/dist-packages/*.so; do
    [[ -f "$program" ]] || continue
    while read -r library; do
        path="$(awk -v lib="$library" '$1 == lib && /x86-64/ { print $NF; exit }' <<<"$libraries")"
        [[ -n "$path" ]] || fail "$library, needed by $(basename "$program"), is not on this system"
        owner="$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null)" ||
            fail "no package owns $path"
        wanted["${owner%%:*}"]=1
    done < <(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
done
for package in "${!wanted[@]}"; do
    [[ -n "${depended[$package]:-}" ]] || fail "the .deb does not depend on $package (Depends: $depends)"
done
if [[ -x "$scratch/root/usr/bin/velmora" ]]; then
    [[ -n "${depended[qt6-qpa-plugins]:-}" ]] || fail "the .deb does not depend on the Qt platform plugins"
fi

# The unpacked program writes the golden default report.
(cd "$scratch/run" && LC_ALL=C "$scratch/root/usr/bin/velmora-cli" >summary.txt) ||
    fail "the unpacked velmora-cli failed"
cmp "$scratch/run/result.txt" "$golden" || fail "the unpacked velmora-cli's report differs from $golden"

# The unpacked Python module, where Debian's python3 finds it below /usr,
# writes the same report.
modules=("$scratch"/root/usr/lib/python3/dist-packages/velmora*.so)
strays=("$scratch"/root/usr/lib/python3.*)
[[ ! -e "${strays[0]}" ]] || fail "the package installs below a versioned folder: ${strays[*]}"
if [[ -n "$python" ]]; then
    [[ -f "${modules[0]}" ]] || fail "no Python module in /usr/lib/python3/dist-packages"
    (cd "$scratch/run" && LC_ALL=C PYTHONPATH="$(dirname "${modules[0]}")" "$python" -c \
        'import velmora; velmora.calculate(40.0, 1.0, 5.0, 40.0, 50.0, unit="mm", report="python.txt")') ||
        fail "the unpacked Python module cannot be imported or run"
    cmp "$scratch/run/python.txt" "$golden" || fail "the unpacked Python module's report differs from $golden"
else
    [[ ! -f "${modules[0]}" ]] || fail "the package holds a Python module the build has none of"
fi
echo "$(basename "$deb"): Depends: $depends"
