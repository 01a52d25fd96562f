#!/usr/bin/env bash
# Runs the Windows build (build/windows, from scripts/build.sh windows) under Wine on the current X display:
# Steinberg's VST3 validator for Windows with its extended tests on the bundle, the bundle's size and the
# time a host takes to open it (beside the Linux bundle's, when build/release holds one), then the Windows
# test programs through ctest. The validator is taken from VST3_VALIDATOR_WINDOWS; without it the validation is
# skipped with a message, except under CI (the variable CI set), where that fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-prefix.sh

bundle="build/windows/src/QuenmarkProbe_artefacts/Release/VST3/Quenmark Probe.vst3"
module="$bundle/Contents/x86_64-win/Quenmark Probe.vst3"
logs="build/validation"
validator="${VST3_VALIDATOR_WINDOWS:-}"

if [ ! -f "$module" ]; then
    echo "No Windows plug-in at '$module'; build it first (scripts/build.sh windows)" >&2
    exit 1
fi

start_wine

echo "=== Windows: the VST3 validator under Wine ==="
if [ -z "$validator" ]; then
    if [ -n "${CI:-}" ]; then
        echo "FAILED: CI must validate the Windows plug-in, but VST3_VALIDATOR_WINDOWS is not set" >&2
        exit 1
    fi
    echo "SKIPPED: set VST3_VALIDATOR_WINDOWS to Steinberg's validator built for Windows (validator.exe)"
elif [ ! -f "$validator" ]; then
    echo "VST3_VALIDATOR_WINDOWS is set to '$validator', which is not a file" >&2
    exit 1
else
    mkdir -p "$logs"
    log="$logs/vst3-validator-windows.log"
    # Under Wine the validator is given the module inside the bundle.
    if ! wine "$validator" -e "$(windows_path "$module")" >"$log" 2>&1 </dev/null; then
        cat "$log"
        echo "FAILED: the VST3 validator under Wine (log: $log)"
        exit 1
    fi
    echo "VST3 validator (Windows): $(grep -E '^Result:' "$log")"
fi

echo "=== Windows: the bundle's size and open time ==="
echo "Windows VST3 bundle: $(du -sh "$bundle" | cut -f1)"
echo "Open time, Windows VST3 under Wine: $(wine build/windows/tools/plugin-open-time/plugin-open-time.exe \
    "$(windows_path "$module")" 2>&1 </dev/null)"
linux_bundle="build/release/src/QuenmarkProbe_artefacts/Release/VST3/Quenmark Probe.vst3"
linux_tool="build/release/tools/plugin-open-time/plugin-open-time"
if [ -x "$linux_tool" ] && [ -d "$linux_bundle" ]; then
    # The plug-in makes its per-user folders when it loads; on Linux they go to a throw-away folder.
    config_home="$(mktemp -d)"
    echo "Open time, Linux VST3: $(XDG_CONFIG_HOME="$config_home" "$linux_tool" "$linux_bundle" 2>&1)"
    rm -rf "$config_home"
fi

echo "=== Windows: test programs under Wine ==="
# The prefix's account is the tests' own: they may write its settings and presets (tests/support/TestMain.cpp).
export QUENMARK_TESTS_MAY_CHANGE_APPDATA=1
ctest --test-dir build/windows --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 600
