// The multi-lane MD5 engine against OpenSSL's single-stream EVP_md5, in one
// process: 32, 16 and 8 equal streams of 8 MiB each in memory, digested
// through the lane manager the program runs (MD5LanesDigestBuffers) on every
// path this CPU has and, as the reference, by OpenSSL one stream after
// another over the same bytes. The variants take turns, five rounds each; the
// medians of their CPU times are compared. A path given fewer streams than
// it has lanes steps on its narrow form when it has one, as in the program.
#include "BenchClock.h"
#include "MD5LaneManager.h"
#include "MD5Lanes.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr size_t kStreamSize = size_t{8} << 20;
constexpr int kMaxStreams = 32;
constexpr int kRounds = 5;

void OpenSslDigests(const unsigned char* const data[], size_t size, int streams,
                    unsigned char (*digests)[16])
{
    for (int s = 0; s < streams; ++s) {
        unsigned len = 0;
        if (EVP_Digest(data[s], size, digests[s], &len, EVP_md5(), nullptr) != 1 || len != 16) {
            std::fprintf(stderr, "bench_md5_lanes: OpenSSL MD5 failed\n");
            std::exit(2);
        }
    }
}

struct Variant {
    std::string name;
    int streams;
    bool reference;
    std::function<void(unsigned char (*)[16])> run;
    std::vector<bench::Span> spans;
};

} // namespace

int main()
{
    std::vector<unsigned char> bytes(kStreamSize * kMaxStreams);
    uint64_t s = 0x9e3779b97f4a7c15u;
    for (auto& byte : bytes) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        byte = static_cast<unsigned char>(s >> 24);
    }
    const unsigned char* data[kMaxStreams];
    size_t lengths[kMaxStreams];
    for (int i = 0; i < kMaxStreams; ++i) {
        data[i] = bytes.data() + size_t(i) * kStreamSize;
        lengths[i] = kStreamSize;
    }

    std::vector<Variant> variants;
    for (int streams : {32, 16, 8}) {
        variants.push_back({"OpenSSL EVP_md5, one stream at a time", streams, true,
                            [&data, streams](unsigned char (*d)[16]) {
                                OpenSslDigests(data, kStreamSize, streams, d);
                            }, {}});
        for (MD5Isa isa : {MD5Isa::scalar, MD5Isa::avx2, MD5Isa::avx512}) {
            const MD5LanesEngine* engine = MD5LanesEngineFor(isa);
            if (!engine) {
                std::printf("path %s: not on this CPU, not measured\n",
                            isa == MD5Isa::avx2 ? "avx2" : isa == MD5Isa::avx512 ? "avx512" : "scalar");
                continue;
            }
            // The path and its narrow forms, each given to a manager of its
            // own: the narrow form alone shows what one of its steps costs.
            for (const MD5LanesEngine* form = engine; form; form = form->narrow)
                variants.push_back({std::string("lanes, ") + form->name + " ("
                                        + std::to_string(form->width) + " lanes)",
                                    streams, false,
                                    [&data, &lengths, form, streams](unsigned char (*d)[16]) {
                                        MD5LanesDigestBuffers(*form, data, lengths, size_t(streams), d);
                                    }, {}});
        }
    }

    // One warm-up pass of each, which also checks them against OpenSSL.
    for (Variant& v : variants) {
        unsigned char got[kMaxStreams][16], want[kMaxStreams][16];
        v.run(got);
        OpenSslDigests(data, kStreamSize, v.streams, want);
        if (std::memcmp(got, want, size_t(v.streams) * 16) != 0) {
            std::fprintf(stderr, "bench_md5_lanes: %s disagrees with OpenSSL\n", v.name.c_str());
            return 1;
        }
    }

    for (int r = 0; r < kRounds; ++r)
        for (size_t k = 0; k < variants.size(); ++k) {
            Variant& v = variants[(k + size_t(r)) % variants.size()];
            unsigned char out[kMaxStreams][16];
            v.spans.push_back(bench::Measure([&] { v.run(out); }));
        }

    std::printf("Multi-lane MD5 vs OpenSSL EVP_md5: streams of %zu MiB in memory, median of %d,"
                " turns alternated; selected path here: %s\n",
                kStreamSize >> 20, kRounds, MD5LanesIsaName());
    std::printf("  %-44s %8s %10s %10s %12s\n", "variant", "streams", "CPU MiB/s", "wall MiB/s",
                "ratio (CPU)");
    for (int streams : {32, 16, 8}) {
        const Variant* ref = nullptr;
        for (const Variant& v : variants)
            if (v.streams == streams && v.reference)
                ref = &v;
        const bench::Span refSpan = bench::MedianSpan(ref->spans);
        const double mib = double(kStreamSize * size_t(streams)) / double(1 << 20);
        for (const Variant& v : variants) {
            if (v.streams != streams)
                continue;
            const bench::Span m = bench::MedianSpan(v.spans);
            std::printf("  %-44s %8d %10.1f %10.1f %11.3fx\n", v.name.c_str(), streams,
                        mib / m.cpu, mib / m.wall, refSpan.cpu / m.cpu);
        }
    }
    std::printf("goals: avx512 >= 4.0x and avx2 >= 2.0x OpenSSL with 16 streams"
                " (the AVX-512 path has 32 lanes: 32 streams fill it)\n");
    return 0;
}
