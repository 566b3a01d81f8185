#!/usr/bin/env bash
# Builds Velmora in Release (installing missing build packages first) and
# starts it: ./run.sh [FILE]
set -euo pipefail
# Stay in the caller's folder, so a relative FILE means what the user meant.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/scripts/deps.sh"
# The program alone: no test or benchmark package is needed or looked for.
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S "$here" -B "$here/build-run" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build "$here/build-run" -j "$(nproc)" --target velmora
exec "$here/build-run/shell/velmora" "$@"
