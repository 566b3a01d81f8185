// The engines of xxHash (libxxhash), CRC-32 (zlib), BLAKE2b's shorter lengths (libb2) and BLAKE3 (our own), for the registry.
#pragma once

#include "Blake3.h"

#include <cstddef>
#include <memory>

class IHashEngine;

// XXH64, XXH3's 64-bit and 128-bit forms; digests in the canonical
// big-endian byte order, so their hex is what xxhsum prints.
std::unique_ptr<IHashEngine> MakeXxh64Engine();
std::unique_ptr<IHashEngine> MakeXxh3Engine();
std::unique_ptr<IHashEngine> MakeXxh128Engine();
// zlib's CRC-32, its 4 bytes most significant first, as SFV lists write it.
std::unique_ptr<IHashEngine> MakeCrc32Engine();
// BLAKE2b of `bytes` (1 to 63) bytes, as b2sum -l writes it; its digest's
// algorithm is the registry's row of that length.
std::unique_ptr<IHashEngine> MakeBlake2bEngine(std::size_t bytes);
// BLAKE3's 256-bit digest, on the path chosen for this CPU or on `path`.
std::unique_ptr<IHashEngine> MakeBlake3Engine();
std::unique_ptr<IHashEngine> MakeBlake3Engine(const Blake3Path& path);
