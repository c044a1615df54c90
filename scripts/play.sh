#!/usr/bin/env bash
# Builds the game and starts it. Arguments go to the game (e.g. --headless --simulate 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh release --target voxburg
exec build/release/app/voxburg "$@"
