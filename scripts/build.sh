#!/usr/bin/env bash
# Configures and builds Vexo in build/ (or build-asan/ with VEXO_SANITIZE=1).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=()
if [ "${VEXO_SANITIZE:-0}" = "1" ]; then
  dir=build-asan
  args+=(-DVEXO_SANITIZE=ON)
fi
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
