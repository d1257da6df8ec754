/*
 * Opens libcrypto and libssl at run time and shares them among users by counting holds. The first
 * Acquire fills the function table, later ones only raise the count, and the Release that brings
 * it to zero closes the libraries and empties the table. A second count, kept per SSL_CTX, decides
 * when a context is freed. Both counts live in one BindingState under one mutex.
 */
#include "net/TlsLibrary.h"

#include <dlfcn.h>

namespace {

struct BindingState
{
    std::recursive_mutex mutex;
    std::string cryptoName = CTlsLibrary::DefaultCryptoLibrary;
    std::string sslName = CTlsLibrary::DefaultSslLibrary;
    void* crypto = nullptr;
    void* ssl = nullptr;
    int references = 0;
    TlsFunctions functions;
    std::map<SSL_CTX*, int> contexts;
};

// A function-local static is built on first use, so the state is ready even for callers that run
// during static initialisation.
BindingState& State()
{
    static BindingState state;
    return state;
}

template <typename Pointer> bool LookUp(void* library, const char* name, Pointer& pointer)
{
    pointer = reinterpret_cast<Pointer>(dlsym(library, name));
    return pointer != nullptr;
}

bool LookUpCrypto(void* library, TlsFunctions& f)
{
    bool all = true;
// LookUp stands before "&& all" so that each name is still looked up after one is missing.
#define QUARROW_TLS_LOOKUP(name) all = LookUp(library, #name, f.name) && all;
    QUARROW_LIBCRYPTO_FUNCTIONS(QUARROW_TLS_LOOKUP)
#undef QUARROW_TLS_LOOKUP
    return all;
}

bool LookUpSsl(void* library, TlsFunctions& f)
{
    bool all = true;
#define QUARROW_TLS_LOOKUP(name) all = LookUp(library, #name, f.name) && all;
    QUARROW_LIBSSL_FUNCTIONS(QUARROW_TLS_LOOKUP)
#undef QUARROW_TLS_LOOKUP
    return all;
}

// Caller holds the lock.
void CloseLibraries(BindingState& s)
{
    // libssl depends on libcrypto, so it is closed first, the reverse of the opening order.
    if (s.ssl) {
        dlclose(s.ssl);
        s.ssl = nullptr;
    }
    if (s.crypto) {
        dlclose(s.crypto);
        s.crypto = nullptr;
    }
    // The pointers lead into code that may now be unmapped. Functions() returns this same table,
    // so references kept from earlier see null pointers from here on.
    s.functions = TlsFunctions{};
}

// Caller holds the lock.
int OpenLibraries(BindingState& s)
{
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so they are reached only
    // through the handle.
    s.crypto = dlopen(s.cryptoName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!s.crypto) {
        return TlsLibraryMissing;
    }
    if (!LookUpCrypto(s.crypto, s.functions)) {
        CloseLibraries(s);
        return TlsLibraryMissing;
    }
    s.ssl = dlopen(s.sslName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!s.ssl || !LookUpSsl(s.ssl, s.functions)) {
        CloseLibraries(s);
        return TlsLibraryMissing;
    }
    const uint64_t options = OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS;
    // Both libraries are complete at this point, so a failure here gets its own result code.
    if (s.functions.OPENSSL_init_ssl(options, nullptr) != 1) {
        CloseLibraries(s);
        return TlsInitFailed;
    }
    return TlsOk;
}

} // namespace

void CTlsLibrary::SetLibraryNames(std::string cryptoLibrary, std::string sslLibrary)
{
    BindingState& s = State();
    std::lock_guard lock(s.mutex);
    s.cryptoName = std::move(cryptoLibrary);
    s.sslName = std::move(sslLibrary);
}

int CTlsLibrary::Acquire()
{
    BindingState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.references == 0) {
        if (const int result = OpenLibraries(s); result != TlsOk) {
            // The count is still zero, so the next Acquire tries to load again.
            return result;
        }
    }
    ++s.references;
    return TlsOk;
}

void CTlsLibrary::Release()
{
    BindingState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.references == 0) {
        // A Release without a matching hold is ignored and cannot push the count below zero.
        return;
    }
    if (--s.references == 0) {
        CloseLibraries(s);
    }
}

const TlsFunctions& CTlsLibrary::Functions()
{
    return State().functions;
}

std::recursive_mutex& CTlsLibrary::Mutex()
{
    return State().mutex;
}

int CTlsLibrary::ReferenceCount()
{
    BindingState& s = State();
    std::lock_guard lock(s.mutex);
    return s.references;
}

bool CTlsLibrary::IsLoaded()
{
    BindingState& s = State();
    std::lock_guard lock(s.mutex);
    return s.crypto != nullptr || s.ssl != nullptr;
}

void CTlsLibrary::AddContextUser(SSL_CTX* context)
{
    BindingState& s = State();
    std::lock_guard lock(s.mutex);
    // A context seen for the first time starts at 0 and so becomes 1. Two calls need two calls of
    // ReleaseContext before the context is freed.
    ++s.contexts[context];
}

void CTlsLibrary::ReleaseContext(SSL_CTX* context)
{
    BindingState& s = State();
    std::lock_guard lock(s.mutex);
    const auto found = s.contexts.find(context);
    if (found == s.contexts.end()) {
        return;
    }
    if (--found->second == 0) {
        s.contexts.erase(found);
        // This goes through the function table, so a hold on the libraries must still exist when
        // the last user of a context lets go.
        s.functions.SSL_CTX_free(context);
    }
}

int CTlsLibrary::ContextUsers(SSL_CTX* context)
{
    BindingState& s = State();
    std::lock_guard lock(s.mutex);
    const auto found = s.contexts.find(context);
    return found == s.contexts.end() ? 0 : found->second;
}
