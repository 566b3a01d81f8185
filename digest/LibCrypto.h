// libcrypto's message digests, loaded the first time one is needed.
#pragma once

#include <openssl/evp.h>

// Only SHA-1, SHA-2 and BLAKE2b-512 come from libcrypto, and a process that
// links it pays about a millisecond at every start to map and relocate it:
// a tenth of `velmora --digest` of a small file, and of a BLAKE3 digest of
// a gigabyte on every core. MD5, BLAKE3, xxHash and CRC-32 never load it.
namespace libcrypto {

// The calls the digest engines make, as libcrypto's headers declare them.
struct Calls {
    decltype(&EVP_MD_fetch) mdFetch;
    decltype(&EVP_MD_CTX_new) ctxNew;
    decltype(&EVP_MD_CTX_free) ctxFree;
    decltype(&EVP_DigestInit_ex2) init;
    decltype(&EVP_DigestUpdate) update;
    decltype(&EVP_DigestFinal_ex) final;
};

// Loads libcrypto on the first call, from whichever thread makes it; throws
// std::runtime_error naming the library and the loader's reason when it
// cannot be loaded (a later call tries again).
const Calls& Get();

// The file name it is loaded by: the one the headers we build with go with.
const char* LibraryName();

} // namespace libcrypto
