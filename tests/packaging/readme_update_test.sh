#!/usr/bin/env bash
# scripts/readme_check.py --update on a copy of a file with stale outputs:
# the copy becomes the one made by hand (outputs that still match kept,
# "..." kept with the lines around it, exit statuses shown), and then passes
# the check as it is.
#   readme_update_test.sh PYTHON CHECKER BUILD_DIR STALE.md UPDATED.md SCRATCH_DIR
set -euo pipefail
python=$1 checker=$2 build=$3 stale=$4 want=$5 scratch=$6
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$stale" "$scratch/doc.md"
"$python" "$checker" --bin "$build" --update "$scratch/doc.md"
diff -u "$want" "$scratch/doc.md" || { echo "FAIL: --update wrote the differences above" >&2; exit 1; }
"$python" "$checker" --bin "$build" "$scratch/doc.md"
