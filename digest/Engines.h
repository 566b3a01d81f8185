// The engines of xxHash (libxxhash), CRC-32 (zlib) and BLAKE3 (our own), for the registry.
#pragma once

#include "Blake3.h"

#include <memory>

class IHashEngine;

// XXH64, XXH3's 64-bit and 128-bit forms; digests in the canonical
// big-endian byte order, so their hex is what xxhsum prints.
std::unique_ptr<IHashEngine> MakeXxh64Engine();
std::unique_ptr<IHashEngine> MakeXxh3Engine();
std::unique_ptr<IHashEngine> MakeXxh128Engine();
// zlib's CRC-32, its 4 bytes most significant first, as SFV lists write it.
std::unique_ptr<IHashEngine> MakeCrc32Engine();
// BLAKE3's 256-bit digest, on the path chosen for this CPU or on `path`.
std::unique_ptr<IHashEngine> MakeBlake3Engine();
std::unique_ptr<IHashEngine> MakeBlake3Engine(const Blake3Path& path);
