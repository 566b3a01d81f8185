#!/usr/bin/env bash
# Installs what is missing, builds Velmora and runs every test, builds the
# program alone as an install build without the test packages, then builds
# the core again under AddressSanitizer + UndefinedBehaviorSanitizer and runs
# its tests there too, once more under ThreadSanitizer for the tests of
# the threaded run (check/ and digest/), and last runs the list reader's
# fuzz target (clang, libFuzzer) for a minute.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Four builds of mostly the same sources: ccache, where installed, spares
# the repeats (and a second run of the script).
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths below the checkout are hashed relative to it, so a second clone
  # (CI's clean one) finds what the first compiled.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The install build alone must not need any test or benchmark package.
tests/build-without-tests.sh build-install

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
  -DVELMORA_CORE_ONLY=ON -DVELMORA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
  -DVELMORA_CORE_ONLY=ON -DVELMORA_TSAN=ON
cmake --build build-tsan -j "$jobs"
# The tests that start processes through QProcess (the md5sum interop tests,
# Md5sum*, and the command-line table against coreutils, Table/Md5sumCli*)
# are left out here: QProcess's vfork-style start runs the child in our
# address space, outside ThreadSanitizer's sight, and leaves it with a wrong
# picture of the run's mutex afterwards (false reports). They run in the two
# builds above. So do the signed-list tests that run gpg (Gpg*): they make
# keys and sign through QProcess, and GPGME forks gpg from the signature
# check's thread, after which ThreadSanitizer loses track of the load's
# mutex in the same way; the same threads run here under a stand-in service
# that starts nothing (SignedListThreads).
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E '(^|/)(Md5sum|Gpg)'

# The list reader under libFuzzer for a minute, when clang is there (the
# packages above bring it): only the fuzz target and the library it needs
# are built. The corpus starts from the sample lists and lives in the build
# folder, so later runs go on from what earlier ones found.
if command -v clang++ >/dev/null; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_CORE_ONLY=ON -DVELMORA_FUZZ=ON \
    -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF
  cmake --build build-fuzz -j "$jobs" --target fuzz_list_reader
  mkdir -p build-fuzz/corpus/list_reader
  cp tests/data/*.md5 build-fuzz/corpus/list_reader/
  build-fuzz/tests/fuzz/fuzz_list_reader -max_total_time=60 -print_final_stats=1 \
    build-fuzz/corpus/list_reader
fi
