#!/usr/bin/env bash
# Builds everything (sanitizer build, warnings as errors) and runs all tests. The drawing tests draw on a
# virtual X display (Xvfb with Mesa's software renderer), as anyone without a GPU would run the game.
# Then the browser version is built and played in Chromium as a phone (WEB=0 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PRESET:-asan}
# A merge that left its conflict markers behind still builds when they sit in a text file; refuse it here.
if git rev-parse --git-dir >/dev/null 2>&1 && git grep -nE '^(<<<<<<<|>>>>>>>)( |$)' -- . ':!build'; then
  echo "conflict markers left by a merge (above)" >&2
  exit 1
fi
scripts/build.sh "$preset"
# The leak checker stops every thread at exit, and now and then crashes on one of the software renderer's
# own threads ("Tracer caught signal 11"), failing a drawing test that passed. The tests draw few frames:
# they run without Mesa's shader-cache writer and with the renderer's rasterising on the calling thread
# (the pictures are the same). A test that still trips over it gets two more runs (on a loaded machine
# it was seen twice in a row); one that fails for itself fails three times.
export MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=0
run=()
if command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x2000x24" env SDL_VIDEODRIVER=x11)
fi
"${run[@]}" ctest --test-dir "build/$preset" --output-on-failure --repeat until-pass:3 -j "$(nproc)"
if [ "${WEB:-1}" != 0 ]; then
    scripts/web.sh --test
fi
