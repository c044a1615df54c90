#!/usr/bin/env bash
# Builds everything (sanitizer build, warnings as errors) and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PRESET:-asan}
scripts/build.sh "$preset"
ctest --test-dir "build/$preset" --output-on-failure -j "$(nproc)"
