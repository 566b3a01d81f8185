#include "Algorithms.h"

#include "Engines.h"
#include "HashEngine.h"
#include "LibCrypto.h"
#include "MD5Checksum.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QStringList>

namespace {

// MD5 keeps its own engine, fed in the 1024-byte pieces it was made for.
class Md5Engine final : public IHashEngine
{
public:
    void Reset() override { m_md5.emplace(); }
    void Update(const std::uint8_t* data, std::size_t size) override
    {
        while (size > 0) {
            const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(size, 1u << 30));
            m_md5->Update(data, piece);
            data += piece;
            size -= piece;
        }
    }
    Digest Final() override
    {
        unsigned char bytes[16];
        m_md5->FinalBytes(bytes);
        m_md5.reset();
        return Digest(Algorithm::MD5, bytes, sizeof bytes);
    }
    std::size_t PreferredRead() const override { return 1024; }

private:
    std::optional<CMD5Checksum> m_md5{std::in_place};
};

// The other algorithms through libcrypto, which picks the CPU's SHA
// extensions or vector code by itself, loaded when first needed
// (LibCrypto.h). The method is fetched once per process: an implicit fetch
// on every file costs a lookup under a lock.
class EvpEngine final : public IHashEngine
{
public:
    EvpEngine(Algorithm algorithm, const EVP_MD* md)
        : m_calls(libcrypto::Get()), m_algorithm(algorithm), m_md(md), m_ctx(m_calls.ctxNew())
    {
        if (!m_ctx || !m_md)
            throw std::runtime_error("libcrypto has no digest for this algorithm");
        Reset();
    }
    ~EvpEngine() override { m_calls.ctxFree(m_ctx); }
    EvpEngine(const EvpEngine&) = delete;
    EvpEngine& operator=(const EvpEngine&) = delete;

    void Reset() override
    {
        if (m_calls.init(m_ctx, m_md, nullptr) != 1)
            throw std::runtime_error("libcrypto could not start a digest");
    }
    void Update(const std::uint8_t* data, std::size_t size) override
    {
        if (m_calls.update(m_ctx, data, size) != 1)
            throw std::runtime_error("libcrypto could not digest");
    }
    Digest Final() override
    {
        unsigned char bytes[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (m_calls.final(m_ctx, bytes, &size) != 1)
            throw std::runtime_error("libcrypto could not end a digest");
        return Digest(m_algorithm, bytes, size);
    }
    std::size_t PreferredRead() const override { return 64 * 1024; }

private:
    const libcrypto::Calls& m_calls;
    Algorithm m_algorithm;
    const EVP_MD* m_md;       // fetched once, shared, never freed
    EVP_MD_CTX* m_ctx;        // this engine's own context
};

std::unique_ptr<IHashEngine> MakeMd5() { return std::make_unique<Md5Engine>(); }

// The libcrypto engine of the row for A; its method is fetched once per
// algorithm and process (thread-safe static).
template <Algorithm A>
std::unique_ptr<IHashEngine> MakeEvp()
{
    static const EVP_MD* const md = libcrypto::Get().mdFetch(nullptr, AlgorithmInfoOf(A).libcryptoName, nullptr);
    return std::make_unique<EvpEngine>(A, md);
}

// BLAKE2b's shorter lengths: their names, "BLAKE2b-8" to "BLAKE2b-504", as
// b2sum --tag -l N writes them, and one maker each.
constexpr std::size_t kShortBlake2b = 63;
using ShortName = std::array<char, 12>;
constexpr std::array<ShortName, kShortBlake2b> MakeShortBlake2bNames()
{
    std::array<ShortName, kShortBlake2b> names{};
    for (std::size_t i = 0; i < kShortBlake2b; ++i) {
        ShortName& name = names[i];
        std::size_t at = 0;
        for (const char c : {'B', 'L', 'A', 'K', 'E', '2', 'b', '-'})
            name[at++] = c;
        const std::size_t bits = 8 * (i + 1);
        if (bits >= 100)
            name[at++] = static_cast<char>('0' + bits / 100);
        if (bits >= 10)
            name[at++] = static_cast<char>('0' + bits / 10 % 10);
        name[at++] = static_cast<char>('0' + bits % 10);
    }
    return names;
}
constexpr std::array<ShortName, kShortBlake2b> kShortBlake2bNames = MakeShortBlake2bNames();

template <std::size_t Bytes>
std::unique_ptr<IHashEngine> MakeShortBlake2b()
{
    return MakeBlake2bEngine(Bytes);
}
template <std::size_t... I>
constexpr std::array<std::unique_ptr<IHashEngine> (*)(), kShortBlake2b> ShortBlake2bMakers(std::index_sequence<I...>)
{
    return {MakeShortBlake2b<I + 1>...};
}

// One row per algorithm, in the order of the enum's values.
std::array<AlgorithmInfo, kAlgorithmCount> MakeAlgorithms()
{
    std::array<AlgorithmInfo, kAlgorithmCount> rows{{
    {Algorithm::MD5, "MD5", "MD5", 16, {"MD5SUMS"}, {".md5", ".md5sum"}, {}, nullptr, true, true, MakeMd5},
    {Algorithm::SHA1, "SHA-1", "SHA1", 20, {"SHA1SUMS"}, {".sha1", ".sha1sum"}, {}, "SHA1", true, true,
     MakeEvp<Algorithm::SHA1>},
    {Algorithm::SHA224, "SHA-224", "SHA224", 28, {"SHA224SUMS"}, {".sha224", ".sha224sum"}, {}, "SHA2-224",
     true, false, MakeEvp<Algorithm::SHA224>},
    {Algorithm::SHA256, "SHA-256", "SHA256", 32, {"SHA256SUMS"}, {".sha256", ".sha256sum"}, {}, "SHA2-256",
     true, true, MakeEvp<Algorithm::SHA256>},
    {Algorithm::SHA384, "SHA-384", "SHA384", 48, {"SHA384SUMS"}, {".sha384", ".sha384sum"}, {}, "SHA2-384",
     true, false, MakeEvp<Algorithm::SHA384>},
    {Algorithm::SHA512, "SHA-512", "SHA512", 64, {"SHA512SUMS"}, {".sha512", ".sha512sum"}, {}, "SHA2-512",
     true, true, MakeEvp<Algorithm::SHA512>},
    // b2sum writes the length in the tag when it is not the default; 512 is ours.
    {Algorithm::BLAKE2b, "BLAKE2b", "BLAKE2b", 64, {"B2SUMS"}, {".b2", ".blake2b", ".b2sum"}, {"BLAKE2b-512"},
     "BLAKE2B-512", false, true, MakeEvp<Algorithm::BLAKE2b>, std::nullopt, "BLAKE2b-N"},
    // xxhsum's --tag names. A bare run of 16 digits is XXH64, as xxhsum -c
    // reads it, unless the list's name says XXH3.
    {Algorithm::XXH64, "XXH64", "XXH64", 8, {"XXH64SUMS"}, {".xxh64"}, {}, nullptr, true, true, MakeXxh64Engine},
    {Algorithm::XXH3, "XXH3-64", "XXH3", 8, {"XXH3SUMS"}, {".xxh3"}, {}, nullptr, false, true, MakeXxh3Engine},
    {Algorithm::XXH128, "XXH128", "XXH128", 16, {"XXH128SUMS"}, {".xxh128"}, {}, nullptr, false, true,
     MakeXxh128Engine},
    // rhash --bsd's tag; its lists are .sfv files.
    {Algorithm::CRC32, "CRC-32", "CRC32", 4, {"CHECKSUMS.sfv"}, {".sfv"}, {}, nullptr, false, true,
     MakeCrc32Engine},
    {Algorithm::BLAKE3, "BLAKE3", "BLAKE3", 32, {"B3SUMS"}, {".b3"}, {}, nullptr, false, true, MakeBlake3Engine},
}};
    // b2sum -l N: a length of BLAKE2b, read from B2SUMS lists and tagged
    // lines, never the usual algorithm of its length nor offered.
    constexpr auto makers = ShortBlake2bMakers(std::make_index_sequence<kShortBlake2b>());
    for (std::size_t i = 0; i < kShortBlake2b; ++i) {
        const Algorithm id = ShortBlake2b(i + 1);
        const char* name = kShortBlake2bNames[i].data();
        rows[static_cast<std::size_t>(id)] = AlgorithmInfo{
            id, name, name, i + 1, {}, {}, {}, nullptr, false, false, makers[i], Algorithm::BLAKE2b};
    }
    return rows;
}

const std::array<AlgorithmInfo, kAlgorithmCount>& Table()
{
    static const std::array<AlgorithmInfo, kAlgorithmCount> rows = MakeAlgorithms();
    return rows;
}

// Calls `f` with each non-null name of `names`; stops when it returns true.
template <typename F>
bool AnyName(const NameList& names, F f)
{
    for (const char* name : names)
        if (name && f(name))
            return true;
    return false;
}

} // namespace

std::span<const AlgorithmInfo> Algorithms()
{
    return Table();
}

const AlgorithmInfo& AlgorithmInfoOf(Algorithm algorithm)
{
    const auto index = static_cast<std::size_t>(algorithm);
    return Table()[index < Table().size() ? index : 0];
}

std::optional<Algorithm> AlgorithmForTag(QByteArrayView tag)
{
    // "BLAKE2b-N" by its number, so a tagged line is not matched against
    // every length in turn.
    constexpr QByteArrayView kBlake2b("BLAKE2b-");
    if (tag.startsWith(kBlake2b) && tag.size() > kBlake2b.size() && tag.size() <= kBlake2b.size() + 3) {
        std::size_t bits = 0;
        for (const char c : tag.sliced(kBlake2b.size()))
            bits = c >= '0' && c <= '9' ? 10 * bits + std::size_t(c - '0') : 0;
        const std::optional<Algorithm> length
            = bits % 8 == 0 ? FamilyMemberWithDigits(Algorithm::BLAKE2b, bits / 4) : std::nullopt;
        if (length && tag == QByteArrayView(AlgorithmInfoOf(*length).tag))
            return length;
    }
    for (const AlgorithmInfo& info : Table())
        if (!info.lengthOf
            && (tag == QByteArrayView(info.tag)
                || AnyName(info.aliases, [tag](const char* alias) { return tag == QByteArrayView(alias); })))
            return info.id;
    return std::nullopt;
}

qsizetype LongestTag()
{
    static const qsizetype longest = [] {
        qsizetype n = 0;
        for (const AlgorithmInfo& info : Table()) {
            n = std::max(n, QByteArrayView(info.tag).size());
            AnyName(info.aliases, [&n](const char* alias) {
                n = std::max(n, QByteArrayView(alias).size());
                return false;
            });
        }
        return n;
    }();
    return longest;
}

std::optional<Algorithm> AlgorithmNamed(QByteArrayView name)
{
    const auto same = [name](const char* candidate) {
        return name.compare(QByteArrayView(candidate), Qt::CaseInsensitive) == 0;
    };
    for (const AlgorithmInfo& info : Table())
        if (same(info.tag) || same(info.displayName) || AnyName(info.aliases, same))
            return info.id;
    return std::nullopt;
}

std::optional<Algorithm> FamilyMemberWithDigits(Algorithm family, std::size_t digits)
{
    if (FamilyOf(family) == Algorithm::BLAKE2b) {
        if (digits == 0 || digits % 2 != 0 || digits > 2 * kShortBlake2b + 2)
            return std::nullopt;
        const std::size_t bytes = digits / 2;
        return bytes == AlgorithmInfoOf(Algorithm::BLAKE2b).size
                   ? Algorithm::BLAKE2b
                   : ShortBlake2b(bytes);
    }
    if (AlgorithmInfoOf(family).HexDigits() == digits)
        return family;
    return std::nullopt;
}

std::optional<Algorithm> UsualAlgorithmWithDigits(std::size_t digits)
{
    // Found once: the list loader asks for every line.
    static const auto usual = [] {
        std::array<std::optional<Algorithm>, 2 * kMaxDigestBytes + 1> u{};
        for (const AlgorithmInfo& info : Table())
            if (info.usualForLength)
                u[info.HexDigits()] = info.id;
        return u;
    }();
    return digits < usual.size() ? usual[digits] : std::nullopt;
}

std::vector<Algorithm> AlgorithmsWithDigits(std::size_t digits)
{
    std::vector<Algorithm> out;
    for (const AlgorithmInfo& info : Table())
        if (info.HexDigits() == digits)
            out.insert(info.usualForLength ? out.begin() : out.end(), info.id);
    return out;
}

bool SeveralAlgorithmsWithDigits(std::size_t digits)
{
    // Counted once: the list loader asks for every line.
    static const auto counts = [] {
        std::array<std::uint8_t, 2 * kMaxDigestBytes + 1> n{};
        for (const AlgorithmInfo& info : Table())
            ++n[info.HexDigits()];
        return n;
    }();
    return digits < counts.size() && counts[digits] > 1;
}

std::optional<Algorithm> AlgorithmForListName(QStringView fileName)
{
    for (const AlgorithmInfo& info : Table()) {
        if (AnyName(info.listNames, [fileName](const char* n) { return fileName == QLatin1StringView(n); })
            || AnyName(info.listExtensions,
                       [fileName](const char* e) { return fileName.endsWith(QLatin1StringView(e)); }))
            return info.id;
    }
    return std::nullopt;
}

bool IsProposedListName(QByteArrayView name)
{
    if (name == QByteArrayView(kMixedListName))
        return true;
    for (const AlgorithmInfo& info : Table())
        if (info.listNames[0] && name == QByteArrayView(info.listNames[0]))
            return true;
    return false;
}

QString ListFilePatterns()
{
    QStringList patterns;
    for (const AlgorithmInfo& info : Table())
        AnyName(info.listNames, [&patterns](const char* n) {
            patterns << QString::fromLatin1(n);
            return false;
        });
    for (const char* glob : kMixedListGlobs)
        patterns << QString::fromLatin1(glob);
    for (const AlgorithmInfo& info : Table())
        AnyName(info.listExtensions, [&patterns](const char* e) {
            patterns << QLatin1Char('*') + QString::fromLatin1(e);
            return false;
        });
    return patterns.join(QLatin1Char(';'));
}

std::unique_ptr<IHashEngine> MakeHashEngine(Algorithm algorithm)
{
    return AlgorithmInfoOf(algorithm).makeEngine();
}
