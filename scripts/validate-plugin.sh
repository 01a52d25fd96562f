#!/usr/bin/env bash
# Runs the third-party plug-in validators on a built VST3 bundle: Tracktion's pluginval at strictness
# level 10 (which also runs Steinberg's validator) under Xvfb, then Steinberg's validator with its
# extended tests.
#   scripts/validate-plugin.sh [bundle]   (default: the release build's bundle)
# The programs are taken from PLUGINVAL and VST3_VALIDATOR, else from PATH ("pluginval", "validator").
# When either is missing the stage is skipped with a message, except under CI (the variable CI set), where
# a missing validator fails the run; a validation failure exits non-zero.
set -euo pipefail

# A bundle given on the command line is relative to the caller's folder.
bundle="$(realpath -m "${1:-$(dirname "$0")/../build/release/src/QuenmarkProbe_artefacts/Release/VST3/Quenmark Probe.vst3}")"
cd "$(dirname "$0")/.."
logs="build/validation"

# A program named by its variable must exist; one looked up on PATH may be absent.
find_program() {
    local variable="$1" name="$2"
    local path="${!variable:-}"

    if [ -n "$path" ]; then
        if [ ! -x "$path" ]; then
            echo "$variable is set to '$path', which is not an executable program" >&2
            exit 1
        fi
        echo "$path"
    else
        command -v "$name" || true
    fi
}

pluginval="$(find_program PLUGINVAL pluginval)"
validator="$(find_program VST3_VALIDATOR validator)"

echo "=== Plug-in validation: pluginval (strictness 10) and the VST3 validator ==="

if [ -z "$pluginval" ] || [ -z "$validator" ]; then
    found="pluginval '${pluginval:-none}', validator '${validator:-none}'"
    if [ -n "${CI:-}" ]; then
        echo "FAILED: CI must validate the plug-in, but a validator is missing ($found);" >&2
        echo "        put them on PATH or set PLUGINVAL and VST3_VALIDATOR" >&2
        exit 1
    fi
    echo "SKIPPED: plug-in validation needs pluginval and Steinberg's validator; put them on PATH or set"
    echo "         PLUGINVAL and VST3_VALIDATOR (found: $found)"
    exit 0
fi

if [ ! -d "$bundle" ]; then
    echo "No plug-in bundle at '$bundle'; build it first (scripts/build.sh release)" >&2
    exit 1
fi

# The plug-in creates its per-user folders when it loads; they go to a throw-away configuration folder.
config_home="$(mktemp -d)"
trap 'rm -rf "$config_home"' EXIT
export XDG_CONFIG_HOME="$config_home"

mkdir -p "$logs"
started=$SECONDS

run_logged() {
    local log="$1"
    shift

    if "$@" >"$log" 2>&1; then
        return 0
    fi

    cat "$log"
    echo "FAILED: $* (log: $log)"
    exit 1
}

run_logged "$logs/pluginval.log" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$pluginval" --strictness-level 10 --vst3validator "$validator" --validate "$bundle"
echo "pluginval: $(tail -n 1 "$logs/pluginval.log")"

run_logged "$logs/vst3-validator.log" "$validator" -e "$bundle"
echo "VST3 validator: $(grep -E '^Result:' "$logs/vst3-validator.log")"

echo "Plug-in validation passed in $((SECONDS - started)) s (logs in $logs/)"
