#!/usr/bin/env bash
# Configures and builds one configuration into build/<name>.
#   scripts/build.sh <name> [extra cmake arguments...] [-- targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

name="$1"
shift
cmake_args=()
targets=()
while (($# > 0)); do
    if [ "$1" = "--" ]; then
        shift
        targets=("$@")
        break
    fi
    cmake_args+=("$1")
    shift
done

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs="$(nproc)"

cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release "${cmake_args[@]}"
if ((${#targets[@]} > 0)); then
    cmake --build "build/$name" --parallel "$jobs" --target "${targets[@]}"
else
    cmake --build "build/$name" --parallel "$jobs"
fi
