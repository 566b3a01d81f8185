// One running digest of one stream of bytes, whatever the algorithm.
#pragma once

#include "Digest.h"

#include <cstddef>
#include <cstdint>

class CBlake3;

// Made by the algorithm registry; one per worker, reset for every file.
// Not shared between threads.
class IHashEngine
{
public:
    virtual ~IHashEngine() = default;
    // Starts a new stream.
    virtual void Reset() = 0;
    // Takes `size` more bytes of the stream.
    virtual void Update(const std::uint8_t* data, std::size_t size) = 0;
    // The digest of the bytes taken since Reset; Reset before the next stream.
    virtual Digest Final() = 0;
    // How many bytes a caller best hands Update at a time.
    virtual std::size_t PreferredRead() const = 0;
    // The BLAKE3 stream behind this engine, which a long file's pieces can
    // be hashed into on several threads (Blake3Split.h); null for the other
    // algorithms. Final still gives the digest.
    virtual CBlake3* Blake3() { return nullptr; }
};
