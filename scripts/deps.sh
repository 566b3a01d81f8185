# Installs the Debian packages Velmora needs, when they are missing.
# Sourced by run.sh and test.sh; `ensure_packages pkg...` stops with a list of
# what is missing when we are not root.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "velmora: missing packages: ${missing[*]}" >&2
    echo "install them with: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "velmora: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and installing the program needs (configured with
# -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF), and what the tests and benchmarks
# add: GoogleTest, Google Benchmark, coreutils' checkers as references, the
# validators of the installed desktop entry and AppStream metainfo,
# update-mime-database for the MIME package, what making and checking the
# Debian package takes (dpkg-shlibdeps, which CPack finds ELF files for with
# `file`, and lintian), and clang with its libFuzzer runtime for the fuzz
# target. libssl-dev brings libcrypto (SHA-1, SHA-2, BLAKE2b-512), libb2-dev
# BLAKE2b's other lengths, libxxhash-dev xxHash and zlib1g-dev CRC-32; b3sum,
# xxhash (xxhsum) and rhash are the references for BLAKE3, xxHash and CRC-32.
# libgpgme-dev checks the signatures of lists (through the user's gpg); gnupg
# makes the tests' keys; hashdeep's audit (-a -k) is what Find New Files is
# compared with.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libx11-dev libssl-dev
                libxxhash-dev zlib1g-dev libb2-dev libgpgme-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev coreutils python3 b3sum xxhash rhash strace ccache parallel
               desktop-file-utils appstream shared-mime-info dpkg-dev file lintian
               clang libclang-rt-14-dev gnupg hashdeep)
