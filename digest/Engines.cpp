#include "Engines.h"

#include "HashEngine.h"

#include <blake2.h>
#include <xxhash.h>
#include <zlib.h>
// On x86-64, libxxhash's XXH3 updates that pick SSE2, AVX2 or AVX-512 from
// the CPU; its plain ones are built for the baseline. Called by name: the
// header's own replacement macros would rename our XXH128 as well.
#if defined(__x86_64__)
#define XXH_DISPATCH_DISABLE_REPLACE
#include <xxh_x86dispatch.h>
#endif

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// libxxhash's streaming states are opaque and allocated by the library
// (XXH3's must be 64-byte aligned).
class Xxh64Engine final : public IHashEngine
{
public:
    Xxh64Engine() : m_state(XXH64_createState())
    {
        if (!m_state)
            throw std::bad_alloc();
        Reset();
    }
    ~Xxh64Engine() override { XXH64_freeState(m_state); }
    Xxh64Engine(const Xxh64Engine&) = delete;
    Xxh64Engine& operator=(const Xxh64Engine&) = delete;

    void Reset() override { XXH64_reset(m_state, 0); }
    void Update(const std::uint8_t* data, std::size_t size) override { XXH64_update(m_state, data, size); }
    Digest Final() override
    {
        XXH64_canonical_t canonical;
        XXH64_canonicalFromHash(&canonical, XXH64_digest(m_state));
        return Digest(Algorithm::XXH64, canonical.digest, sizeof canonical.digest);
    }
    std::size_t PreferredRead() const override { return 64 * 1024; }

private:
    XXH64_state_t* m_state;   // this engine's own state, seed 0
};

// XXH3, 64 or 128 bits: one state type, two sets of calls.
class Xxh3Engine final : public IHashEngine
{
public:
    explicit Xxh3Engine(bool wide) : m_wide(wide), m_state(XXH3_createState())
    {
        if (!m_state)
            throw std::bad_alloc();
        Reset();
    }
    ~Xxh3Engine() override { XXH3_freeState(m_state); }
    Xxh3Engine(const Xxh3Engine&) = delete;
    Xxh3Engine& operator=(const Xxh3Engine&) = delete;

    void Reset() override
    {
        if (m_wide)
            XXH3_128bits_reset(m_state);
        else
            XXH3_64bits_reset(m_state);
    }
    void Update(const std::uint8_t* data, std::size_t size) override
    {
#if defined(__x86_64__)
        if (m_wide)
            XXH3_128bits_update_dispatch(m_state, data, size);
        else
            XXH3_64bits_update_dispatch(m_state, data, size);
#else
        if (m_wide)
            XXH3_128bits_update(m_state, data, size);
        else
            XXH3_64bits_update(m_state, data, size);
#endif
    }
    Digest Final() override
    {
        if (m_wide) {
            XXH128_canonical_t canonical;
            XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state));
            return Digest(Algorithm::XXH128, canonical.digest, sizeof canonical.digest);
        }
        XXH64_canonical_t canonical;
        XXH64_canonicalFromHash(&canonical, XXH3_64bits_digest(m_state));
        return Digest(Algorithm::XXH3, canonical.digest, sizeof canonical.digest);
    }
    std::size_t PreferredRead() const override { return 64 * 1024; }

private:
    bool m_wide;              // XXH128 rather than XXH3's 64 bits
    XXH3_state_t* m_state;    // this engine's own state, no seed or secret
};

class Crc32Engine final : public IHashEngine
{
public:
    Crc32Engine() { Reset(); }
    void Reset() override { m_crc = crc32_z(0, Z_NULL, 0); }
    void Update(const std::uint8_t* data, std::size_t size) override { m_crc = crc32_z(m_crc, data, size); }
    Digest Final() override
    {
        const std::uint8_t bytes[4] = {std::uint8_t(m_crc >> 24), std::uint8_t(m_crc >> 16),
                                       std::uint8_t(m_crc >> 8), std::uint8_t(m_crc)};
        return Digest(Algorithm::CRC32, bytes, sizeof bytes);
    }
    std::size_t PreferredRead() const override { return 64 * 1024; }

private:
    unsigned long m_crc = 0;   // the CRC of the bytes so far
};

class Blake3Engine final : public IHashEngine
{
public:
    explicit Blake3Engine(const Blake3Path& path) : m_blake3(path) {}
    void Reset() override { m_blake3.Reset(); }
    void Update(const std::uint8_t* data, std::size_t size) override { m_blake3.Update(data, size); }
    Digest Final() override
    {
        std::uint8_t bytes[blake3::kCvBytes];
        m_blake3.Final(bytes);
        return Digest(Algorithm::BLAKE3, bytes, sizeof bytes);
    }
    // Many chunks a call, so that the paths compress whole groups of them.
    std::size_t PreferredRead() const override { return 256 * 1024; }
    CBlake3* Blake3() override { return &m_blake3; }

private:
    CBlake3 m_blake3;
};

// BLAKE2b of a length other than 64 bytes, through libb2 (RFC 7693: the
// length is a parameter of the hash, so each length is a digest of its own,
// not a cut 512-bit one). libcrypto 3.0 has BLAKE2b-512 alone.
class Blake2bEngine final : public IHashEngine
{
public:
    explicit Blake2bEngine(std::size_t bytes)
        : m_bytes(bytes)
        , m_algorithm(ShortBlake2b(bytes))
    {
        if (bytes < 1 || bytes >= BLAKE2B_OUTBYTES)
            throw std::invalid_argument("BLAKE2b of 1 to 63 bytes only");
        Reset();
    }
    void Reset() override
    {
        if (blake2b_init(&m_state, m_bytes) != 0)
            throw std::runtime_error("libb2 could not start a digest");
    }
    void Update(const std::uint8_t* data, std::size_t size) override { blake2b_update(&m_state, data, size); }
    Digest Final() override
    {
        std::uint8_t bytes[BLAKE2B_OUTBYTES];
        if (blake2b_final(&m_state, bytes, m_bytes) != 0)
            throw std::runtime_error("libb2 could not end a digest");
        return Digest(m_algorithm, bytes, m_bytes);
    }
    std::size_t PreferredRead() const override { return 64 * 1024; }

private:
    const std::size_t m_bytes;       // digest bytes, 1 to 63
    const Algorithm m_algorithm;     // the registry's row of that length
    blake2b_state m_state{};         // the running state
};

} // namespace

std::unique_ptr<IHashEngine> MakeBlake2bEngine(std::size_t bytes)
{
    return std::make_unique<Blake2bEngine>(bytes);
}

std::unique_ptr<IHashEngine> MakeXxh64Engine() { return std::make_unique<Xxh64Engine>(); }
std::unique_ptr<IHashEngine> MakeXxh3Engine() { return std::make_unique<Xxh3Engine>(false); }
std::unique_ptr<IHashEngine> MakeXxh128Engine() { return std::make_unique<Xxh3Engine>(true); }
std::unique_ptr<IHashEngine> MakeCrc32Engine() { return std::make_unique<Crc32Engine>(); }
std::unique_ptr<IHashEngine> MakeBlake3Engine() { return MakeBlake3Engine(Blake3Selected()); }
std::unique_ptr<IHashEngine> MakeBlake3Engine(const Blake3Path& path)
{
    return std::make_unique<Blake3Engine>(path);
}
