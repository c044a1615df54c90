#!/usr/bin/env bash
# Builds everything (sanitizer build, warnings as errors) and runs all tests. The drawing tests draw on a
# virtual X display (Xvfb with Mesa's software renderer), as anyone without a GPU would run the game.
# Then the browser version is built and played in Chromium as a phone (WEB=0 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PRESET:-asan}
scripts/build.sh "$preset"
# Mesa's shader cache writes from a thread of its own; the leak checker, stopping every thread at exit,
# crashes now and then on that one ("Tracer caught signal 11") and fails a test that passed. The tests
# compile few shaders, so they run without the cache.
export MESA_SHADER_CACHE_DISABLE=true
run=()
if command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x2000x24" env SDL_VIDEODRIVER=x11)
fi
"${run[@]}" ctest --test-dir "build/$preset" --output-on-failure -j "$(nproc)"
if [ "${WEB:-1}" != 0 ]; then
    scripts/web.sh --test
fi
