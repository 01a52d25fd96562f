#!/usr/bin/env bash
# Builds the preset decoder fuzzer with clang and runs it for the given number of seconds (default 60).
# A finding ends with a non-zero exit; the input that caused it is left in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build/fuzz --parallel "$(nproc)"

build/fuzz/make_preset_seeds build/fuzz/seeds
mkdir -p build/fuzz/corpus build/fuzz/artifacts
log=build/fuzz/fuzz.log
if build/fuzz/preset_decoder_fuzzer -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=128 \
    -timeout=10 -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus build/fuzz/seeds \
    >"$log" 2>&1; then
    grep -E "^stat::(number_of_executed_units|peak_rss_mb|new_units_added)" "$log"
    echo "Fuzzing found nothing in $seconds s"
else
    tail -n 60 "$log"
    echo "Fuzzing found a failing input; see build/fuzz/artifacts/"
    exit 1
fi
