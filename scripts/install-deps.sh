#!/usr/bin/env bash
# Installs what building and testing need on Debian: compilers, JUCE's module sources, the system
# libraries JUCE links, the test tools, and the pinned font packages. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source
    libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev
    libxtst-dev
    zlib1g-dev libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev
    ladspa-sdk lv2-dev sordi
    libasound2-dev libjack-jackd2-dev jackd2
    lilv-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox
    clang libclang-rt-14-dev
)

# Node.js and npm only come from Debian when the machine has none of its own.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The typefaces embedded in the plug-in, at the versions pinned in package-lock.json.
if ! npm ls --depth=0 >/dev/null 2>&1; then
    npm ci --no-audit --no-fund --loglevel=error
fi
