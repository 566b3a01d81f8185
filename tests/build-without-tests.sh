#!/usr/bin/env bash
# The install build on its own: configures the tree with BUILD_TESTING=OFF and
# VELMORA_BENCH=OFF while GoogleTest and Google Benchmark are made
# unfindable (configuring fails if anything still asks for them), builds only
# the program, installs it with DESTDIR into a temporary folder and runs the
# installed binary.
# Usage: tests/build-without-tests.sh [BUILD_DIR]   (default: build-install)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-$src/build-install}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target velmora
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

fail=0
for f in bin/velmora libexec/velmora/velmora-window share/applications/velmora.desktop \
         share/metainfo/io.github.corvel.velmora.metainfo.xml \
         share/mime/packages/velmora-checksums.xml share/man/man1/velmora.1.gz \
         share/icons/hicolor/256x256/apps/velmora.png; do
  [ -e "$stage/usr/$f" ] || { echo "FAIL: not installed: $f" >&2; fail=1; }
done
# No test was configured, and the program does not need a test library
# (libcrypto's headers it does need, so OpenSSL stays findable, also in a build folder
# configured when it was not: SHA-1, SHA-2 and BLAKE2b come from it; libssl not).
if ctest --test-dir "$build" -N | grep -q 'Test *#'; then
  echo "FAIL: tests were configured with BUILD_TESTING=OFF" >&2; fail=1
fi
if ldd "$stage/usr/bin/velmora" | grep -E 'libgtest|libbenchmark|libssl'; then
  echo "FAIL: the program links a test library" >&2; fail=1
fi
# No run path, in the build folder or installed: every library is the
# system's, and an empty entry would have the loader search the current folder.
for program in "$build/shell/velmora" "$build/shell/velmora-window" \
               "$stage/usr/bin/velmora" "$stage/usr/libexec/velmora/velmora-window"; do
  if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then
    echo "FAIL: $program has a run path" >&2; fail=1
  fi
done
# The command-line binary loads none of the window's libraries.
if readelf -d "$stage/usr/bin/velmora" | grep -E 'libQt6(Gui|Widgets)|libX11'; then
  echo "FAIL: bin/velmora links a window library" >&2; fail=1
fi
# Without any display: --version is answered before the GUI starts (by the
# window program, which bin/velmora finds where it is installed).
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$stage/usr/bin/velmora" --version)
[ "$version" = "velmora 1.1.0.1" ] || { echo "FAIL: --version printed '$version'" >&2; fail=1; }
# The command-line digester, also without any display.
digest=$(printf 'abc' | env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$stage/usr/bin/velmora" --digest)
[ "$digest" = "900150983cd24fb0d6963f7d28e17f72  -" ] || { echo "FAIL: --digest printed '$digest'" >&2; fail=1; }
[ "$fail" = 0 ] && echo "build without tests: configured, built and installed"
exit "$fail"
