#!/usr/bin/env bash
# The browser version: installs what is missing (Debian's emscripten and what the build needs), builds the
# libraries from Debian's sources once (scripts/web-deps.sh), builds the page into build/web/ and serves it
# on http://127.0.0.1:8080 (WEB_HOST and WEB_PORT change that). --build-only builds and exits; --test
# builds and plays it in Chromium as a phone.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=false
run_tests=false
for arg in "$@"; do
    case $arg in
        --build-only) build_only=true ;;
        --test) build_only=true run_tests=true ;;
        *) echo "usage: scripts/web.sh [--build-only | --test]" >&2; exit 2 ;;
    esac
done

# The browser tests drive Debian's chromium; npm comes with some Node.js packages and apart in Debian's.
packages=(emscripten nodejs dpkg-dev tcl make gcc python3 cmake ninja-build curl patch lz4 libglm-dev
    nlohmann-json3-dev libfmt-dev libcli11-dev libstb-dev chromium)
missing=()
command -v npm >/dev/null || missing+=(npm)
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export NODE_PATH=/usr/share/nodejs  # the packaged optimizer's acorn lives there
scripts/web-deps.sh

tree=build/web-cmake
if [ ! -f "$tree/build.ninja" ]; then
    emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOXBURG_WERROR=ON \
        -DVOXBURG_TESTS=OFF -DVOXBURG_BENCH=OFF -DVOXBURG_WEB_DEPS="$PWD/build/web-deps/prefix" >/dev/null
fi
cmake --build "$tree" --target voxburg -j "${WEB_JOBS:-$(nproc)}"

# The page: the game's files under their served names, the manifest, the icons and the service worker
# with a cache name that changes with the build.
site=build/web
mkdir -p "$site/icons"
cp "$tree/app/voxburg.html" "$site/index.html"
cp "$tree/app/voxburg.js" "$tree/app/voxburg.wasm" "$tree/app/voxburg.data" web/manifest.webmanifest "$site/"
cp assets/sprites/icons/icon-192.png assets/sprites/icons/icon-512.png "$site/icons/"
stamp=$(cat "$site/index.html" "$site/voxburg.js" "$site/voxburg.wasm" "$site/voxburg.data" | sha256sum | cut -c1-16)
sed "s/@BUILD@/$stamp/" web/sw.js >"$site/sw.js"
echo "web: built $site ($(du -sh "$site" | cut -f1))"

if $run_tests; then
    # Plays the page in Chromium as a phone (tests/web); playwright-core is pinned by its lock file.
    cd tests/web
    [ -d node_modules/playwright-core ] && [ node_modules/.package-lock.json -nt package-lock.json ] ||
        npm ci --no-audit --no-fund --loglevel=error
    exec node --test play.test.mjs
fi
$build_only && exit 0
host=${WEB_HOST:-127.0.0.1}
port=${WEB_PORT:-8080}
echo "web: serving http://$host:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind "$host" --directory "$site"
