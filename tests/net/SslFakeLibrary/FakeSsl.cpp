// A stand-in for libssl that exports every entry point the binding looks up, but whose library
// initialisation fails. Only the names matter; none of the stubs but the initialisation is called.

#include "net/TlsFunctionList.h"

#include <cstdint>

struct ossl_init_settings_st;

#define QUARROW_FAKE_ENTRY(name)                                                                             \
    extern "C" __attribute__((visibility("default"))) void name() {}

// Defined below with its real signature.
#define OPENSSL_init_ssl OPENSSL_init_ssl_stub_unused
QUARROW_LIBSSL_FUNCTIONS(QUARROW_FAKE_ENTRY)
#undef OPENSSL_init_ssl

extern "C" __attribute__((visibility("default"))) int OPENSSL_init_ssl(std::uint64_t,
                                                                       const ossl_init_settings_st*)
{
    return 0;
}
