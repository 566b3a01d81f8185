#!/usr/bin/env bash
# Installs a build tree into a temporary folder and checks what a desktop
# finds there: the program, the launcher, the AppStream metainfo and the icon
# at every hicolor size. The launcher and the metainfo are also run through
# desktop-file-validate and appstreamcli when those are installed (a message
# says which check was skipped otherwise).
# Usage: installed-files.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: installed-files.sh BUILD_DIR}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }

[ -x "$root/bin/velmora" ] || bad "bin/velmora missing or not executable"
desktop="$root/share/applications/velmora.desktop"
metainfo="$root/share/metainfo/io.github.corvel.velmora.metainfo.xml"
[ -f "$desktop" ] || bad "share/applications/velmora.desktop missing"
[ -f "$metainfo" ] || bad "share/metainfo/io.github.corvel.velmora.metainfo.xml missing"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 24 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/velmora.png"
  if [ ! -f "$png" ]; then
    bad "hicolor ${size}x${size} icon missing"
    continue
  fi
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  w=$(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 ))
  h=$(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 ))
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || bad "hicolor ${size}x${size} icon is ${w}x${h}"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || bad "desktop-file-validate rejects velmora.desktop"
else
  echo "skipped: desktop-file-validate is not installed (package desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  # --no-net: the URLs are not fetched, so the check needs no network.
  appstreamcli validate --no-net --explain "$metainfo" || bad "appstreamcli rejects the metainfo"
else
  echo "skipped: appstreamcli is not installed (package appstream)"
fi
exit "$fail"
