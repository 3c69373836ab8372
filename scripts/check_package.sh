#!/usr/bin/env bash
# Builds the Debian package from a configured build tree, unpacks it into a scratch root and
# checks it as an installed app: the files it must hold, that every shared library resolves, the
# desktop entry and AppStream metainfo validate, and the installed binary, run from outside the
# checkout, takes its shaders from its own prefix and renders a screenshot.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: check_package.sh BUILD_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check_package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null) || fail "cpack could not build the package"
deb=$(ls "$work"/out/tumbo_*_amd64.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no tumbo_<version>_amd64.deb was made"
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libbullet libfreetype libsqlite3 libcurl libepoxy fonts-inter; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
expected=(
  usr/bin/tumbo
  usr/share/tumbo/shaders/standard.vert
  usr/share/tumbo/shaders/common.glsl
  usr/share/applications/app.tumbo.Tumbo.desktop
  usr/share/metainfo/app.tumbo.Tumbo.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/app.tumbo.Tumbo.svg
  usr/share/man/man1/tumbo.1.gz
  usr/share/doc/tumbo/copyright
)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/app.tumbo.Tumbo.png")
done
for f in "${expected[@]}"; do [ -s "$root/$f" ] || fail "the package lacks $f"; done
# Nothing outside /usr (no build paths, no files in /usr/local).
stray=$(cd "$root" && find . -type f | grep -v '^\./usr/\(bin\|share\)/' || true)
[ -z "$stray" ] || fail "files outside /usr/bin and /usr/share: $stray"

missing=$(ldd "$root/usr/bin/tumbo" | grep 'not found' || true)
[ -z "$missing" ] || fail "unresolved libraries: $missing"

desktop-file-validate "$root/usr/share/applications/app.tumbo.Tumbo.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/app.tumbo.Tumbo.metainfo.xml" >"$work/as.txt" 2>&1 ||
  { cat "$work/as.txt"; fail "metainfo does not validate"; }
zcat "$root/usr/share/man/man1/tumbo.1.gz" | grep -q '^\.SH COMMANDS' || fail "the manual page has no command section"

# The installed binary, run from elsewhere, with its own data directory.
cd "$work"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" MESA_SHADER_CACHE_DIR="$work/mesa"
unset TUMBO_SHADER_DIR
"$root/usr/bin/tumbo" --version | grep -q '^tumbo [0-9][0-9.]* (commit [^)]*)$' || fail "--version does not name the version and commit"
"$root/usr/bin/tumbo" screenshot "$work/shot.png" --dice 3 --seed 1 >/dev/null || fail "the installed binary cannot take a screenshot"
[ -s "$work/shot.png" ] || fail "the screenshot is empty"
# Its shaders are the installed ones: with one of them damaged, the log names it.
echo 'this is not GLSL' >"$root/usr/share/tumbo/shaders/standard.vert"
"$root/usr/bin/tumbo" screenshot "$work/broken.png" --dice 1 --seed 1 >"$work/broken.txt" 2>&1 || true
grep -q "standard.vert" "$work/broken.txt" || fail "the installed binary did not take its shaders from its own prefix"
echo "package check passed"
