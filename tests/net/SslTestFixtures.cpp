/*
 * Builds the TLS tests' material by calling OpenSSL directly and passing it on as owned handles,
 * PEM text or files in a scratch directory. Keys come first, a certificate is then signed with one
 * of them, and each PEM writer goes through a memory BIO that is copied into a string. Setup
 * failures throw, while the PEM readers return null so that a test can assert on the result.
 */
#include "SslTestFixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace {

struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

// Throws instead of using a gtest assertion, because fatal assertions need a function returning
// void and most callers here return a value.
void Require(bool condition, const char* what)
{
    if (!condition) {
        throw std::runtime_error(what);
    }
}

// The callback gets a fresh memory BIO and must return 1, OpenSSL's success value for the PEM
// writers.
template <typename Write> std::string ToPem(Write write)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    Require(bio && write(bio.get()) == 1, "PEM output failed");
    char* data = nullptr;
    // data points into the BIO's own buffer and has no terminator, so the text is copied by length
    // before the BIO is freed on return.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace

TempDir::TempDir()
{
    // mkdtemp overwrites the six X characters in place, so it needs this writable string, which
    // afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "quarrow-tls-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TempDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    Require(out.good(), "writing a fixture failed");
}

KeyPtr MakeRsaKey(int bits)
{
    KeyPtr key(EVP_RSA_gen(static_cast<unsigned int>(bits)));
    Require(key != nullptr, "RSA key generation failed");
    return key;
}

CertificatePtr MakeSelfSigned(EVP_PKEY* key)
{
    CertificatePtr certificate(X509_new());
    X509* x = certificate.get();
    Require(x != nullptr, "X509_new failed");
    X509_set_version(x, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Offsets are seconds from now, so the certificate is valid for one hour from its creation.
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("fixture"),
                               -1, -1, 0);
    // Using the subject as issuer makes the certificate self-signed. This has to precede
    // X509_sign, since the signature covers every field set above.
    X509_set_issuer_name(x, name);
    // X509_sign returns the signature's length, not 1, hence the test for a positive value.
    Require(X509_sign(x, key, EVP_sha256()) > 0, "signing the fixture failed");
    return certificate;
}

std::string KeyPem(EVP_PKEY* key)
{
    return ToPem([key](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

std::string TraditionalEncryptedKeyPem(EVP_PKEY* key, const std::string& password)
{
    return ToPem([&](BIO* bio) {
        auto* pass = reinterpret_cast<unsigned char*>(const_cast<char*>(password.data()));
        return PEM_write_bio_PrivateKey_traditional(bio, key, EVP_aes_128_cbc(), pass,
                                                    static_cast<int>(password.size()), nullptr, nullptr);
    });
}

std::string Pkcs8EncryptedKeyPem(EVP_PKEY* key, const std::string& password)
{
    return ToPem([&](BIO* bio) {
        return PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_256_cbc(), password.data(),
                                             static_cast<int>(password.size()), nullptr, nullptr);
    });
}

std::string CertificatePem(X509* certificate)
{
    return ToPem([certificate](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
}

CertificatePtr ReadCertificate(const std::string& path)
{
    BioPtr bio(BIO_new_file(path.c_str(), "r"));
    // A file that cannot be opened and one without a certificate both end as null.
    return CertificatePtr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// Meant for unencrypted keys: with no callback or password given, OpenSSL's default would ask for
// one at the terminal.
KeyPtr ReadKey(const std::string& path)
{
    BioPtr bio(BIO_new_file(path.c_str(), "r"));
    return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

std::vector<std::pair<std::string, std::string>> NameEntries(const X509_NAME* name)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        const char* field = OBJ_nid2sn(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)));
        unsigned char* utf8 = nullptr;
        // On failure the length is negative and utf8 stays null. The value then becomes "?", and
        // freeing null does nothing.
        const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        entries.emplace_back(field ? field : "?",
                             length >= 0 ? std::string(reinterpret_cast<char*>(utf8), length) : "?");
        OPENSSL_free(utf8);
    }
    return entries;
}
