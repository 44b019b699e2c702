#!/usr/bin/env bash
# Installs what is needed, builds and runs every test (CTest). VEXO_SANITIZE=1 runs them
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(bash scripts/build.sh | tail -n 1)
export QT_QPA_PLATFORM=offscreen
# Caches that system libraries keep for the whole process are no leaks of ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
