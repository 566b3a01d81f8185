// BLAKE3 (unkeyed, 256-bit digest), written from the BLAKE3 paper.
#pragma once

#include "Blake3Rounds.h"

#include <cstddef>
#include <cstdint>

// The instruction sets with a many-inputs path.
enum class Blake3Isa { scalar, avx2, avx512 };

// One way to compress many inputs at once: `width` of them per call of `many`.
struct Blake3Path {
    Blake3Isa isa;
    const char* name;                  // "scalar", "avx2", "avx512"
    std::size_t width;                 // inputs per call: 1, 8 or 16
    blake3::ManyFn many;
    const Blake3Path* narrower;        // the path for fewer inputs than `width`; nullptr for scalar
};

// The path for `isa`, or nullptr when this build or this CPU lacks it. The
// scalar path always exists.
const Blake3Path* Blake3PathFor(Blake3Isa isa);
// What the chooser picks: the widest path the CPU has, unless `forced` (the
// value of VELMORA_BLAKE3_ISA, may be null) names one: "scalar", "avx2" or
// "avx512". A forced path the CPU lacks falls back to the widest it has below
// the one asked for; any other value is ignored. AVX-512 is used only with
// AVX2 beside it, for the inputs left over from groups of 16. Pure, for tests.
Blake3Isa Blake3ChooseIsa(const char* forced, bool hasAvx2, bool hasAvx512);
// The path chosen once per process from the CPU and VELMORA_BLAKE3_ISA; safe
// to call from any thread.
const Blake3Path& Blake3Selected();

// One running BLAKE3 digest. Whole chunks are held until a byte after them
// is seen (only then is it known that none of them is the root), and are
// then compressed `width` at a time on the path given; their chaining values
// gather in an aligned window that is merged into one subtree as soon as it
// is full. Not shared between threads.
class CBlake3
{
public:
    explicit CBlake3(const Blake3Path& path = Blake3Selected());
    // Starts a new stream; `firstChunk` other than 0 starts one subtree of a
    // longer stream instead, at that chunk, for FinalSubtree.
    void Reset(std::uint64_t firstChunk = 0);
    // Takes `size` more bytes of the stream.
    void Update(const std::uint8_t* data, std::size_t size);
    // The same for bytes that are likely in no cache of the CPU (a mapped
    // file's, straight from the page cache): their cache lines are asked for
    // a group ahead of the hashing. On 1 GiB from a mapping on 15 threads, 3
    // to 5% less CPU time; on bytes just read into a buffer, only a cost.
    void UpdateFromMemory(const std::uint8_t* data, std::size_t size);
    // Writes the 32-byte digest of the bytes taken since Reset; Reset before the next stream.
    void Final(std::uint8_t digest[blake3::kCvBytes]);
    // Writes the chaining value of the bytes taken since Reset(firstChunk)
    // as the subtree they are of a longer stream: they must be whole chunks,
    // a power of two of them, and firstChunk a multiple of that count.
    void FinalSubtree(std::uint8_t cv[blake3::kCvBytes]);
    // Takes the chaining value of the stream's next `chunks` chunks, hashed
    // elsewhere as one subtree (FinalSubtree). `chunks` is a power of two and
    // a multiple of kWindowChunks; only on a stream started by Reset(0),
    // before any Update, and after subtrees of at least as many chunks.
    void TakeSubtree(const std::uint8_t cv[blake3::kCvBytes], std::uint64_t chunks);
    // The many-inputs path this object compresses with.
    const Blake3Path& Path() const { return *m_path; }

    // Chunks whose chaining values gather before they merge into one subtree.
    static constexpr std::size_t kWindowChunks = 256;
    // The most whole chunks held back: one group of the widest path.
    static constexpr std::size_t kHeldChunks = 16;

private:
    // Update, and with kPrefetch UpdateFromMemory.
    template <bool kPrefetch>
    void Take(const std::uint8_t* data, std::size_t size);
    // The first `chunks` held chunks into the window, on any path that fits.
    void CompressHeld(std::size_t chunks);
    // One group of the path's width of whole chunks into the window.
    void HashGroup(const std::uint8_t* const chunks[]);
    // The window's `count` (a power of two) chaining values from `from`
    // merged into one subtree and pushed.
    void MergeWindow(std::uint64_t windowStart, std::size_t from, std::size_t count);
    // A subtree's chaining value onto the stack, merged with what it
    // completes; `chunksAfter` counts the chunks up to its end.
    void PushSubtree(const std::uint8_t cv[blake3::kCvBytes], std::uint64_t chunksAfter);
    // Final and FinalSubtree: the tree's last compression gets `rootFlag`
    // (the root's, or none for a subtree's chaining value).
    void Finish(std::uint8_t out[blake3::kCvBytes], std::uint32_t rootFlag);

    const Blake3Path* m_path;                                          // the many-inputs path for whole chunks
    std::uint64_t m_base = 0;                                          // counter of the stream's first chunk (a subtree's)
    std::uint64_t m_chunks = 0;                                        // chunks compressed so far: the next one's counter
    std::size_t m_heldBytes = 0;                                       // bytes at the front of m_held not yet compressed
    std::size_t m_stackSize = 0;                                       // entries of m_stack in use
    alignas(64) std::uint8_t m_held[kHeldChunks * blake3::kChunkBytes]; // the stream's last bytes, not yet compressed
    alignas(64) std::uint8_t m_window[kWindowChunks * blake3::kCvBytes]; // chaining values of the window's chunks so far
    // Chaining values of the completed subtrees left of the window, the
    // largest first: one per bit set in their count of chunks (below 2^54),
    // and room for the one being pushed.
    std::uint8_t m_stack[55][blake3::kCvBytes];
};
