#!/usr/bin/env bash
# The Windows stage of the test command: builds the Windows VST3 and its test programs with MinGW-w64
# (scripts/build.sh windows), then validates and tests them under Wine on an X server of their own
# (scripts/run-windows-tests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh windows
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" scripts/run-windows-tests.sh
