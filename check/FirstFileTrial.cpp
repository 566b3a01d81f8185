/*
 * Settles which algorithm a list's digits belong to by digesting one file: first as the list is
 * read now, then, on a mismatch, once with each other algorithm of that length.
 */
#include "FirstFileTrial.h"

#include "Algorithms.h"
#include "File.h"
#include "FileException.h"
#include "HashEngine.h"

#include <memory>
#include <vector>

namespace firsttrial {

std::optional<Digest> DigestNow(const QString& path, Algorithm algorithm)
{
    try {
        CFile file(path);
        const std::unique_ptr<IHashEngine> engine = MakeHashEngine(algorithm);
        engine->Reset();
        std::vector<std::uint8_t> buffer(256 * 1024);
        for (;;) {
            const std::uint32_t got = file.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
            // An empty file ends here at once and still gets a digest, that of no bytes.
            if (got == 0)
                break;
            engine->Update(buffer.data(), got);
        }
        return engine->Final();
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

Outcome Try(const QString& path, Algorithm first, QByteArrayView expected, const DigestFn& digest)
{
    const std::optional<Digest> computed = digest(path, first);
    if (!computed)
        return {};
    if (Digest::FromHex(first, expected) == computed)
        return {Verdict::Decided, first, computed};
    int matches = 0;
    Algorithm match = first;
    std::optional<Digest> matched;
    // No early exit on a match, since a second match would make the answer ambiguous.
    for (const Algorithm other : AlgorithmsWithDigits(static_cast<std::size_t>(expected.size()))) {
        if (other == first)
            continue;
        const std::optional<Digest> again = digest(path, other);
        // Two empty optionals compare equal, so a failed reread is ruled out first.
        if (again && Digest::FromHex(other, expected) == again) {
            match = other;
            matched = again;
            ++matches;
        }
    }
    // With 0 matches, or 2, the first reading stands and its digest goes back although it did not
    // match.
    return matches == 1 ? Outcome{Verdict::Other, match, matched} : Outcome{Verdict::Decided, first, computed};
}

} // namespace firsttrial
