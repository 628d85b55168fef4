#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (optionally with a file to open).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zephkora
exec "$here/build/zephkora" "$@"
