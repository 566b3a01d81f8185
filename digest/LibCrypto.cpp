#include "LibCrypto.h"

#include <openssl/opensslv.h>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#define VELMORA_STRINGIFY2(x) #x
#define VELMORA_STRINGIFY(x) VELMORA_STRINGIFY2(x)

namespace libcrypto {

namespace {

// The loader's reason, or `otherwise` when it gives none.
[[noreturn]] void CannotLoad(const char* otherwise)
{
    const char* why = ::dlerror();
    throw std::runtime_error(std::string("cannot load ") + LibraryName() + ": " + (why ? why : otherwise));
}

template <typename F>
F Find(void* library, const char* name)
{
    void* const symbol = ::dlsym(library, name);
    if (!symbol)
        CannotLoad(name);
    return reinterpret_cast<F>(symbol);
}

Calls Load()
{
    // Never closed: the fetched methods live as long as the process.
    void* const library = ::dlopen(LibraryName(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        CannotLoad("not found");
    return Calls{
        Find<decltype(Calls::mdFetch)>(library, "EVP_MD_fetch"),
        Find<decltype(Calls::ctxNew)>(library, "EVP_MD_CTX_new"),
        Find<decltype(Calls::ctxFree)>(library, "EVP_MD_CTX_free"),
        Find<decltype(Calls::init)>(library, "EVP_DigestInit_ex2"),
        Find<decltype(Calls::update)>(library, "EVP_DigestUpdate"),
        Find<decltype(Calls::final)>(library, "EVP_DigestFinal_ex"),
    };
}

} // namespace

const char* LibraryName()
{
    return "libcrypto.so." VELMORA_STRINGIFY(OPENSSL_VERSION_MAJOR);
}

const Calls& Get()
{
    // A thread-safe static: one load, and a throw leaves it to the next call.
    static const Calls calls = Load();
    return calls;
}

} // namespace libcrypto
