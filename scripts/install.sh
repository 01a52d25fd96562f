#!/usr/bin/env bash
# Installs what is needed, builds the release plug-in (VST3 and LV2) and the command-line tool, installs
# both bundles where Linux hosts look for per-user plug-ins, and measures a built-in reference device.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh release -- QuenmarkProbe_VST3 QuenmarkProbe_LV2 quenmark-probe

# Replaces an installed copy of one bundle: install_bundle <format folder> <bundle> <destination>
install_bundle() {
    local built="build/release/src/QuenmarkProbe_artefacts/Release/$1/$2"
    mkdir -p "$3"
    rm -rf "${3:?}/$2"
    cp -R "$built" "$3/"
    echo "Installed the $1 plug-in: $3/$2"
}

install_bundle VST3 "Quenmark Probe.vst3" "$HOME/.vst3"
install_bundle LV2 "Quenmark Probe.lv2" "$HOME/.lv2"

results="$PWD/out/measurement"
mkdir -p "$results"
build/release/tools/quenmark-probe/quenmark-probe measure --dut builtin:tanh --drive 3 --algorithm odr \
    --out "$results/tanh-drive3.tfunc" --png "$results/tanh-drive3.png"
echo "Measured the built-in tanh device: $results/tanh-drive3.tfunc and $results/tanh-drive3.png"
