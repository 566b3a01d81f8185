#include "FirstFileTrial.h"

#include "Algorithms.h"
#include "File.h"
#include "FileException.h"
#include "HashEngine.h"

#include <memory>
#include <vector>

namespace firsttrial {

std::optional<std::vector<Digest>> DigestAll(const QString& path, const std::vector<Algorithm>& algorithms,
                                             const std::function<void(std::uint64_t)>& read,
                                             const std::function<bool()>& stop)
{
    CFile file(path);
    std::vector<std::unique_ptr<IHashEngine>> engines;
    for (const Algorithm algorithm : algorithms) {
        engines.push_back(MakeHashEngine(algorithm));
        engines.back()->Reset();
    }
    std::vector<std::uint8_t> buffer(256 * 1024);
    for (;;) {
        if (stop && stop())
            return std::nullopt;
        const std::uint32_t got = file.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        if (got == 0)
            break;
        for (const auto& engine : engines)
            engine->Update(buffer.data(), got);
        if (read)
            read(got);
    }
    std::vector<Digest> digests;
    for (const auto& engine : engines)
        digests.push_back(engine->Final());
    return digests;
}

std::optional<std::vector<Digest>> DigestNow(const QString& path, const std::vector<Algorithm>& algorithms)
{
    try {
        return DigestAll(path, algorithms);
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

Outcome Try(const QString& path, Algorithm first, QByteArrayView expected, const DigestFn& digest)
{
    const std::optional<std::vector<Digest>> computed = digest(path, {first});
    if (!computed || computed->empty())
        return {};
    const Digest& firstDigest = computed->front();
    if (Digest::FromHex(first, expected) == firstDigest)
        return {Verdict::Decided, first, firstDigest};
    std::vector<Algorithm> others;
    for (const Algorithm other : AlgorithmsWithDigits(static_cast<std::size_t>(expected.size())))
        if (other != first)
            others.push_back(other);
    int matches = 0;
    Algorithm match = first;
    std::optional<Digest> matched;
    if (!others.empty()) {
        const std::optional<std::vector<Digest>> again = digest(path, others);
        for (std::size_t i = 0; again && i < again->size() && i < others.size(); ++i) {
            if (Digest::FromHex(others[i], expected) == (*again)[i]) {
                match = others[i];
                matched = (*again)[i];
                ++matches;
            }
        }
    }
    return matches == 1 ? Outcome{Verdict::Other, match, matched} : Outcome{Verdict::Decided, first, firstDigest};
}

} // namespace firsttrial
