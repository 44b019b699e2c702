#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (only them and what they link) and
# runs each for a few seconds on a copy of its corpus, so that they stay runnable. A crash
# or a sanitizer report fails. FUZZ_SECONDS sets the time per target (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
seconds=${FUZZ_SECONDS:-5}
targets=(fuzz_program fuzz_statement fuzz_paste fuzz_dialog_checks fuzz_profile)
cmake -S . -B "$dir" -G Ninja -DVEXO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  corpus=fuzz/corpus/${target#fuzz_}
  mkdir -p "$work/$target"
  echo "$target: $seconds s on $corpus"
  # New inputs go to the scratch folder; the corpus in the tree stays as it is. The fuzzer's
  # running report is shown only when it fails.
  if ! (cd "$work" && "$OLDPWD/$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    "$work/$target" "$OLDPWD/$corpus" >"$work/$target.log" 2>&1); then
    tail -n 60 "$work/$target.log"
    echo "$target FAILED"
    exit 1
  fi
done
