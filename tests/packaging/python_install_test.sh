#!/usr/bin/env bash
# The Python module where python3 looks, installed as the README says:
#   user:   cmake --install BUILD --prefix ~/.local (a scratch HOME), then
#           plain /usr/bin/python3 with no PYTHONPATH imports it;
#   prefix: cmake --install BUILD --prefix PREFIX, then /usr/bin/python3
#           with PYTHONPATH=PREFIX/lib/python3.X/site-packages, the folder
#           README names (3.X is the version of /usr/bin/python3);
# and each writes the golden default report. A python3 of another
# installation first on PATH (a scratch one that fails) changes nothing.
#   python_install_test.sh BUILD_DIR GOLDEN_REPORT SCRATCH_DIR
set -euo pipefail
build=$1 golden=$2 scratch=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$scratch"
mkdir -p "$scratch/home" "$scratch/bin" "$scratch/run"
printf '#!/bin/sh\necho "not Debian python3" >&2; exit 3\n' >"$scratch/bin/python3"
chmod +x "$scratch/bin/python3"
export PATH="$scratch/bin:$PATH"
unset PYTHONPATH PYTHONHOME PYTHONUSERBASE

calculate='import velmora; velmora.calculate(40.0, 1.0, 5.0, 40.0, 50.0, unit="mm", report="python.txt"); print(velmora.__file__)'
minor="$(/usr/bin/python3 -c 'import sys; print(sys.version_info[1])')"

# label | install prefix | PYTHONPATH ("" for none) | folder the module must be in
cases=(
    "user|$scratch/home/.local||$scratch/home/.local/lib/python3.$minor/site-packages"
    "prefix|$scratch/prefix|$scratch/prefix/lib/python3.$minor/site-packages|$scratch/prefix/lib/python3.$minor/site-packages"
)
for c in "${cases[@]}"; do
    IFS='|' read -r label prefix path folder <<<"$c"
    HOME="$scratch/home" cmake --install "$build" --prefix "$prefix" >"$scratch/$label.log" 2>&1 ||
        { cat "$scratch/$label.log" >&2; fail "$label: cmake --install failed"; }
    compgen -G "$folder/velmora*.so" >/dev/null || fail "$label: no module in $folder: $(grep 'Python module' "$scratch/$label.log")"
    rm -f "$scratch/run/python.txt"
    where="$(cd "$scratch/run" && env HOME="$scratch/home" LC_ALL=C ${path:+PYTHONPATH="$path"} /usr/bin/python3 -c "$calculate")" ||
        fail "$label: /usr/bin/python3 ${path:+with PYTHONPATH=$path }cannot import or run the installed module"
    [[ "$where" == "$folder"/* ]] || fail "$label: python3 imported $where, not the module in $folder"
    cmp -s "$scratch/run/python.txt" "$golden" || fail "$label: the installed module's report differs from $golden"
    echo "$label: $where"
done
