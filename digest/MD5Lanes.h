// Multi-buffer MD5's paths: the lanes' words, a block function per instruction set, and the dispatcher that picks one.
#pragma once

#include <cstddef>
#include <cstdint>

// The most lanes any path has (AVX-512: two registers of 16 lanes of 32 bits;
// AVX2: two registers of 8).
constexpr int kMD5MaxLanes = 32;

// The chaining words of every lane, lane-interleaved as the SIMD paths keep
// them: m_word[w][lane] is word w (A, B, C, D) of that lane.
struct MD5LaneState {
    alignas(64) uint32_t m_word[4][kMD5MaxLanes];
};

// Advances the first `width` lanes of `state` by `nBlocks` blocks each: lane i
// takes the 64-byte blocks at data[i], data[i] + 64, ... Every one of the
// `width` pointers must reach nBlocks * 64 readable bytes, used lanes or not
// (a lane nobody needs may point at any such bytes and its words are junk).
using MD5LanesBlocksFn = void (*)(MD5LaneState& state, const unsigned char* const data[],
                                  size_t nBlocks);

// The instruction sets the engine has a path for.
enum class MD5Isa { scalar, avx2, avx512 };

// One path: its block function and how many lanes it advances at once.
struct MD5LanesEngine {
    MD5Isa isa;
    const char* name;        // "scalar", "avx2", "avx512"
    int width;               // lanes per step: 1 (scalar), 16 (AVX2) or 32 (AVX-512)
    int minLanes;            // fewer busy lanes than this are faster on the scalar path
    MD5LanesBlocksFn blocks;
    // The same path over its first lanes only, for steps where no more are
    // busy and a step of every lane would cost more; nullptr when it has none.
    const MD5LanesEngine* narrow = nullptr;
};

// The path for `isa`, or nullptr when this build or this CPU lacks it. The
// scalar path always exists.
const MD5LanesEngine* MD5LanesEngineFor(MD5Isa isa);

// What the dispatcher picks: the widest path the CPU has, unless `forced`
// (the value of VELMORA_MD5_ISA, may be null) names one: "scalar", "avx2" or
// "avx512". A forced path the CPU lacks falls back to the widest path it has
// below the one asked for (avx512 -> avx2 -> scalar); any other value is
// ignored. Pure, for tests; the dispatcher passes the CPU's features.
MD5Isa MD5LanesChooseIsa(const char* forced, bool hasAvx2, bool hasAvx512);

// The path chosen once per process from the CPU and VELMORA_MD5_ISA. Safe to
// call from any thread; the choice is made on the first call.
const MD5LanesEngine& MD5LanesSelected();
const char* MD5LanesIsaName();   // the selected path's name
int MD5LanesWidth();             // its lanes per step (1 for scalar)
bool MD5LanesAvailable();        // false when the selected path is scalar

// Lane helpers, for the lane manager and for callers of the block function.
// Sets lane `lane` to the RFC 1321 initial words (3.3).
void MD5LanesInitLane(MD5LaneState& state, int lane);
// The 16 digest bytes of lane `lane` (A, B, C, D, least significant byte first).
void MD5LanesDigestLane(const MD5LaneState& state, int lane, unsigned char digest[16]);
// RFC 1321, 3.1 and 3.2: writes the padding and the 64-bit bit length of a
// message of `totalLength` bytes after the last `tailLength` (< 64) bytes at
// `tail`, which must have room for 128 bytes. Returns the bytes that now make
// whole final blocks there: 64 or 128.
size_t MD5LanesPad(unsigned char* tail, size_t tailLength, uint64_t totalLength);
