#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, Bullet, FreeType, SQLite) with Debian's
# emscripten from Debian's own source packages, into a prefix outside the clone:
#
#   ${TUMBO_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tumbo-web}/prefix
#
# Each library is built once per source version (and per version of this script's recipe): a
# stamp in prefix/stamps names what was built, so a second run (another clone, CI with the cache
# kept) does nothing but check. The header-only libraries (GLM, nlohmann-json, toml++, CLI11,
# spdlog, fmt, stb) are Debian's own headers, linked into the prefix so the emscripten build never
# sees /usr/include (the host's C library headers would shadow emscripten's).
#
# Needs: emscripten, the Debian source entries reachable, dpkg-dev (dpkg-source). The system's apt
# configuration and caches are left alone: the source lists live in the cache. Prints the prefix at
# the end.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
CACHE="${TUMBO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tumbo-web}"
PREFIX="$CACHE/prefix"
# Raised when a build recipe below changes, so cached builds of the old recipe are redone.
RECIPE=2
JOBS="${TUMBO_WEB_JOBS:-4}"
PACKAGES=(libsdl2 bullet freetype sqlite3)

mkdir -p "$CACHE/apt/lists/partial" "$CACHE/apt/archives/partial" "$CACHE/src" "$PREFIX/include" "$PREFIX/lib" "$PREFIX/stamps"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# --- the source packages -------------------------------------------------------------------------
# The system's Debian entries as source entries (deb822 files, or one-line sources.list).
SOURCES="$CACHE/apt/sources.list"
mkdir -p "$CACHE/apt/sources.d"
cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed 's/^Types:.*/Types: deb-src/' >"$CACHE/apt/sources.d/debian.sources"
grep -hs '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$SOURCES" || true
APT=(apt-get -q -o "Dir::Etc::SourceList=$SOURCES" -o "Dir::Etc::SourceParts=$CACHE/apt/sources.d"
     -o "Dir::State::Lists=$CACHE/apt/lists" -o "Dir::Cache::Archives=$CACHE/apt/archives"
     -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "Debug::NoLocking=1")
# As root, apt's download user cannot read the cache under root's home: download as root.
[ "$(id -u)" -ne 0 ] || APT+=(-o APT::Sandbox::User=root)

# The installed -dev package's source version is the one built, so both builds use the same library.
installed_version() {
  local v
  v="$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true)"
  [ -n "$v" ] || { echo "web-deps: $1 is not installed (run scripts/deps.sh first)" >&2; exit 1; }
  echo "$v"
}
declare -A DEV=([libsdl2]=libsdl2-dev [bullet]=libbullet-dev [freetype]=libfreetype-dev [sqlite3]=libsqlite3-dev)
declare -A VERSION
need_fetch=0
for p in "${PACKAGES[@]}"; do
  v="$(installed_version "${DEV[$p]}")"
  VERSION[$p]="$v"
  stamp="$PREFIX/stamps/$p"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$v recipe $RECIPE" ]; then continue; fi
  need_fetch=1
done

if [ "$need_fetch" = 1 ]; then
  if [ -z "$(ls -A "$CACHE/apt/lists" | grep -v partial || true)" ]; then
    echo "web-deps: reading the source package lists"
    "${APT[@]}" update >/dev/null
  fi
fi

fetch_source() {  # package version -> prints the extracted folder
  local p="$1" v="$2"
  local dir="$CACHE/src/$p-${v#*:}"
  if [ ! -f "$dir/.extracted" ]; then
    rm -rf "$dir" "$CACHE/src/${p}_"*
    # Lists read for an older version may not know this one: read them again once.
    (cd "$CACHE/src" && "${APT[@]}" source --download-only "$p=$v" >/dev/null 2>&1) ||
      { "${APT[@]}" update >/dev/null && (cd "$CACHE/src" && "${APT[@]}" source --download-only "$p=$v" >/dev/null); }
    dpkg-source --no-check -x "$(ls "$CACHE/src/${p}_"*.dsc | head -n1)" "$dir" >/dev/null
    touch "$dir/.extracted"
  fi
  echo "$dir"
}

# The app runs its service and texture work on threads as on the desktop: every object file that
# shares its memory must be built with -pthread.
FLAGS="-O3 -pthread"
CMAKE_COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF
              "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS")

# SDL2's configure makes some 300 checks, each an emcc link: about 12 minutes. Their results for
# this emscripten version are kept (in the repository, or in the cache after a first full run) and
# handed in, so the checks are skipped.
build_libsdl2() {
  local src="$1" b="$CACHE/build/libsdl2" emver checks=()
  emver="$(emcc -dumpversion)"
  for f in "$HERE/../web/sdl2-checks-$emver.cmake" "$CACHE/sdl2-checks-$emver.cmake"; do
    [ -f "$f" ] && { checks=(-C "$f"); break; }
  done
  rm -rf "$b"
  emcmake cmake "${checks[@]}" -S "$src" -B "$b" "${CMAKE_COMMON[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    >"$b.log" 2>&1
  if [ ${#checks[@]} -eq 0 ]; then
    { echo "# SDL2's configure checks for emscripten $emver, written by scripts/web-deps.sh after a full configure."
      grep -E '^(HAVE_[A-Za-z0-9_]+|LIBC_IS_GLIBC|STDC_HEADERS):INTERNAL=' "$b/CMakeCache.txt" |
        sed -E 's/^([A-Za-z0-9_]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'; } >"$CACHE/sdl2-checks-$emver.cmake"
  fi
  cmake --build "$b" -j "$JOBS" >>"$b.log" 2>&1
  cmake --install "$b" >>"$b.log" 2>&1
}

build_bullet() {
  local src="$1" b="$CACHE/build/bullet"
  rm -rf "$b"
  # Single precision, as Debian's desktop package is built.
  emcmake cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF >"$b.log" 2>&1
  cmake --build "$b" -j "$JOBS" --target LinearMath BulletCollision BulletDynamics >>"$b.log" 2>&1
  mkdir -p "$PREFIX/include/bullet"
  (cd "$src/src" && find . -name '*.h' | grep -E '^\./(LinearMath|BulletCollision|BulletDynamics|btBulletCollisionCommon|btBulletDynamicsCommon)' \
     | while read -r h; do mkdir -p "$PREFIX/include/bullet/$(dirname "$h")"; cp "$h" "$PREFIX/include/bullet/$h"; done)
  for l in LinearMath BulletCollision BulletDynamics; do
    cp "$(find "$b" -name "lib$l.a" | head -n1)" "$PREFIX/lib/"
  done
}

build_freetype() {
  local src="$1" b="$CACHE/build/freetype"
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$b.log" 2>&1
  cmake --build "$b" -j "$JOBS" >>"$b.log" 2>&1
  cmake --install "$b" >>"$b.log" 2>&1
}

build_sqlite3() {
  # The source package has no amalgamation: the native build tools make sqlite3.c, emcc compiles it.
  local src="$1" b="$CACHE/build/sqlite3"
  rm -rf "$b"
  mkdir -p "$b"
  (cd "$b" && "$src/configure" --disable-tcl >"$b.log" 2>&1 && make -j "$JOBS" sqlite3.c sqlite3.h >>"$b.log" 2>&1)
  emcc $FLAGS -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION >>"$b.log" 2>&1
  emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$src/src/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null || cp "$b/sqlite3.h" "$PREFIX/include/"
}

mkdir -p "$CACHE/build"
pids=()
names=()
for p in "${PACKAGES[@]}"; do
  v="${VERSION[$p]}"
  stamp="$PREFIX/stamps/$p"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$v recipe $RECIPE" ]; then
    echo "web-deps: $p $v (cached)"
    continue
  fi
  src="$(fetch_source "$p" "$v")"
  echo "web-deps: building $p $v"
  # The four builds run side by side; SDL2's configure (an emcc link per check) is the long one.
  ( "build_$p" "$src" && echo "$v recipe $RECIPE" >"$stamp" ) &
  pids+=($!)
  names+=("$p")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "web-deps: building ${names[$i]} failed; see $CACHE/build/${names[$i]}.log" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1

# --- Debian's header-only libraries -------------------------------------------------------------
for h in glm nlohmann toml++ CLI spdlog fmt stb; do
  if [ -e "/usr/include/$h" ]; then
    ln -sfn "/usr/include/$h" "$PREFIX/include/$h"
  else
    echo "web-deps: /usr/include/$h is missing (install the desktop build's packages: scripts/deps.sh)" >&2
    exit 1
  fi
done
echo "$PREFIX"
