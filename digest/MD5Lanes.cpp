#include "MD5Lanes.h"

#include "MD5Rounds.h"

#if VELMORA_MD5_X86
#include "arch/MD5LanesArch.h"
#endif

#include <cstdlib>
#include <cstring>

namespace {

// The scalar path: one lane, the same RFC 1321 steps as CMD5Checksum.
void BlocksScalar(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks)
{
    uint32_t s[4] = {state.m_word[0][0], state.m_word[1][0], state.m_word[2][0],
                     state.m_word[3][0]};
    const unsigned char* p = data[0];
    for (size_t n = 0; n < nBlocks; ++n, p += 64) {
        uint32_t x[16];
        for (int k = 0; k < 16; ++k)
            x[k] = md5rounds::LoadLE32(p + 4 * k);
        md5rounds::Rounds(s, x);
    }
    for (int w = 0; w < 4; ++w)
        state.m_word[w][0] = s[w];
}

// The lane counts below which a path is slower than the scalar one, from
// bench_md5_lanes: one 16-lane AVX2 step costs about as much as 3.2 scalar
// blocks, one 32-lane AVX-512 step (two groups of 16) about 3.5 and one
// 16-lane step of a single group about 2.4. So AVX-512 steps with 16 busy
// lanes or fewer run one group, after the busy lanes have moved into it.
const MD5LanesEngine kScalar = {MD5Isa::scalar, "scalar", 1, 0, BlocksScalar};
#if VELMORA_MD5_X86
const MD5LanesEngine kAvx2 = {MD5Isa::avx2, "avx2", 16, 4, MD5LanesBlocksAvx2};
const MD5LanesEngine kAvx512x16 = {MD5Isa::avx512, "avx512, one group", 16, 3,
                                   MD5LanesBlocksAvx512x16};
const MD5LanesEngine kAvx512 = {MD5Isa::avx512, "avx512", 32, 4, MD5LanesBlocksAvx512,
                                &kAvx512x16};
#endif

bool CpuHasAvx2()
{
#if VELMORA_MD5_X86
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// AVX-512F is all the 32-lane path uses (vpternlogd, vprold); libgcc's check
// also asks the OS whether it saves the 512-bit registers.
bool CpuHasAvx512()
{
#if VELMORA_MD5_X86
    return __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

} // namespace

const MD5LanesEngine* MD5LanesEngineFor(MD5Isa isa)
{
    switch (isa) {
    case MD5Isa::scalar:
        return &kScalar;
#if VELMORA_MD5_X86
    case MD5Isa::avx2:
        return CpuHasAvx2() ? &kAvx2 : nullptr;
    case MD5Isa::avx512:
        return CpuHasAvx512() ? &kAvx512 : nullptr;
#else
    default:
        break;
#endif
    }
    return nullptr;
}

MD5Isa MD5LanesChooseIsa(const char* forced, bool hasAvx2, bool hasAvx512)
{
    MD5Isa wanted = MD5Isa::avx512;  // unforced: the widest there is
    if (forced && std::strcmp(forced, "scalar") == 0)
        wanted = MD5Isa::scalar;
    else if (forced && std::strcmp(forced, "avx2") == 0)
        wanted = MD5Isa::avx2;
    if (wanted == MD5Isa::avx512 && hasAvx512)
        return MD5Isa::avx512;
    if (wanted != MD5Isa::scalar && hasAvx2)
        return MD5Isa::avx2;
    return MD5Isa::scalar;
}

const MD5LanesEngine& MD5LanesSelected()
{
    // A function-local static: initialised once, thread-safe, and only here.
    static const MD5LanesEngine& selected = [] () -> const MD5LanesEngine& {
        const MD5Isa isa = MD5LanesChooseIsa(std::getenv("VELMORA_MD5_ISA"), CpuHasAvx2(),
                                             CpuHasAvx512());
        const MD5LanesEngine* engine = MD5LanesEngineFor(isa);
        return engine ? *engine : kScalar;
    }();
    return selected;
}

const char* MD5LanesIsaName() { return MD5LanesSelected().name; }
int MD5LanesWidth() { return MD5LanesSelected().width; }
bool MD5LanesAvailable() { return MD5LanesSelected().isa != MD5Isa::scalar; }

void MD5LanesInitLane(MD5LaneState& state, int lane)
{
    // RFC 1321, 3.3: initialise the chaining words.
    state.m_word[0][lane] = 0x67452301u;
    state.m_word[1][lane] = 0xefcdab89u;
    state.m_word[2][lane] = 0x98badcfeu;
    state.m_word[3][lane] = 0x10325476u;
}

void MD5LanesDigestLane(const MD5LaneState& state, int lane, unsigned char digest[16])
{
    // RFC 1321, 3.5: A, B, C, D, each least significant byte first.
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            digest[4 * w + k] = static_cast<unsigned char>(state.m_word[w][lane] >> (8 * k));
}

size_t MD5LanesPad(unsigned char* tail, size_t tailLength, uint64_t totalLength)
{
    // RFC 1321, 3.1: 0x80, then zeros up to 56 bytes mod 64.
    const size_t padded = tailLength < 56 ? 64 : 128;
    tail[tailLength] = 0x80;
    std::memset(tail + tailLength + 1, 0, padded - 8 - tailLength - 1);
    // RFC 1321, 3.2: append the bit length mod 2^64, low byte first.
    const uint64_t bits = totalLength << 3;
    for (int k = 0; k < 8; ++k)
        tail[padded - 8 + size_t(k)] = static_cast<unsigned char>(bits >> (8 * k));
    return padded;
}
