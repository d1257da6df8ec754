/*
 * Checks whether a certificate chain file and a private key file belong together by loading both
 * into one TLS context, and hands the creation of a new pair to the free function of the same
 * name. A check first takes a hold on the library, then creates the context on first use and
 * reuses it in later calls. The pass phrase lives in the object because the library asks for it
 * through a callback during the key load. Unloading drops the context and pass phrase before the
 * hold, and the destructor does the same.
 */
#include "net/AsyncSslSocketLayer.h"

#include "net/Certificate.h"
#include "platform/Translate.h"

#include <algorithm>
#include <cstring>
#include <string.h>

namespace {

bool IsKeyMismatch(unsigned long error)
{
    // Reason numbers are unique only within one library part, so the part is compared before the
    // reason.
    return ERR_GET_LIB(error) == ERR_LIB_X509 && (ERR_GET_REASON(error) == X509_R_KEY_VALUES_MISMATCH ||
                                                  ERR_GET_REASON(error) == X509_R_KEY_TYPE_MISMATCH);
}

// Refusals of the library's security level rather than of the files.
bool IsSecurityPolicyRefusal(unsigned long error)
{
    if (ERR_GET_LIB(error) != ERR_LIB_SSL) {
        return false;
    }
    const int reason = ERR_GET_REASON(error);
    // Any other reason counts as a fault of the certificate file and gets no second load.
    return reason == SSL_R_EE_KEY_TOO_SMALL || reason == SSL_R_CA_KEY_TOO_SMALL ||
           reason == SSL_R_CA_MD_TOO_WEAK;
}

} // namespace

CAsyncSslSocketLayer::~CAsyncSslSocketLayer()
{
    UnloadTlsLibrary();
}

int CAsyncSslSocketLayer::LoadTlsLibrary()
{
    if (m_libraryHeld) {
        return TlsOk;
    }
    const int result = CTlsLibrary::Acquire();
    // Only a success marks the hold, so a failed attempt can be repeated and is not released
    // later.
    m_libraryHeld = result == TlsOk;
    return result;
}

void CAsyncSslSocketLayer::UnloadTlsLibrary()
{
    if (!m_libraryHeld) {
        return;
    }
    // The context goes while this object still holds the library that has to free it.
    if (m_context) {
        CTlsLibrary::ReleaseContext(m_context);
        m_context = nullptr;
    }
    ForgetKeyPassword();
    m_libraryHeld = false;
    CTlsLibrary::Release();
}

int CAsyncSslSocketLayer::LoadCertificateAndKey(const std::string& certificateFile,
                                                const std::string& keyFile, const char* keyPassword,
                                                std::string* error, bool* weak)
{
    if (const int result = LoadTlsLibrary(); result != TlsOk) {
        return result;
    }
    std::lock_guard lock(CTlsLibrary::Mutex());
    const TlsFunctions& f = CTlsLibrary::Functions();
    // The context outlives this call, so a second check on the same object loads into it again.
    if (!m_context) {
        m_context = f.SSL_CTX_new(f.TLS_method());
        if (!m_context) {
            return TlsInitFailed;
        }
        CTlsLibrary::AddContextUser(m_context);
    }

    // The callback is set even without a password: it then returns 0, whereas the library's
    // default would prompt on the terminal. It receives this object as user data and reads
    // m_keyPassword, so both must be in place before the key is loaded.
    f.SSL_CTX_set_default_passwd_cb(m_context, &CAsyncSslSocketLayer::PasswordCallback);
    f.SSL_CTX_set_default_passwd_cb_userdata(m_context, this);
    ForgetKeyPassword();
    if (keyPassword) {
        m_keyPassword = CSecret(keyPassword);
    }

    // Empties the thread's error queue, so that the errors examined below come from the loads that
    // follow.
    while (f.ERR_get_error() != 0) {
    }

    if (weak) {
        *weak = false;
    }
    // Null means no fault so far; the key steps run only while it stays null.
    const char* reason = nullptr;
    if (f.SSL_CTX_use_certificate_chain_file(m_context, certificateFile.c_str()) <= 0) {
        reason = TranslatedView("AsyncSslSocketLayer", "无法载入证书文件。").data();
        if (IsSecurityPolicyRefusal(f.ERR_peek_last_error())) {
            // Load again without the policy: only then is a fault of the file itself a fault.
            const int level = f.SSL_CTX_get_security_level(m_context);
            // Level 0 lifts the limits on key size and digest for this one retry.
            f.SSL_CTX_set_security_level(m_context, 0);
            while (f.ERR_get_error() != 0) {
            }
            if (f.SSL_CTX_use_certificate_chain_file(m_context, certificateFile.c_str()) > 0) {
                reason = nullptr;
                if (weak) {
                    *weak = true;
                }
            }
            // Restored whether or not the retry worked, since the context is kept for later calls.
            f.SSL_CTX_set_security_level(m_context, level);
        }
    }
    if (!reason && f.SSL_CTX_use_PrivateKey_file(m_context, keyFile.c_str(), SSL_FILETYPE_PEM) <= 0) {
        // The library refuses a key of another certificate while loading it; that is a mismatch.
        reason = IsKeyMismatch(f.ERR_peek_last_error())
                     ? TranslatedView("AsyncSslSocketLayer", "私钥与证书公钥不匹配。").data()
                     : TranslatedView("AsyncSslSocketLayer", "无法载入密钥文件。").data();
    } else if (!reason && f.SSL_CTX_check_private_key(m_context) == 0) {
        reason = TranslatedView("AsyncSslSocketLayer", "私钥与证书公钥不匹配。").data();
    }
    if (!reason) {
        return TlsOk;
    }
    if (error) {
        *error = reason;
    }
    return TlsRejected;
}

bool CAsyncSslSocketLayer::CreateSelfSignedCertificate(
    const std::string& file, int bits, const std::string& country, const std::string& state,
    const std::string& locality, const std::string& organisation, const std::string& unit,
    const std::string& commonName, const std::string& email, std::string& error, t_certificatewrite* written)
{
    // Filled by position: all fields are strings, so a swapped pair would compile and end up in
    // the wrong entries.
    const CertificateSubject subject{country, state, locality, organisation, unit, commonName, email};
    // The leading :: is needed, because the plain name would find this member instead of the free
    // function.
    return ::CreateSelfSignedCertificate(file, bits, subject, error, written);
}

int CAsyncSslSocketLayer::PasswordCallback(char* buffer, int size, int /*writing*/, void* layer)
{
    const auto* self = static_cast<const CAsyncSslSocketLayer*>(layer);
    if (!self || !self->m_keyPassword || !buffer || size <= 0) {
        return 0;
    }
    const std::string_view password = self->m_keyPassword->View();
    // One byte is kept for the terminator, which the returned length leaves out: with size 1024, a
    // password of 8 bytes gives 8 and one of 2000 is cut to 1023.
    const int length =
        static_cast<int>(std::min<std::size_t>(password.size(), static_cast<std::size_t>(size - 1)));
    if (length > 0) { // an empty pass phrase has no bytes to copy (and may have no address)
        std::memcpy(buffer, password.data(), static_cast<std::size_t>(length));
    }
    buffer[length] = '\0';
    return length;
}

void CAsyncSslSocketLayer::ForgetKeyPassword()
{
    m_keyPassword.reset(); // wiped as it goes
}
