#!/usr/bin/env bash
# Configures and builds one configuration into build/<name>.
#   scripts/build.sh <name> [extra cmake arguments...] [-- targets...]
# The configuration "windows" cross-builds the Windows VST3 and its test programs with MinGW-w64; it installs
# what it needs first and keeps the image libraries it builds in build/windows-libraries.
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

if [ "$name" = windows ]; then
    scripts/install-windows-deps.sh
    scripts/windows-libraries.sh build/windows-libraries
    cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGWToolchain.cmake"
        -DCMAKE_PREFIX_PATH="$PWD/build/windows-libraries" "${cmake_args[@]}")
fi

cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release "${cmake_args[@]}"
if ((${#targets[@]} > 0)); then
    cmake --build "build/$name" --parallel "$jobs" --target "${targets[@]}"
else
    cmake --build "build/$name" --parallel "$jobs"
fi

if [ "$name" = windows ]; then
    bundle="build/windows/src/QuenmarkProbe_artefacts/Release/VST3/Quenmark Probe.vst3"
    if [ -d "$bundle" ]; then
        echo "Windows VST3: $bundle ($(du -sh "$bundle" | cut -f1))"
    fi
fi
