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
# Every test runs once: a test waits for the events it needs, so a failure is a fault, also
# on a busy machine (scripts/test-under-load.sh shows it).
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
