#pragma once
// OpenSSL bound at run time: both libraries are opened when the first user needs them, every
// entry point is looked up by name (all or nothing), and they are closed when the last user lets go.
// Only the types and prototypes come from the headers; every call goes through the pointers below.

#include "net/TlsFunctionList.h"

#include <map>
#include <mutex>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <string>

// Result codes of the binding operations.
enum TlsResult : int {
    TlsOk = 0,
    TlsLibraryMissing = 2, // a library file is missing or lacks a required function
    TlsInitFailed = 4,     // initialisation, or creating a context, failed
    TlsRejected = 8,       // certificate, key or their pairing rejected (a text says which)
};

#define QUARROW_TLS_POINTER(name) decltype(&::name) name = nullptr;

struct TlsFunctions
{
    QUARROW_LIBCRYPTO_FUNCTIONS(QUARROW_TLS_POINTER)
    QUARROW_LIBSSL_FUNCTIONS(QUARROW_TLS_POINTER)
};

#undef QUARROW_TLS_POINTER

// The process-wide binding state. One lock guards the reference count, the library handles and
// the context registry; it is recursive so an operation holding it may call the others.
class CTlsLibrary
{
public:
    static constexpr const char* DefaultCryptoLibrary = "libcrypto.so.3";
    static constexpr const char* DefaultSslLibrary = "libssl.so.3";

    // File names opened by the next load (dlopen rules: a bare name is searched, a path is taken
    // as is). Takes effect only while nothing is loaded.
    static void SetLibraryNames(std::string cryptoLibrary, std::string sslLibrary);

    // Adds one hold on the libraries, loading them when there is none: TlsOk, TlsLibraryMissing
    // or TlsInitFailed. On failure nothing stays loaded and no hold is taken.
    static int Acquire();
    // Drops one hold; the last one closes both libraries.
    static void Release();

    // Valid while the caller holds the libraries.
    static const TlsFunctions& Functions();

    static std::recursive_mutex& Mutex();
    static int ReferenceCount();
    static bool IsLoaded();

    // Context registry: how many users each context has. A context is freed with its last user.
    static void AddContextUser(SSL_CTX* context);
    static void ReleaseContext(SSL_CTX* context);
    static int ContextUsers(SSL_CTX* context);
};

// One hold on the libraries for the lifetime of the object.
class CTlsLibraryHold
{
public:
    CTlsLibraryHold() : m_result(CTlsLibrary::Acquire()) {}
    ~CTlsLibraryHold()
    {
        if (m_result == TlsOk) {
            CTlsLibrary::Release();
        }
    }
    CTlsLibraryHold(const CTlsLibraryHold&) = delete;
    CTlsLibraryHold& operator=(const CTlsLibraryHold&) = delete;

    int Result() const { return m_result; }
    const TlsFunctions& Functions() const { return CTlsLibrary::Functions(); }

private:
    int m_result;
};
