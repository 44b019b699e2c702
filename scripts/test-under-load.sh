#!/usr/bin/env bash
# Runs the whole suite several times in a row while the machine is loaded (stress-ng on as
# many processor threads as half the machine's, beside the suite's own parallel tests), with
# no test run twice. Stops at the first run that fails and shows its failures.
# Usage: scripts/test-under-load.sh [RUNS]   (RUNS defaults to 20)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
bash scripts/install-deps.sh
dir=$(VEXO_WERROR=1 bash scripts/build.sh | tail -n 1)
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d)
stress-ng --cpu "$(( ($(nproc) + 1) / 2 ))" --timeout 0 >/dev/null 2>&1 &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null || true' EXIT
for run in $(seq 1 "$runs"); do
  if ! ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 > "$logs/run$run.log" 2>&1; then
    grep -E '\*\*\*(Failed|Timeout)|Failure' "$logs/run$run.log" || true
    echo "run $run of $runs failed under load; its whole output: $logs/run$run.log"
    exit 1
  fi
  echo "run $run of $runs passed ($(grep -o 'Total Test time (real) = *[0-9.]* sec' "$logs/run$run.log"))"
done
rm -rf "$logs"
echo "the whole suite passed $runs times in a row under load"
