// The algorithm of a list whose digits do not say: found from the first file that can be read.
#pragma once

#include "Digest.h"

#include <QString>

#include <QByteArrayView>

#include <functional>
#include <optional>

namespace firsttrial {

// The file at `path` digested with `algorithm` here and now, on the calling
// thread; nothing when it cannot be opened or read.
std::optional<Digest> DigestNow(const QString& path, Algorithm algorithm);

// What trying one file told about a list read as `first`.
enum class Verdict {
    Unreadable,   // the file could not be read: try the list's next file
    Decided,      // the first reading stands (it matched, or not exactly one other did)
    Other,        // exactly one other algorithm of that length matched: `other`
};
struct Outcome {
    Verdict verdict = Verdict::Unreadable;
    Algorithm other = Algorithm::MD5;
    // The file's digest in the algorithm the list is read as from now on
    // (`first` when Decided, `other` when Other), for the run to take
    // instead of reading the file again; nothing when Unreadable.
    std::optional<Digest> digest;
};

// Digests the file at `path` as `first`; when that does not match `expected`
// (the list's hex digits), with each other algorithm of the same length.
// `digest` makes the digests (DigestNow unless a caller runs them its own way).
using DigestFn = std::function<std::optional<Digest>(const QString& path, Algorithm algorithm)>;
Outcome Try(const QString& path, Algorithm first, QByteArrayView expected, const DigestFn& digest = DigestNow);

} // namespace firsttrial
