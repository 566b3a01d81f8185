#!/usr/bin/env bash
# Installs a build tree into a temporary folder and checks what a desktop
# finds there: the program, the launcher, the AppStream metainfo, the MIME
# package and the icon at every hicolor size. The launcher and the metainfo
# are also run through desktop-file-validate and appstreamcli when those are
# installed, and the MIME package through update-mime-database, after which
# MIME_LOOKUP (tests/res/MimeLookup.cpp) looks the checksum lists' names up
# in the installed tree beside the system's database (a message says which
# check was skipped otherwise).
# Usage: installed-files.sh BUILD_DIR MIME_LOOKUP
set -euo pipefail
build=${1:?usage: installed-files.sh BUILD_DIR MIME_LOOKUP}
lookup=${2:?usage: installed-files.sh BUILD_DIR MIME_LOOKUP}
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
mimepkg="$root/share/mime/packages/velmora-checksums.xml"
[ -f "$mimepkg" ] || bad "share/mime/packages/velmora-checksums.xml missing"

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

# The names a checksum list goes by, and names that are no list. Each is
# looked up by name through the database of the installed tree, with the
# system's behind it as on a desktop (the user's own is kept out).
if command -v update-mime-database >/dev/null; then
  update-mime-database "$root/share/mime"
  grep -qx 'text/x-checksum-list text/plain' "$root/share/mime/subclasses" \
    || bad "the MIME cache has no text/x-checksum-list under text/plain"
  lists=(MD5SUMS SHA1SUMS SHA256SUMS SHA512SUMS B2SUMS B3SUMS CHECKSUMS
         Fedora-Workstation-40-1.14-x86_64-CHECKSUM
         a.md5 a.md5sum a.sha1 a.sha256 a.sha256sum a.sha512 a.b2 a.b3 a.xxh128 a.sfv
         "with space.MD5")
  others=(a.txt md5 MD5SUMS.txt a.md5.gz)
  looked=$(env XDG_DATA_HOME="$stage/nohome" XDG_DATA_DIRS="$root/share:/usr/share" \
               "$lookup" "${lists[@]}" "${others[@]}")
  for name in "${lists[@]}"; do
    grep -qxF "$name text/x-checksum-list text" <<<"$looked" \
      || bad "'$name' is not a text/x-checksum-list of text/plain: $(grep -F "$name " <<<"$looked")"
  done
  for name in "${others[@]}"; do
    if grep -qxF "$name text/x-checksum-list text" <<<"$looked"; then
      bad "'$name' is taken for a checksum list"
    fi
  done
else
  echo "skipped: update-mime-database is not installed (package shared-mime-info)"
fi
exit "$fail"
