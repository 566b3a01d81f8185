#!/usr/bin/env bash
# Builds the benchmarks (Release) when needed and runs every one of them:
# each executable named bench_* under the build's bench folder, those of
# bench/check/ included. Each prints its own figures and its ratio against
# the reference it measures in the same run.
#   bench/run.sh            build in ./build (or $VELMORA_BUILD_DIR) and run all
#   bench/run.sh NAME...    run only the benchmarks whose names contain NAME
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"

. "$root/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# Benchmarks only mean something optimised: reconfigure a build of another type.
type=""
if [ -f "$build/CMakeCache.txt" ]; then
  type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
fi
if [ "$type" != "Release" ] || ! grep -q '^VELMORA_BENCH:BOOL=ON' "$build/CMakeCache.txt" \
   || grep -q '^VELMORA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_BENCH=ON -DVELMORA_SANITIZE=OFF
fi
cmake --build "$build" -j "$(nproc)"

mapfile -t benches < <(find "$build/bench" -path '*/CMakeFiles' -prune -o \
  -type f -name 'bench_*' -perm -u+x -print | sort)
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench/run.sh: no benchmarks found under $build/bench" >&2
  exit 1
fi

status=0
for b in "${benches[@]}"; do
  name="$(basename "$b")"
  if [ $# -gt 0 ]; then
    wanted=0
    for w in "$@"; do [[ "$name" == *"$w"* ]] && wanted=1; done
    [ $wanted -eq 1 ] || continue
  fi
  echo "== $name"
  if ! "$b"; then
    echo "bench/run.sh: $name failed" >&2
    status=1
  fi
  echo
done
exit $status
