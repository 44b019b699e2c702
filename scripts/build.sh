#!/usr/bin/env bash
# Configures and builds Vexo in build/ (or build-asan/ with VEXO_SANITIZE=1). VEXO_WERROR=1
# treats compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=()
if [ "${VEXO_SANITIZE:-0}" = "1" ]; then
  dir=build-asan
  args+=(-DVEXO_SANITIZE=ON)
fi
if [ "${VEXO_WERROR:-0}" = "1" ]; then
  args+=(-DVEXO_WERROR=ON)
fi
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
