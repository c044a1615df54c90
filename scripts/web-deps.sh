#!/usr/bin/env bash
# Builds the libraries of the browser version with emcc, from Debian's source packages (apt-get source
# with apt folders of our own, so the system's apt setup is left alone), into build/web-deps/prefix.
# Every library is built once; a second run finds it and returns at once.
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$PWD/build/web-deps
prefix=$deps/prefix
src=$deps/src
mkdir -p "$prefix/include" "$prefix/lib" "$src"
jobs=${WEB_JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs  # the packaged optimizer's acorn lives there
cflags=(-O2 -w)

# apt-get source through lists of our own, so no deb-src line has to be added to the system. `release`
# is the system's Debian release; `unstable` is asked only for a package whose release source the mirror
# does not hold.
apt_source_from() {
    local list=$1 apt=$deps/apt-$1
    shift
    apt_opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    if [ ! -f "$apt/updated" ]; then
        mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
        local key=/usr/share/keyrings/debian-archive-keyring.gpg
        if [ "$list" = release ]; then
            local codename
            codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
            echo "deb-src [signed-by=$key] http://deb.debian.org/debian $codename main" >"$apt/sources.list"
            echo "deb-src [signed-by=$key] http://deb.debian.org/debian-security $codename-security main" \
                >>"$apt/sources.list"
        else
            echo "deb-src [signed-by=$key] http://deb.debian.org/debian unstable main" >"$apt/sources.list"
        fi
        apt-get "${apt_opts[@]}" update -qq
        touch "$apt/updated"
    fi
    (cd "$src" && apt-get "${apt_opts[@]}" source -qq "$@" >/dev/null 2>"$deps/apt-$list.log")
}

# When the mirror lacks a package's .dsc but holds its tarballs, they are fetched from the same archive and
# checked against the SHA-256 sums of apt's signed source index, then unpacked with Debian's patches
# applied, as dpkg-source would.
archive_source() {
    local list=$1 pkg=$2 apt=$deps/apt-$1 index stanza dir file sum
    index=$(find "$apt/lists" -name '*_source_Sources*' | head -n1)
    [ -n "$index" ] || return 1
    stanza=$(/usr/lib/apt/apt-helper cat-file "$index" | awk -v p="Package: $pkg" '$0 == p {on=1} on && /^$/ {exit} on')
    dir=$(echo "$stanza" | sed -n 's/^Directory: //p')
    [ -n "$dir" ] || return 1
    local orig="" debian=""
    while read -r sum _ file; do
        case $file in *.orig.tar.*) orig=$file ;; *.debian.tar.*) debian=$file ;; *) continue ;; esac
        [ -f "$src/$file" ] && echo "$sum  $src/$file" | sha256sum -c --quiet - 2>/dev/null && continue
        curl -fsS -o "$src/$file" "http://deb.debian.org/debian/$dir/$file" || return 1
        echo "$sum  $src/$file" | sha256sum -c --quiet - || { rm -f "$src/$file"; return 1; }
    done < <(echo "$stanza" | awk '/^Checksums-Sha256:/ {on=1; next} on && /^ / {print; next} {on=0}')
    [ -n "$orig" ] && [ -n "$debian" ] || return 1
    local version out
    version=$(echo "$stanza" | sed -n 's/^Version: //p' | sed 's/-[^-]*$//')
    out="$src/$pkg-$version"
    rm -rf "$out" && mkdir -p "$out"
    tar xf "$src/$orig" -C "$out" --strip-components=1
    tar xf "$src/$debian" -C "$out"
    if [ -f "$out/debian/patches/series" ]; then
        local p
        while read -r p _; do
            case $p in ''|'#'*) continue ;; esac
            patch -s -p1 -d "$out" <"$out/debian/patches/$p"
        done <"$out/debian/patches/series"
    fi
}

# The unpacked source folder of a Debian source package ("" when it cannot be had).
unpacked() {
    local pkg=$1 dir
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -n1)
    if [ -z "$dir" ]; then
        # A security update may be missing on the mirror while the release's version is there, and a
        # package may be there only in its newer version.
        apt_source_from release "$pkg" || apt_source_from release "$pkg/$(. /etc/os-release && echo "$VERSION_CODENAME")" ||
            apt_source_from unstable "$pkg" || archive_source unstable "$pkg" || return 1
        dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -n1)
    fi
    echo "$dir"
}

# Compiles sources into one static library, in parallel.
archive() {
    local lib=$1 obj=$2
    shift 2
    mkdir -p "$obj"
    printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c 'o="$0/$(echo "{}" | tr / _).o"; '"$COMPILE"' -c "{}" -o "$o"' "$obj"
    rm -f "$lib"
    emar rcs "$lib" "$obj"/*.o
}

sdl2() {
    [ -f "$prefix/lib/libSDL2.a" ] && return
    local dir
    dir=$(unpacked libsdl2 'libsdl2-*') || { echo "web-deps: no source of libsdl2" >&2; return 1; }
    mkdir -p "$prefix/include/SDL2"
    cp "$dir"/include/*.h "$prefix/include/SDL2/"
    # The browser's sources of SDL: the core, the browser video, events, audio, timer and web address
    # opener, and the generic (thread-less) threads.
    local files=()
    while IFS= read -r f; do files+=("$dir/src/$f"); done < <(cd "$dir/src" && {
        ls ./*.c atomic/*.c audio/*.c cpuinfo/*.c dynapi/*.c events/*.c file/*.c haptic/*.c joystick/*.c \
            power/*.c render/*.c render/software/*.c render/opengles2/*.c sensor/*.c sensor/dummy/*.c \
            stdlib/*.c thread/*.c timer/*.c video/*.c video/yuv2rgb/*.c locale/*.c misc/*.c \
            video/emscripten/*.c audio/emscripten/*.c audio/disk/*.c audio/dummy/*.c \
            video/dummy/*.c loadso/dlopen/*.c power/emscripten/*.c joystick/emscripten/*.c \
            filesystem/emscripten/*.c timer/unix/*.c haptic/dummy/*.c main/dummy/*.c \
            locale/emscripten/*.c misc/emscripten/*.c joystick/virtual/*.c joystick/hidapi/*.c \
            thread/generic/*.c
    } | sed 's|^\./||')
    COMPILE="emcc ${cflags[*]} -I$prefix/include/SDL2" \
        archive "$prefix/lib/libSDL2.a" "$deps/obj/sdl2" "${files[@]}"
}

bullet() {
    [ -f "$prefix/lib/libbullet.a" ] && return
    local dir
    dir=$(unpacked bullet 'bullet*') || { echo "web-deps: no source of bullet" >&2; return 1; }
    mkdir -p "$prefix/include/bullet"
    (cd "$dir/src" && find . -name '*.h' -o -name '*.hpp' | tar cf - -T - | tar xf - -C "$prefix/include/bullet")
    COMPILE="em++ ${cflags[*]} -I$dir/src" archive "$prefix/lib/libbullet.a" "$deps/obj/bullet" \
        "$dir/src/btLinearMathAll.cpp" "$dir/src/btBulletCollisionAll.cpp" "$dir/src/btBulletDynamicsAll.cpp"
}

sqlite() {
    [ -f "$prefix/lib/libsqlite3.a" ] && return
    local dir
    dir=$(unpacked sqlite3 'sqlite3-*') || { echo "web-deps: no source of sqlite3" >&2; return 1; }
    # The single-file form is made by the source's own build (with tclsh and the host's compiler).
    if [ ! -f "$deps/obj/sqlite-host/sqlite3.c" ]; then
        mkdir -p "$deps/obj/sqlite-host"
        (cd "$deps/obj/sqlite-host" && "$dir/configure" -q >/dev/null && make -s sqlite3.c >/dev/null)
    fi
    cp "$deps/obj/sqlite-host/sqlite3.h" "$prefix/include/"
    # One thread, no extensions loaded from files; the save's write-ahead log keeps its index in memory,
    # as the browser has no shared memory between pages.
    COMPILE="emcc ${cflags[*]} -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1" \
        archive "$prefix/lib/libsqlite3.a" "$deps/obj/sqlite" "$deps/obj/sqlite-host/sqlite3.c"
}

zlib() {
    [ -f "$prefix/lib/libz.a" ] && return
    local dir
    dir=$(unpacked zlib 'zlib-*') || { echo "web-deps: no source of zlib" >&2; return 1; }
    cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
    local files=()
    for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
        files+=("$dir/$f.c")
    done
    COMPILE="emcc ${cflags[*]} -DHAVE_UNISTD_H" archive "$prefix/lib/libz.a" "$deps/obj/zlib" "${files[@]}"
}

recast() {
    [ -f "$prefix/lib/libDetourTileCache.a" ] && return
    local dir
    dir=$(unpacked recastnavigation 'recastnavigation-*') ||
        { echo "web-deps: no source of recastnavigation" >&2; return 1; }
    mkdir -p "$prefix/include/recastnavigation"
    local part
    for part in Recast Detour DetourCrowd DetourTileCache; do
        cp "$dir/$part"/Include/*.h "$prefix/include/recastnavigation/"
    done
    for part in Recast Detour DetourCrowd DetourTileCache; do
        COMPILE="em++ ${cflags[*]} -I$prefix/include/recastnavigation" \
            archive "$prefix/lib/lib$part.a" "$deps/obj/$part" "$dir/$part"/Source/*.cpp
    done
}

# Header-only libraries come from Debian's -dev packages, seen through a folder of their own so the
# host's C library headers stay out of the browser build.
headers() {
    local h
    for h in glm nlohmann fmt CLI stb; do
        [ -e "/usr/include/$h" ] || { echo "web-deps: /usr/include/$h is missing" >&2; return 1; }
        ln -sfn "/usr/include/$h" "$prefix/include/$h"
    done
}

failed=()
for lib in headers sdl2 bullet sqlite zlib recast; do
    "$lib" || failed+=("$lib")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "web-deps: not built: ${failed[*]}" >&2
    exit 2
fi
