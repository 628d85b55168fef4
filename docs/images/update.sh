#!/usr/bin/env bash
# Draws the README's pictures again with the program as it is now, from the sample activity
# docs/examples/capitals.zkf, and writes them here (docs/images/). Commit them when they changed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target test_ui
ZK_GUIDE_PICTURES="$root/docs/images" QT_QPA_PLATFORM=offscreen \
  ./build/test_ui --gtest_filter='GuidePictures.*:GuidePoll.*'
