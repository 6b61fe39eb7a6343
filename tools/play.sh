#!/usr/bin/env bash
# Installs the dependencies, builds the game in build/ and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target quillmarrow
exec ./build/quillmarrow "$@"
