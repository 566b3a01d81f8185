#!/usr/bin/env bash
# Makes the Debian package of a build tree with `cpack -G DEB` in a temporary
# folder and checks it: its name, its control fields (Depends as
# dpkg-shlibdeps computed them), exactly the files it holds, that the program
# in it runs, and that lintian finds no error in it (when lintian is
# installed; its warnings are printed). Exits 77 (skipped) with a message
# when the Debian tools it needs are missing.
# Usage: debian-package.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: debian-package.sh BUILD_DIR}
for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (package dpkg-dev)"
    exit 77
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log" >&2; echo "FAIL: cpack -G DEB failed" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb="$out/velmora_1.1.0.1_$arch.deb"
if [ ! -f "$deb" ]; then
  bad "no velmora_1.1.0.1_$arch.deb; cpack made: $(cd "$out" && echo *.deb)"
  exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmora ] || bad "Package: $(field Package)"
[ "$(field Version)" = 1.1.0.1 ] || bad "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || bad "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || bad "Section: $(field Section)"
[ "$(field Maintainer)" = "Corvel <velmora@corvel.example>" ] || bad "Maintainer: $(field Maintainer)"
description=$(field Description)
[ "$(head -n1 <<<"$description")" = "check files against checksum lists" ] \
  || bad "Description synopsis: $(head -n1 <<<"$description")"
[ "$(wc -l <<<"$description")" -gt 2 ] || bad "Description has no long text"
# The package of each library the program links, with the version its
# symbols need where the library's symbols file gives one (libX11's does not
# for the calls made).
depends=$(field Depends)
IFS=, read -ra entries <<<"$depends"
has() {
  local e
  for e in "${entries[@]}"; do
    e=${e# }
    [ "$e" = "$1" ] && return 0
    [ -n "${2:-}" ] && [[ "$e" == "$1 (>= "*")" ]] && return 0
  done
  return 1
}
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  has "$lib" versioned || bad "Depends lacks '$lib (>= ...)': $depends"
done
has libx11-6 || has libx11-6 versioned || bad "Depends lacks libx11-6: $depends"
# libcrypto, loaded when first needed rather than linked.
has "libssl3 (>= 3.0.0)" || bad "Depends lacks 'libssl3 (>= 3.0.0)': $depends"
# A CJK font for the Chinese texts, which a plain desktop may lack.
[ "$(field Recommends)" = "fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n" ] || bad "Recommends: $(field Recommends)"

# Exactly these files, nothing of the build or the tests besides.
expected=(
  ./usr/bin/velmora
  ./usr/libexec/velmora/velmora-window
  ./usr/share/applications/velmora.desktop
  ./usr/share/doc/velmora/changelog.gz
  ./usr/share/doc/velmora/copyright
  ./usr/share/man/man1/velmora.1.gz
  ./usr/share/metainfo/io.github.corvel.velmora.metainfo.xml
  ./usr/share/mime/packages/velmora-checksums.xml
)
for size in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/velmora.png")
done
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  bad "the package's files differ from the expected ones:"
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi

# The program as packaged (stripped) runs.
dpkg-deb -x "$deb" "$out/root"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$out/root/usr/bin/velmora" --version) || true
[ "$version" = "velmora 1.1.0.1" ] || bad "the packaged velmora --version printed '$version'"

if command -v lintian >/dev/null; then
  # Errors fail the check; the warnings left are printed for the record.
  lintian --fail-on error "$deb" || bad "lintian reports errors"
else
  echo "skipped: lintian is not installed (package lintian)"
fi
[ "$fail" = 0 ] && echo "debian package: $(basename "$deb"), Depends: $depends"
exit "$fail"
