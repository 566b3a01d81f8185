// The algorithm registry: one row per digest algorithm, holding every fact about it that the rest of the program asks.
#pragma once

#include "Digest.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class IHashEngine;

// A short list of C strings, unused slots null; enough for the names any row needs.
using NameList = std::array<const char*, 4>;

struct AlgorithmInfo {
    Algorithm id;
    const char* displayName;   // what a person reads: "SHA-256"
    const char* tag;           // what coreutils' --tag lines and the settings write: "SHA256"
    std::size_t size;          // digest bytes
    // The names a list of such digests has: the first is the one a save
    // proposes ("SHA256SUMS"), the others are read as meaning it too.
    NameList listNames;
    NameList listExtensions;   // endings of list names that mean it (".sha256")
    NameList aliases;          // other tags naming it in a tagged line ("BLAKE2b-512")
    const char* libcryptoName; // the name libcrypto fetches it by; null for our own engines
    // The algorithm a bare run of this many hex digits means when the list's
    // name does not say: one per digit count.
    bool usualForLength;
    bool offered;              // offered in the window's choice of algorithm
    std::unique_ptr<IHashEngine> (*makeEngine)();

    std::size_t HexDigits() const { return 2 * size; }
};

// How many algorithms there are: Algorithm's values run from 0 below this.
inline constexpr std::size_t kAlgorithmCount = static_cast<std::size_t>(Algorithm::BLAKE3) + 1;
// The name a save proposes for a list of several algorithms' tagged lines,
// and the name pattern of such lists as distributions ship them.
inline constexpr const char* kMixedListName = "CHECKSUMS";
// Fedora names its lists IMAGE-CHECKSUM.
inline constexpr const char* kMixedListGlobs[] = {"CHECKSUM*", "*-CHECKSUM"};

// Every algorithm, in the order of Algorithm's values.
std::span<const AlgorithmInfo> Algorithms();
const AlgorithmInfo& AlgorithmInfoOf(Algorithm algorithm);
// The algorithm a coreutils tag names (MD5, SHA1, SHA224, SHA256, SHA384,
// SHA512, BLAKE2b), an xxhsum tag (XXH64, XXH3, XXH128), CRC32 or BLAKE3,
// or one of their aliases (BLAKE2b-512), matched exactly. Nothing for others.
std::optional<Algorithm> AlgorithmForTag(QByteArrayView tag);
// The algorithm a person names on the command line: its tag, display name
// or an alias, in any case ("sha256", "SHA-256"). Nothing for others.
std::optional<Algorithm> AlgorithmNamed(QByteArrayView name);
// The algorithms whose digests are `digits` hex digits long, the usual one
// for that length first; empty for a length no algorithm has.
std::vector<Algorithm> AlgorithmsWithDigits(std::size_t digits);
// True when more than one algorithm has digests of `digits` hex digits, so
// that a bare run of them may be any of those.
bool SeveralAlgorithmsWithDigits(std::size_t digits);
// The algorithm a list's file name (its name part) says: one of a row's
// list names exactly (B2SUMS), or ending in one of its extensions (.b2).
std::optional<Algorithm> AlgorithmForListName(QStringView fileName);
// True for a name a save proposes (MD5SUMS, ..., CHECKSUMS).
bool IsProposedListName(QByteArrayView name);
// The open dialog's patterns of checksum lists, ';'-separated: every list
// name, the mixed lists' pattern, then every extension as "*.ext".
QString ListFilePatterns();

inline QString DisplayName(Algorithm algorithm)
{
    return QString::fromLatin1(AlgorithmInfoOf(algorithm).displayName);
}
inline QString TagName(Algorithm algorithm)
{
    return QString::fromLatin1(AlgorithmInfoOf(algorithm).tag);
}
// A new engine for `algorithm`.
std::unique_ptr<IHashEngine> MakeHashEngine(Algorithm algorithm);
