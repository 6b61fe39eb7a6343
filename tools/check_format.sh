#!/usr/bin/env bash
# The layout check: every C++ file of ours is as clang-format (the root .clang-format) lays
# it out. Prints the files that are not; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp' 2>/dev/null || find src tests bench tools fuzz -name '*.h' -o -name '*.cpp')
bad=0
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "not formatted: $file"
        bad=$((bad + 1))
    fi
done
if [ "$bad" -gt 0 ]; then
    echo "layout check: $bad file(s) differ from clang-format's layout"
    exit 1
fi
echo "layout check: ${#files[@]} files as clang-format lays them out"
