// The MD5 engine against OpenSSL's EVP_md5 on the same 256 MiB buffer, in one
// process: the variants take turns, five rounds each, and the medians are
// compared. Prints the throughput of each and the engine/OpenSSL ratio.
#include "BenchClock.h"
#include "MD5Checksum.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kSize = size_t{256} << 20;
constexpr int kRounds = 5;

// The engine as DigestStream drives it: Update over the data in pieces of
// `chunk` bytes, then Final.
std::string EngineDigest(const unsigned char* data, size_t size, size_t chunk)
{
    CMD5Checksum md5;
    for (size_t at = 0; at < size; at += chunk)
        md5.Update(data + at, static_cast<uint32_t>(std::min(chunk, size - at)));
    return md5.Final().toStdString();
}

std::string OpenSslDigest(const unsigned char* data, size_t size)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1
        || EVP_DigestUpdate(ctx, data, size) != 1
        || EVP_DigestFinal_ex(ctx, out, &len) != 1) {
        std::fprintf(stderr, "bench_md5_engine: OpenSSL MD5 failed\n");
        std::exit(2);
    }
    EVP_MD_CTX_free(ctx);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < len; ++i) {
        text += kHex[out[i] >> 4];
        text += kHex[out[i] & 15];
    }
    return text;
}

struct Variant {
    const char* name;
    std::string (*run)(const std::vector<unsigned char>&);
    std::vector<bench::Span> spans;
};

} // namespace

int main()
{
    std::vector<unsigned char> data(kSize);
    uint64_t s = 0x9e3779b97f4a7c15u;
    for (auto& byte : data) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        byte = static_cast<unsigned char>(s >> 24);
    }

    std::vector<Variant> variants = {
        {"OpenSSL EVP_md5", [](const std::vector<unsigned char>& d) {
             return OpenSslDigest(d.data(), d.size()); }, {}},
        {"CMD5Checksum, one Update", [](const std::vector<unsigned char>& d) {
             return EngineDigest(d.data(), d.size(), d.size()); }, {}},
        {"CMD5Checksum, 1024-byte Updates", [](const std::vector<unsigned char>& d) {
             return EngineDigest(d.data(), d.size(), 1024); }, {}},
    };

    // One warm-up pass of each, which also checks that they agree.
    std::string expect;
    for (Variant& v : variants) {
        const std::string got = v.run(data);
        if (expect.empty())
            expect = got;
        if (got != expect) {
            std::fprintf(stderr, "bench_md5_engine: %s gives %s, expected %s\n",
                         v.name, got.c_str(), expect.c_str());
            return 1;
        }
    }

    // Take turns, starting each round with a different variant.
    for (int r = 0; r < kRounds; ++r)
        for (size_t k = 0; k < variants.size(); ++k) {
            Variant& v = variants[(k + size_t(r)) % variants.size()];
            v.spans.push_back(bench::Measure([&] { v.run(data); }));
        }

    const double mib = double(kSize) / double(1 << 20);
    const bench::Span ref = bench::MedianSpan(variants[0].spans);
    std::printf("MD5 engine vs OpenSSL EVP_md5: 256 MiB in memory, median of %d, turns alternated\n",
                kRounds);
    std::printf("  %-34s %10s %10s %12s\n", "variant", "CPU MiB/s", "wall MiB/s", "ratio (CPU)");
    for (const Variant& v : variants) {
        const bench::Span m = bench::MedianSpan(v.spans);
        std::printf("  %-34s %10.1f %10.1f %11.3fx\n", v.name, mib / m.cpu, mib / m.wall,
                    ref.cpu / m.cpu);
    }
    const bench::Span eng = bench::MedianSpan(variants[1].spans);
    std::printf("engine/OpenSSL throughput ratio: %.3f CPU time, %.3f wall time (goal >= 1.05)\n",
                ref.cpu / eng.cpu, ref.wall / eng.wall);
    return 0;
}
