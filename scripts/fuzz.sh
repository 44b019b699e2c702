#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (only them and what they link) and
# runs each briefly on its corpus, so that they stay runnable. A crash or a sanitizer report
# fails. By default each target runs every corpus input and then FUZZ_RUNS (default 2000)
# mutated inputs from the fixed seed 1, so the same tree always tries the same inputs and a
# test run never fails by chance; FUZZ_SECONDS=N fuzzes each target for N seconds from a
# random seed instead, to look for new faults.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
seconds=${FUZZ_SECONDS:-}
if [ -n "$seconds" ]; then
  budget=(-max_total_time="$seconds")
  what="$seconds s"
else
  budget=(-seed=1 -runs="${FUZZ_RUNS:-2000}")
  what="${FUZZ_RUNS:-2000} inputs from seed 1"
fi
targets=(fuzz_program fuzz_statement fuzz_paste fuzz_dialog_checks fuzz_profile)
cmake -S . -B "$dir" -G Ninja -DVEXO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  corpus=fuzz/corpus/${target#fuzz_}
  mkdir -p "$work/$target"
  echo "$target: $what on $corpus"
  # New inputs go to the scratch folder; the corpus in the tree stays as it is. The fuzzer's
  # running report is shown only when it fails.
  if ! (cd "$work" && "$OLDPWD/$dir/fuzz/$target" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 \
    "$work/$target" "$OLDPWD/$corpus" >"$work/$target.log" 2>&1); then
    tail -n 60 "$work/$target.log"
    echo "$target FAILED"
    exit 1
  fi
done
