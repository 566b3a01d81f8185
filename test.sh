#!/usr/bin/env bash
# Installs what is missing, builds Velmora and runs every test, builds the
# program alone as an install build without the test packages, then builds
# the core again under AddressSanitizer + UndefinedBehaviorSanitizer and runs
# its tests there too, and once more under ThreadSanitizer for the tests of
# the threaded run (check/ and digest/).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The install build alone must not need any test or benchmark package.
tests/build-without-tests.sh build-install

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORA_CORE_ONLY=ON -DVELMORA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORA_CORE_ONLY=ON -DVELMORA_TSAN=ON
cmake --build build-tsan -j "$jobs"
# The tests that start processes through QProcess (the md5sum interop tests,
# Md5sum*, and the command-line table against coreutils, Table/Md5sumCli*)
# are left out here: QProcess's vfork-style start runs the child in our
# address space, outside ThreadSanitizer's sight, and leaves it with a wrong
# picture of the run's mutex afterwards (false reports). They run in the two
# builds above.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E '(^|/)Md5sum'
