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
    // The algorithm this one is a length of (BLAKE2b for BLAKE2b-256), whose
    // lists' names mean any of its lengths; none for an algorithm of its own.
    std::optional<Algorithm> lengthOf = std::nullopt;
    // For an algorithm of several lengths, how lists of names say them all
    // ("BLAKE2b-N"); null for the others.
    const char* lengthsTag = nullptr;

    std::size_t HexDigits() const { return 2 * size; }
};

// How many algorithms there are: Algorithm's values run from 0 below this.
inline constexpr std::size_t kAlgorithmCount = static_cast<std::size_t>(Algorithm::BLAKE2b504) + 1;
// The name a save proposes for a list of several algorithms' tagged lines,
// and the name pattern of such lists as distributions ship them.
inline constexpr const char* kMixedListName = "CHECKSUMS";
// Fedora names its lists IMAGE-CHECKSUM.
inline constexpr const char* kMixedListGlobs[] = {"CHECKSUM*", "*-CHECKSUM"};
// The names distributions give the lists of several algorithms they ship
// beside their images: exactly "CHECKSUM", or ending in "-CHECKSUM"
// (Fedora) or ".DIGESTS" (Gentoo).
inline constexpr const char* kMixedListExact = "CHECKSUM";
inline constexpr std::array<const char*, 2> kMixedListEndings = {"-CHECKSUM", ".DIGESTS"};

// Every algorithm, in the order of Algorithm's values.
std::span<const AlgorithmInfo> Algorithms();
const AlgorithmInfo& AlgorithmInfoOf(Algorithm algorithm);
// The algorithm a coreutils tag names (MD5, SHA1, SHA224, SHA256, SHA384,
// SHA512, BLAKE2b, and BLAKE2b-8 to BLAKE2b-504 for b2sum -l), an xxhsum tag
// (XXH64, XXH3, XXH128), CRC32 or BLAKE3, or one of their aliases
// (BLAKE2b-512), matched exactly. Nothing for others.
std::optional<Algorithm> AlgorithmForTag(QByteArrayView tag);
// The length of the longest name AlgorithmForTag knows.
qsizetype LongestTag();
// The algorithm a person names on the command line: its tag, display name
// or an alias, in any case ("sha256", "SHA-256"). Nothing for others.
std::optional<Algorithm> AlgorithmNamed(QByteArrayView name);
// The algorithm `algorithm` is a length of (BLAKE2b for BLAKE2b-256), or
// itself.
inline Algorithm FamilyOf(Algorithm algorithm);
// The length of `family` (as FamilyOf gives it) whose digests have `digits`
// hex digits: BLAKE2b of 2 to 128 digits, in whole bytes, as b2sum reads an
// untagged line; any other algorithm only at its own length. Nothing for
// other lengths.
std::optional<Algorithm> FamilyMemberWithDigits(Algorithm family, std::size_t digits);
// Whether the registry's lists of names (help, --algorithm's choices) name
// it: the lengths of another algorithm are said once, as "blake2b-N".
inline bool NamedInLists(Algorithm algorithm);

// The algorithm a bare run of `digits` hex digits means when nothing else
// says (32: MD5, 64: SHA-256 ...); nothing for a length no algorithm is
// the usual one of.
std::optional<Algorithm> UsualAlgorithmWithDigits(std::size_t digits);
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
inline Algorithm FamilyOf(Algorithm algorithm)
{
    return AlgorithmInfoOf(algorithm).lengthOf.value_or(algorithm);
}
inline bool NamedInLists(Algorithm algorithm)
{
    return !AlgorithmInfoOf(algorithm).lengthOf;
}
// How a list of names in lower case says the lengths of `algorithm`
// ("blake2b-N"); empty when it has one length.
inline QString LengthsName(Algorithm algorithm)
{
    const AlgorithmInfo& info = AlgorithmInfoOf(algorithm);
    if (!info.lengthsTag)
        return QString();
    const QString tag = QString::fromLatin1(info.tag);
    const QString all = QString::fromLatin1(info.lengthsTag);
    return all.startsWith(tag) ? tag.toLower() + all.mid(tag.size()) : all;
}
// A new engine for `algorithm`.
std::unique_ptr<IHashEngine> MakeHashEngine(Algorithm algorithm);
