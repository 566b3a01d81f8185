#include "Algorithms.h"

#include "Engines.h"
#include "HashEngine.h"
#include "MD5Checksum.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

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
// extensions or vector code by itself. The method is fetched once per
// process: an implicit fetch on every file costs a lookup under a lock.
class EvpEngine final : public IHashEngine
{
public:
    EvpEngine(Algorithm algorithm, const EVP_MD* md) : m_algorithm(algorithm), m_md(md), m_ctx(EVP_MD_CTX_new())
    {
        if (!m_ctx || !m_md)
            throw std::runtime_error("libcrypto has no digest for this algorithm");
        Reset();
    }
    ~EvpEngine() override { EVP_MD_CTX_free(m_ctx); }
    EvpEngine(const EvpEngine&) = delete;
    EvpEngine& operator=(const EvpEngine&) = delete;

    void Reset() override
    {
        if (EVP_DigestInit_ex2(m_ctx, m_md, nullptr) != 1)
            throw std::runtime_error("libcrypto could not start a digest");
    }
    void Update(const std::uint8_t* data, std::size_t size) override
    {
        if (EVP_DigestUpdate(m_ctx, data, size) != 1)
            throw std::runtime_error("libcrypto could not digest");
    }
    Digest Final() override
    {
        unsigned char bytes[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(m_ctx, bytes, &size) != 1)
            throw std::runtime_error("libcrypto could not end a digest");
        return Digest(m_algorithm, bytes, size);
    }
    std::size_t PreferredRead() const override { return 64 * 1024; }

private:
    Algorithm m_algorithm;
    const EVP_MD* m_md;       // fetched once, shared, never freed
    EVP_MD_CTX* m_ctx;        // this engine's own context
};

template <Algorithm A>
const EVP_MD* FetchedMethod(const char* name)
{
    // Thread-safe, once per algorithm and process.
    static const EVP_MD* const md = EVP_MD_fetch(nullptr, name, nullptr);
    return md;
}

template <Algorithm A>
std::unique_ptr<IHashEngine> MakeEvp();

std::unique_ptr<IHashEngine> MakeMd5() { return std::make_unique<Md5Engine>(); }

#define VELMORA_EVP_ENGINE(ALG, OPENSSL_NAME)                                   \
    template <>                                                                \
    std::unique_ptr<IHashEngine> MakeEvp<ALG>()                                \
    {                                                                          \
        return std::make_unique<EvpEngine>(ALG, FetchedMethod<ALG>(OPENSSL_NAME)); \
    }
VELMORA_EVP_ENGINE(Algorithm::SHA1, "SHA1")
VELMORA_EVP_ENGINE(Algorithm::SHA224, "SHA2-224")
VELMORA_EVP_ENGINE(Algorithm::SHA256, "SHA2-256")
VELMORA_EVP_ENGINE(Algorithm::SHA384, "SHA2-384")
VELMORA_EVP_ENGINE(Algorithm::SHA512, "SHA2-512")
VELMORA_EVP_ENGINE(Algorithm::BLAKE2b, "BLAKE2B-512")
#undef VELMORA_EVP_ENGINE

// One row per algorithm, in the order of the enum's values.
const std::array<AlgorithmInfo, kAlgorithmCount> kAlgorithms = {{
    {Algorithm::MD5, "MD5", "MD5", 16, "MD5SUMS", true, MakeMd5},
    {Algorithm::SHA1, "SHA-1", "SHA1", 20, "SHA1SUMS", true, MakeEvp<Algorithm::SHA1>},
    {Algorithm::SHA224, "SHA-224", "SHA224", 28, "SHA224SUMS", false, MakeEvp<Algorithm::SHA224>},
    {Algorithm::SHA256, "SHA-256", "SHA256", 32, "SHA256SUMS", true, MakeEvp<Algorithm::SHA256>},
    {Algorithm::SHA384, "SHA-384", "SHA384", 48, "SHA384SUMS", false, MakeEvp<Algorithm::SHA384>},
    {Algorithm::SHA512, "SHA-512", "SHA512", 64, "SHA512SUMS", true, MakeEvp<Algorithm::SHA512>},
    {Algorithm::BLAKE2b, "BLAKE2b", "BLAKE2b", 64, "B2SUMS", true, MakeEvp<Algorithm::BLAKE2b>},
    // xxhsum's --tag names; it has no usual list name, so these follow coreutils'.
    {Algorithm::XXH64, "XXH64", "XXH64", 8, "XXH64SUMS", true, MakeXxh64Engine},
    {Algorithm::XXH3, "XXH3-64", "XXH3", 8, "XXH3SUMS", true, MakeXxh3Engine},
    {Algorithm::XXH128, "XXH128", "XXH128", 16, "XXH128SUMS", true, MakeXxh128Engine},
    {Algorithm::CRC32, "CRC-32", "CRC32", 4, "CHECKSUMS.sfv", true, MakeCrc32Engine},
    {Algorithm::BLAKE3, "BLAKE3", "BLAKE3", 32, "B3SUMS", true, MakeBlake3Engine},
}};

} // namespace

std::span<const AlgorithmInfo> Algorithms()
{
    return kAlgorithms;
}

const AlgorithmInfo& AlgorithmInfoOf(Algorithm algorithm)
{
    const auto index = static_cast<std::size_t>(algorithm);
    return kAlgorithms[index < kAlgorithms.size() ? index : 0];
}

std::optional<Algorithm> AlgorithmForTag(QByteArrayView tag)
{
    for (const AlgorithmInfo& info : kAlgorithms)
        if (tag == QByteArrayView(info.tag))
            return info.id;
    // b2sum writes the length when it is not the default; 512 is ours.
    if (tag == QByteArrayView("BLAKE2b-512"))
        return Algorithm::BLAKE2b;
    return std::nullopt;
}

std::unique_ptr<IHashEngine> MakeHashEngine(Algorithm algorithm)
{
    return AlgorithmInfoOf(algorithm).makeEngine();
}
