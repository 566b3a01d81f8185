#include "Blake3.h"

#if VELMORA_BLAKE3_X86
#include "arch/Blake3Arch.h"
#endif

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

using namespace blake3;

namespace {

// UpdateFromMemory: while a group of chunks is hashed, the cache lines of
// the caller's bytes this far on (a group of the widest path's) are asked
// for. The kernels read their inputs 1 KiB apart, and bytes that come
// straight from memory would otherwise reach the core line by line as the
// kernel stalls on them.
constexpr std::size_t kPrefetchAhead = CBlake3::kHeldChunks * kChunkBytes;
constexpr std::size_t kCacheLine = 64;

// Little-endian words, as BLAKE3 defines them, whatever the machine's byte order.
std::uint32_t LoadLE32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

void StoreLE32(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// The quarter-round G on state words a, b, c, d with message words mx, my.
[[gnu::always_inline]] inline void G(std::uint32_t v[16], int a, int b, int c, int d, std::uint32_t mx,
                                     std::uint32_t my)
{
    v[a] = v[a] + v[b] + mx;
    v[d] = std::rotr(v[d] ^ v[a], 16);
    v[c] = v[c] + v[d];
    v[b] = std::rotr(v[b] ^ v[c], 12);
    v[a] = v[a] + v[b] + my;
    v[d] = std::rotr(v[d] ^ v[a], 8);
    v[c] = v[c] + v[d];
    v[b] = std::rotr(v[b] ^ v[c], 7);
}

// The compression function. The state is the chaining value, the IV's
// first four words, the counter's two halves, the block length and the flags;
// seven rounds of columns then diagonals, the message words permuted between
// rounds; the output's first half is the new chaining value.
void Compress(const std::uint32_t cv[8], const std::uint8_t block[kBlockBytes], std::uint32_t blockLen,
              std::uint64_t counter, std::uint32_t flags, std::uint32_t out[16])
{
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = LoadLE32(block + 4 * i);
    std::uint32_t v[16] = {cv[0], cv[1], cv[2], cv[3], cv[4], cv[5], cv[6], cv[7],
                           kIV[0], kIV[1], kIV[2], kIV[3],
                           std::uint32_t(counter), std::uint32_t(counter >> 32), blockLen, flags};
#pragma GCC unroll 7
    for (int r = 0; r < kRounds; ++r) {
        const auto& s = kSchedule.word[r];
        G(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
        G(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
        G(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
        G(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
        G(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
        G(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
        G(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
        G(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
    for (int i = 0; i < 8; ++i) {
        out[i] = v[i] ^ v[i + 8];
        out[i + 8] = v[i + 8] ^ cv[i];
    }
}

void StoreCv(std::uint8_t* out, const std::uint32_t cv[8])
{
    for (int i = 0; i < 8; ++i)
        StoreLE32(out + 4 * i, cv[i]);
}

// The scalar path: one input, block after block.
void ManyScalar(const std::uint8_t* const inputs[], std::size_t blocks, const std::uint32_t key[8],
                std::uint64_t counter, bool, std::uint32_t flags, std::uint32_t flagsStart, std::uint32_t flagsEnd,
                std::uint8_t* out)
{
    std::uint32_t cv[8];
    std::copy(key, key + 8, cv);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint32_t f = flags | (b == 0 ? flagsStart : 0) | (b + 1 == blocks ? flagsEnd : 0);
        std::uint32_t words[16];
        Compress(cv, inputs[0] + b * kBlockBytes, kBlockBytes, counter, f, words);
        std::copy(words, words + 8, cv);
    }
    StoreCv(out, cv);
}

const Blake3Path kScalar = {Blake3Isa::scalar, "scalar", 1, ManyScalar, nullptr};
#if VELMORA_BLAKE3_X86
const Blake3Path kAvx2 = {Blake3Isa::avx2, "avx2", 8, Blake3Many8Avx2, &kScalar};
const Blake3Path kAvx512 = {Blake3Isa::avx512, "avx512", 16, Blake3Many16Avx512, &kAvx2};
#endif

bool CpuHasAvx2()
{
#if VELMORA_BLAKE3_X86
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// libgcc's check also asks the OS whether it saves the 512-bit registers.
bool CpuHasAvx512()
{
#if VELMORA_BLAKE3_X86
    return __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

// `count` inputs through `path`, its width at a time, the rest on the
// narrower paths; as ManyFn otherwise.
void Many(const Blake3Path& path, const std::uint8_t* const inputs[], std::size_t count, std::size_t blocks,
          std::uint64_t counter, bool countEach, std::uint32_t flags, std::uint32_t flagsStart,
          std::uint32_t flagsEnd, std::uint8_t* out)
{
    const Blake3Path* p = &path;
    for (std::size_t i = 0; i < count; i += p->width) {
        while (count - i < p->width)
            p = p->narrower;
        p->many(inputs + i, blocks, kIV, counter + (countEach ? i : 0), countEach, flags, flagsStart, flagsEnd,
                out + kCvBytes * i);
    }
}

// A compression not yet made: the last one of a chunk or a parent, which is
// either a chaining value or, with the root flag, the digest.
struct Output {
    std::uint32_t cv[8];                  // the chaining value it starts from
    std::uint8_t block[kBlockBytes];      // its block, zero-padded
    std::uint32_t blockLen;               // bytes of the block that are input
    std::uint64_t counter;                // the chunk's counter; 0 for a parent
    std::uint32_t flags;                  // its flags, without the root flag
};

void ChainingValue(const Output& o, std::uint8_t out[kCvBytes])
{
    std::uint32_t words[16];
    Compress(o.cv, o.block, o.blockLen, o.counter, o.flags, words);
    StoreCv(out, words);
}

// A chunk of 0 (empty input only) to 1024 bytes, all but its last block
// compressed.
Output ChunkOutput(const std::uint8_t* data, std::size_t size, std::uint64_t counter)
{
    Output o{};
    std::copy(kIV, kIV + 8, o.cv);
    const std::size_t blocks = size == 0 ? 1 : (size + kBlockBytes - 1) / kBlockBytes;
    for (std::size_t b = 0; b + 1 < blocks; ++b) {
        std::uint32_t words[16];
        Compress(o.cv, data + b * kBlockBytes, kBlockBytes, counter, b == 0 ? kChunkStart : 0, words);
        std::copy(words, words + 8, o.cv);
    }
    o.blockLen = std::uint32_t(size - (blocks - 1) * kBlockBytes);
    if (o.blockLen)
        std::memcpy(o.block, data + (blocks - 1) * kBlockBytes, o.blockLen);
    o.counter = counter;
    o.flags = (blocks == 1 ? kChunkStart : 0) | kChunkEnd;
    return o;
}

// A parent's block is its children's chaining values, left then right.
Output ParentOutput(const std::uint8_t left[kCvBytes], const std::uint8_t right[kCvBytes])
{
    Output o{};
    std::copy(kIV, kIV + 8, o.cv);
    std::memcpy(o.block, left, kCvBytes);
    std::memcpy(o.block + kCvBytes, right, kCvBytes);
    o.blockLen = kBlockBytes;
    o.counter = 0;
    o.flags = kParent;
    return o;
}

} // namespace

const Blake3Path* Blake3PathFor(Blake3Isa isa)
{
    switch (isa) {
    case Blake3Isa::scalar:
        return &kScalar;
#if VELMORA_BLAKE3_X86
    case Blake3Isa::avx2:
        return CpuHasAvx2() ? &kAvx2 : nullptr;
    case Blake3Isa::avx512:
        return CpuHasAvx512() && CpuHasAvx2() ? &kAvx512 : nullptr;
#else
    default:
        break;
#endif
    }
    return nullptr;
}

Blake3Isa Blake3ChooseIsa(const char* forced, bool hasAvx2, bool hasAvx512)
{
    Blake3Isa wanted = Blake3Isa::avx512;   // unforced: the widest there is
    if (forced && std::strcmp(forced, "scalar") == 0)
        wanted = Blake3Isa::scalar;
    else if (forced && std::strcmp(forced, "avx2") == 0)
        wanted = Blake3Isa::avx2;
    if (wanted == Blake3Isa::avx512 && hasAvx512 && hasAvx2)
        return Blake3Isa::avx512;
    if (wanted != Blake3Isa::scalar && hasAvx2)
        return Blake3Isa::avx2;
    return Blake3Isa::scalar;
}

const Blake3Path& Blake3Selected()
{
    static const Blake3Path& selected = []() -> const Blake3Path& {
        const Blake3Path* path = Blake3PathFor(
            Blake3ChooseIsa(std::getenv("VELMORA_BLAKE3_ISA"), CpuHasAvx2(), CpuHasAvx512()));
        return path ? *path : kScalar;
    }();
    return selected;
}

CBlake3::CBlake3(const Blake3Path& path) : m_path(&path)
{
    Reset();
}

void CBlake3::Reset(std::uint64_t firstChunk)
{
    m_base = firstChunk;
    m_chunks = 0;
    m_heldBytes = 0;
    m_stackSize = 0;
}

void CBlake3::Update(const std::uint8_t* data, std::size_t size)
{
    Take<false>(data, size);
}

void CBlake3::UpdateFromMemory(const std::uint8_t* data, std::size_t size)
{
    Take<true>(data, size);
}

template <bool kPrefetch>
void CBlake3::Take(const std::uint8_t* data, std::size_t size)
{
    // Complete the chunk in hand first, so that m_held holds whole chunks.
    if (const std::size_t part = m_heldBytes % kChunkBytes; part && size) {
        const std::size_t take = std::min(size, kChunkBytes - part);
        std::memcpy(m_held + m_heldBytes, data, take);
        m_heldBytes += take;
        data += take;
        size -= take;
    }
    // A group of whole chunks with a byte after them: the held ones, then
    // the caller's, read where they are.
    const std::size_t width = m_path->width;
    while (m_heldBytes + size > width * kChunkBytes) {
        const std::size_t held = m_heldBytes / kChunkBytes;
        const std::uint8_t* chunks[kHeldChunks];
        for (std::size_t i = 0; i < width; ++i)
            chunks[i] = i < held ? m_held + i * kChunkBytes : data + (i - held) * kChunkBytes;
        if constexpr (kPrefetch)
            for (std::size_t at = kPrefetchAhead, end = std::min(size, kPrefetchAhead + width * kChunkBytes);
                 at < end; at += kCacheLine)
                __builtin_prefetch(data + at);
        HashGroup(chunks);
        data += (width - held) * kChunkBytes;
        size -= (width - held) * kChunkBytes;
        m_heldBytes = 0;
    }
    std::memcpy(m_held + m_heldBytes, data, size);
    m_heldBytes += size;
}

void CBlake3::HashGroup(const std::uint8_t* const chunks[])
{
    const std::size_t width = m_path->width;
    const std::size_t slot = std::size_t(m_chunks % kWindowChunks);
    m_path->many(chunks, kBlocksPerChunk, kIV, m_base + m_chunks, true, 0, kChunkStart, kChunkEnd,
                 m_window + slot * kCvBytes);
    m_chunks += width;
    // Every chunk compressed had a byte after it, so the full window is no root.
    if (slot + width == kWindowChunks)
        MergeWindow(m_chunks - kWindowChunks, 0, kWindowChunks);
}

void CBlake3::CompressHeld(std::size_t chunks)
{
    const std::uint8_t* inputs[kHeldChunks];
    for (std::size_t i = 0; i < chunks; ++i)
        inputs[i] = m_held + i * kChunkBytes;
    const std::size_t slot = std::size_t(m_chunks % kWindowChunks);
    Many(*m_path, inputs, chunks, kBlocksPerChunk, m_base + m_chunks, true, 0, kChunkStart, kChunkEnd,
         m_window + slot * kCvBytes);
    m_chunks += chunks;
}

void CBlake3::MergeWindow(std::uint64_t windowStart, std::size_t from, std::size_t count)
{
    // Level after level of parents, in place: parent i is written over
    // the first half of its children's bytes after they are read.
    std::uint8_t* level = m_window + from * kCvBytes;
    const std::uint8_t* inputs[kWindowChunks / 2];
    for (std::size_t n = count; n > 1; n /= 2) {
        for (std::size_t i = 0; i < n / 2; ++i)
            inputs[i] = level + 2 * kCvBytes * i;
        Many(*m_path, inputs, n / 2, 1, 0, false, kParent, 0, 0, level);
    }
    PushSubtree(level, windowStart + from + count);
}

void CBlake3::PushSubtree(const std::uint8_t cv[kCvBytes], std::uint64_t chunksAfter)
{
    // 5.1.2: the stack holds one subtree per bit set in the count of chunks
    // so far, so a push merges the subtrees it completes. None of them is
    // the root: the stream's last chunk is always still held.
    std::memcpy(m_stack[m_stackSize++], cv, kCvBytes);
    while (m_stackSize > std::size_t(std::popcount(chunksAfter))) {
        ChainingValue(ParentOutput(m_stack[m_stackSize - 2], m_stack[m_stackSize - 1]), m_stack[m_stackSize - 2]);
        --m_stackSize;
    }
}

void CBlake3::TakeSubtree(const std::uint8_t cv[kCvBytes], std::uint64_t chunks)
{
    // Whole subtrees so far and no bytes held: the window is empty, and
    // stays aligned after this one.
    PushSubtree(cv, m_chunks + chunks);
    m_chunks += chunks;
}

void CBlake3::Final(std::uint8_t digest[kCvBytes])
{
    Finish(digest, kRoot);
}

void CBlake3::FinalSubtree(std::uint8_t cv[kCvBytes])
{
    if (m_chunks + m_heldBytes / kChunkBytes < kWindowChunks) {
        Finish(cv, 0);
        return;
    }
    // Whole chunks and no root among them: the held ones are compressed as
    // the others were, on the wide path. A power of two of at least a
    // window's chunks then fills the window, which merges with the stack
    // into the one subtree they make.
    CompressHeld(m_heldBytes / kChunkBytes);
    m_heldBytes = 0;
    MergeWindow(m_chunks - kWindowChunks, 0, kWindowChunks);
    std::memcpy(cv, m_stack[0], kCvBytes);
}

void CBlake3::Finish(std::uint8_t out[kCvBytes], std::uint32_t rootFlag)
{
    // m_held is whole chunks and then the last chunk: 1 to 1024 bytes, or
    // none for an empty stream.
    const std::size_t whole = m_heldBytes ? (m_heldBytes - 1) / kChunkBytes : 0;
    CompressHeld(whole);
    // The window so far, as aligned subtrees of decreasing size.
    const std::size_t inWindow = std::size_t(m_chunks % kWindowChunks);
    const std::uint64_t windowStart = m_chunks - inWindow;
    std::size_t from = 0;
    for (std::size_t size = kWindowChunks / 2; size > 0; size /= 2) {
        if (inWindow & size) {
            MergeWindow(windowStart, from, size);
            from += size;
        }
    }
    // The last chunk, then each subtree on the stack as the left child
    // of everything right of it; the last compression is the root.
    Output o = ChunkOutput(m_held + whole * kChunkBytes, m_heldBytes - whole * kChunkBytes, m_base + m_chunks);
    for (std::size_t i = m_stackSize; i-- > 0;) {
        std::uint8_t right[kCvBytes];
        ChainingValue(o, right);
        o = ParentOutput(m_stack[i], right);
    }
    // The root's counter counts output blocks; the digest is the first. A
    // subtree's last compression is its chaining value, counter and all.
    std::uint32_t words[16];
    Compress(o.cv, o.block, o.blockLen, rootFlag ? 0 : o.counter, o.flags | rootFlag, words);
    StoreCv(out, words);
}
