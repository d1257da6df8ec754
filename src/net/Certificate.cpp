/*
 * Builds an RSA key and a certificate signed with it in memory, encodes both as PEM and passes the
 * text in one piece to WriteCertificateFile. The target is therefore not touched until generating,
 * signing and encoding have succeeded. Library objects sit in scope guards, so an early return
 * frees whatever exists by then. The PEM text holds the key in clear, so the copy buffer and the
 * final string are wiped after use.
 */
#include "net/Certificate.h"

#include "net/CertificateFile.h"
#include "net/TlsLibrary.h"
#include "platform/Translate.h"

#include <cctype>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long ValiditySeconds = 31536000; // 365 days
constexpr unsigned long PublicExponent = 65537;
constexpr int CopyPieceSize = 1000;

// Frees a library object through the looked-up entry point when the scope ends.
template <typename T, typename R = void> class Owned
{
public:
    using Free = R (*)(T*);
    // R exists for free functions that return something, such as BIO_free with its int; the result
    // is dropped.
    Owned(T* object, Free free) : m_object(object), m_free(free) {}
    ~Owned()
    {
        if (m_object) {
            m_free(m_object);
        }
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* get() const { return m_object; }
    // For calls that store a new object through a pointer. The guard must be empty then, as an
    // object already held would not be freed.
    T** out() { return &m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
    Free m_free;
};

std::string UpperAscii(std::string text)
{
    for (char& c : text) {
        // The cast to unsigned char matters for UTF-8 bytes above 127, which may be negative as
        // char and are then outside what toupper accepts.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool GenerateRsaKey(const TlsFunctions& f, EVP_PKEY_CTX* context, int bits, Owned<EVP_PKEY>& key)
{
    // The context must be initialised for key generation before it takes the size.
    if (bits <= 0 || f.EVP_PKEY_keygen_init(context) <= 0 ||
        f.EVP_PKEY_CTX_set_rsa_keygen_bits(context, bits) <= 0) {
        return false;
    }
    // The set1 call copies the number, so this guard still owns and frees its own.
    Owned<BIGNUM> exponent(f.BN_new(), f.BN_free);
    if (!exponent || f.BN_set_word(exponent.get(), PublicExponent) != 1 ||
        f.EVP_PKEY_CTX_set1_rsa_keygen_pubexp(context, exponent.get()) <= 0) {
        return false;
    }
    return f.EVP_PKEY_generate(context, key.out()) > 0 && key;
}

void AddSubject(const TlsFunctions& f, X509_NAME* name, const CertificateSubject& subject)
{
    // Our texts are UTF-8; plain ASCII comes out exactly as an ASCII entry would.
    const auto add = [&](const char* field, const std::string& value) {
        // The first -1 reads the value up to its terminator, the second appends the entry at the
        // end, and 0 gives it a set of its own. The result is ignored, so a refused value, such as
        // a country of three letters, just leaves no entry.
        f.X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0);
    };
    add("CN", subject.commonName);
    add("C", UpperAscii(subject.country));
    add("ST", subject.state);
    add("L", subject.locality);
    add("O", subject.organisation);
    add("OU", subject.unit);
    f.X509_NAME_add_entry_by_NID(name, NID_pkcs9_emailAddress, MBSTRING_UTF8,
                                 reinterpret_cast<const unsigned char*>(subject.email.c_str()), -1, -1, 0);
}

bool WritePem(const TlsFunctions& f, BIO* out, EVP_PKEY* key, X509* certificate)
{
    // A generated key is always RSA, so its traditional form is "RSA PRIVATE KEY".
    auto writeKey = reinterpret_cast<i2d_of_void*>(f.i2d_PrivateKey);
    auto writeCertificate = reinterpret_cast<i2d_of_void*>(f.i2d_X509);
    // The null cipher leaves the key unencrypted. The certificate is written only if the key went
    // in.
    return f.PEM_ASN1_write_bio(writeKey, PEM_STRING_RSA, out, key, nullptr, nullptr, 0, nullptr, nullptr) ==
               1 &&
           f.PEM_ASN1_write_bio(writeCertificate, PEM_STRING_X509, out, certificate, nullptr, nullptr, 0,
                                nullptr, nullptr) == 1;
}

// The buffer's contents (the key in clear among them), read out whole.
std::string TakeContents(const TlsFunctions& f, BIO* pem)
{
    std::string contents;
    // Growing the string on the way would leave copies of the key in freed memory that nobody
    // wipes.
    contents.reserve(f.BIO_ctrl_pending(pem)); // one buffer, wiped by the caller
    char piece[CopyPieceSize];
    // With 2900 bytes pending, the reads give 1000, 1000 and 900.
    while (f.BIO_ctrl_pending(pem) > 0) {
        const int length = f.BIO_read(pem, piece, sizeof piece);
        // Ends the loop if a read yields nothing although bytes are reported as pending.
        if (length <= 0) {
            break;
        }
        contents.append(piece, static_cast<std::size_t>(length));
    }
    // A plain memset just before the end of the buffer's life could be optimised away.
    explicit_bzero(piece, sizeof piece);
    return contents;
}

} // namespace

bool CreateSelfSignedCertificate(const std::string& file, int bits, const CertificateSubject& subject,
                                 std::string& error, t_certificatewrite* written)
{
    // Declared before the guards and so destroyed after them: their destructors still call library
    // functions.
    CTlsLibraryHold library;
    if (library.Result() != TlsOk) {
        error = Translate("Certificate", "无法初始化 SSL 库");
        return false;
    }
    const TlsFunctions& f = library.Functions();

    Owned<EVP_PKEY_CTX> keyContext(f.EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                   f.EVP_PKEY_CTX_free);
    if (!keyContext) {
        error = Translate("Certificate", "无法创建密钥对象");
        return false;
    }
    Owned<X509> certificate(f.X509_new(), f.X509_free);
    if (!certificate) {
        error = Translate("Certificate", "无法创建证书对象");
        return false;
    }
    Owned<EVP_PKEY> key(nullptr, f.EVP_PKEY_free);
    if (!GenerateRsaKey(f, keyContext.get(), bits, key)) {
        error = Translate("Certificate", "无法将 rsa 密钥分配到密钥对象中");
        return false;
    }

    // One clock reading for both ends, so the period is exactly 365 days.
    std::time_t now = std::time(nullptr);
    X509* x = certificate.get();
    f.X509_set_version(x, X509_VERSION_3);
    f.ASN1_INTEGER_set(f.X509_get_serialNumber(x), 0);
    f.X509_time_adj(f.X509_getm_notBefore(x), 0, &now);
    // The offset is in seconds: a clock of 1700000000 gives an end of 1731536000.
    f.X509_time_adj(f.X509_getm_notAfter(x), ValiditySeconds, &now);
    f.X509_set_pubkey(x, key.get());
    // The name still belongs to the certificate, so it is filled in place and not freed here.
    X509_NAME* name = f.X509_get_subject_name(x);
    AddSubject(f, name, subject);
    // Copies the name, so the subject must be complete by now for the issuer to equal it.
    f.X509_set_issuer_name(x, name);
    // Signing comes last because the signature covers the fields set above; changing one
    // afterwards would invalidate it.
    if (f.X509_sign(x, key.get(), f.EVP_sha256()) == 0) {
        error = Translate("Certificate", "无法为证书签名");
        return false;
    }

    Owned<BIO, int> pem(f.BIO_new(f.BIO_s_mem()), f.BIO_free);
    if (!pem || !WritePem(f, pem.get(), key.get(), x)) {
        error = Translate("Certificate", "无法写入输出文件");
        return false;
    }
    std::string contents = TakeContents(f, pem.get());
    const bool ok = WriteCertificateFile(file, contents, error, written);
    // Wiped after a failed write as well, which is why the result is stored first.
    explicit_bzero(contents.data(), contents.size());
    return ok;
}
