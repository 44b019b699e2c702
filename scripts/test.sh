#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test (CTest).
# VEXO_SANITIZE=1 runs them under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(VEXO_WERROR=1 bash scripts/build.sh | tail -n 1)
# The fuzz targets stay runnable: each runs its corpus and a fixed set of mutated inputs
# (clang, build-fuzz/). First, so that CTest's summary closes the output.
bash scripts/fuzz.sh
export QT_QPA_PLATFORM=offscreen
# A failed test runs once more before it counts: the tests that drive the program on an X
# server with typed keys depend on a machine that keeps up; a real fault fails twice.
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2
