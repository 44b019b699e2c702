#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test (CTest).
# VEXO_SANITIZE=1 runs them under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(VEXO_WERROR=1 bash scripts/build.sh | tail -n 1)
export QT_QPA_PLATFORM=offscreen
# A failed test runs once more before it counts: the tests that drive the program on an X
# server with typed keys depend on a machine that keeps up; a real fault fails twice.
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2
# The fuzz targets stay runnable: each runs a few seconds on its corpus (clang, build-fuzz/).
bash scripts/fuzz.sh
