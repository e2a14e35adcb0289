#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time
# (seconds, default 20), starting from the committed seed corpus. New inputs
# go to a temporary folder; the committed corpus stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test   # clang, clang-tidy, cppcheck
seconds=${1:-20}
build=build/fuzz

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRECHNER_FUZZ=ON -DRECHNER_SANITIZE=ON -DRECHNER_WERROR=ON -DRECHNER_WINDOW=OFF >/dev/null
cmake --build "$build"

# The two targets side by side, one a core.
fuzz() {   # fuzz TARGET
  local work log=$build/${1}_fuzzer.log
  work=$(mktemp -d)
  if ! "$build/tests/fuzz/${1}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/${1}-" "$work" "tests/fuzz/corpus/$1" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzzer ${1} found a failure; the input is in $build/" >&2
    return 1
  fi
  echo "fuzzed ${1} for ${seconds} s: $(grep -E '^(Done|stat::number_of_executed_units)' "$log" | tr '\n' ' ')"
  rm -rf "$work"
}
fuzz number_text &
first=$!
fuzz key_sequence || { wait $first; exit 1; }
wait $first
