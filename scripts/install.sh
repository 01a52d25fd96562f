#!/usr/bin/env bash
# Installs what is needed, builds the release plug-in and the command-line tool, installs the VST3
# bundle where Linux hosts look for per-user plug-ins, and measures a built-in reference device.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh release -- QuenmarkProbe_VST3 quenmark-probe

bundle="build/release/src/QuenmarkProbe_artefacts/Release/VST3/Quenmark Probe.vst3"
destination="$HOME/.vst3"
mkdir -p "$destination"
rm -rf "$destination/Quenmark Probe.vst3"
cp -R "$bundle" "$destination/"
echo "Installed the plug-in: $destination/Quenmark Probe.vst3"

results="$PWD/out/measurement"
mkdir -p "$results"
build/release/tools/quenmark-probe/quenmark-probe measure --dut builtin:tanh --drive 3 --algorithm odr \
    --out "$results/tanh-drive3.tfunc" --png "$results/tanh-drive3.png"
echo "Measured the built-in tanh device: $results/tanh-drive3.tfunc and $results/tanh-drive3.png"
