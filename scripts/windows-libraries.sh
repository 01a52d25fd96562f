#!/usr/bin/env bash
# Builds the image libraries that JUCE's graphics module links in the Windows build, static, from
# Debian's own source packages (libpng and libjpeg-turbo; Debian ships them for MinGW only as sources),
# into a prefix that is kept between runs:
#   scripts/windows-libraries.sh <prefix>
# A prefix built from the same source versions is used as it is. apt checks the sources against the
# archive's signed indexes (scripts/install-windows-deps.sh sets up the source list).
set -euo pipefail
cd "$(dirname "$0")/.."

prefix="$(realpath -m "$1")"
toolchain="$PWD/cmake/MinGWToolchain.cmake"
sources="$prefix/sources"
source_packages=(libpng1.6 libjpeg-turbo)

# The source versions apt knows of: a security update of either rebuilds the prefix.
versions_of() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | sort -r -V
}
versions="$(for package in "${source_packages[@]}"; do versions_of "$package" | sed "s/^/$package /"; done)"
if [ -z "$versions" ]; then
    echo "apt finds no source package for ${source_packages[*]}; run scripts/install-windows-deps.sh" >&2
    exit 1
fi
if [ -f "$prefix/versions" ] && [ "$(cat "$prefix/versions")" = "$versions" ]; then
    echo "Windows image libraries are up to date in $prefix"
    exit 0
fi

echo "=== Building the Windows image libraries (static) from Debian's sources ==="
rm -rf "$prefix"
mkdir -p "$sources"

# The newest version whose files the archive serves (a mirror may lack the security archive's sources).
fetch_source() {
    local package="$1" version
    for version in $(versions_of "$package"); do
        if (cd "$sources" && apt-get source -qq "$package=$version" >"$sources/apt.log" 2>&1); then
            echo "$package $version"
            return 0
        fi
    done
    cat "$sources/apt.log" >&2
    echo "No version of the source package $package could be fetched" >&2
    exit 1
}
for package in "${source_packages[@]}"; do
    fetch_source "$package"
done

# build_library <source folder> <cmake options...>
build_library() {
    local source="$1" log="$1.log"
    shift
    if ! {
        cmake -S "$source" -B "$source/build-windows" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
            cmake --build "$source/build-windows" --parallel "$(nproc)" &&
            cmake --install "$source/build-windows"
    } >"$log" 2>&1; then
        cat "$log"
        echo "Building $(basename "$source") for Windows failed" >&2
        exit 1
    fi
}

build_library "$(find "$sources" -maxdepth 1 -type d -name 'libpng1.6-*')" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

jpeg_source="$(find "$sources" -maxdepth 1 -type d -name 'libjpeg-turbo-*')"
build_library "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF

# JUCE's JPEG loader reads libjpeg's internal declarations (JPEG_INTERNALS), which need jpegint.h
# beside jpeglib.h.
cp "$jpeg_source/jpegint.h" "$prefix/include/"

# libjpeg-turbo's Windows configuration leaves its boolean type to rpcndr.h when that was read first;
# JUCE includes jpeglib.h inside a namespace of its own after windows.h, where it then has none.
sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* boolean is declared in the namespace that includes this file */|' \
    "$prefix/include/jconfig.h"

rm -rf "$sources"
echo "$versions" >"$prefix/versions"
echo "Windows image libraries built in $prefix"
