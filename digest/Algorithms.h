// The algorithm registry: one row per digest algorithm, with its names, its length and how to make its engine.
#pragma once

#include "Digest.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <span>

class IHashEngine;

struct AlgorithmInfo {
    Algorithm id;
    const char* displayName;   // what a person reads: "SHA-256"
    const char* tag;           // what coreutils' --tag lines and the settings write: "SHA256"
    std::size_t size;          // digest bytes
    const char* listName;      // the name a list of such digests usually has: "SHA256SUMS"
    bool offered;              // offered in the window's choice of algorithm
    std::unique_ptr<IHashEngine> (*makeEngine)();
};

// Every algorithm, in the order of Algorithm's values.
std::span<const AlgorithmInfo> Algorithms();
const AlgorithmInfo& AlgorithmInfoOf(Algorithm algorithm);
// The algorithm a coreutils tag names (MD5, SHA1, SHA224, SHA256, SHA384,
// SHA512, BLAKE2b, also BLAKE2b-512), an xxhsum tag (XXH64, XXH3, XXH128),
// CRC32 or BLAKE3, matched exactly. Nothing for others.
std::optional<Algorithm> AlgorithmForTag(QByteArrayView tag);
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
