#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: a short fuzzing run of the preset
# decoder, the release suite, the plug-in validators on the release bundle (skipped with a message
# when they are not installed, see scripts/validate-plugin.sh), the Windows build under Wine (see
# scripts/test-windows.sh), then the tests marked for the sanitizers under ThreadSanitizer and
# AddressSanitizer. Each stage's time is printed when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

# stage <name> <command...>: runs one stage and tells how long it took.
stage() {
    local name="$1" started=$SECONDS
    shift
    "$@"
    echo "=== $name: $((SECONDS - started)) s ==="
}

stage "Installing what is needed" scripts/install-deps.sh

# The test programs share one X server. It must not reset when its last client leaves: a reset between
# two programs drops the atoms they interned, and closes the connection of a program that is starting.
run_suite() {
    local name="$1"
    echo "=== Tests: $name ==="
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        ctest --test-dir "build/$name" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 600
}

echo "=== Fuzzing the preset decoder ==="
stage "Fuzzing" scripts/fuzz.sh 60

stage "Release build" scripts/build.sh release
stage "Release tests" run_suite release
stage "Plug-in validation" scripts/validate-plugin.sh

stage "Windows build and tests under Wine" scripts/test-windows.sh

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/sanitizers/tsan.supp"
stage "ThreadSanitizer build" scripts/build.sh tsan -DQUENMARK_SANITIZER=thread
stage "ThreadSanitizer tests" run_suite tsan
unset TSAN_OPTIONS

export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1" LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp"
stage "AddressSanitizer build" scripts/build.sh asan -DQUENMARK_SANITIZER=address
stage "AddressSanitizer tests" run_suite asan
