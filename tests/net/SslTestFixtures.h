#pragma once
// Key, certificate and file fixtures for the TLS tests, made with OpenSSL linked directly so they
// do not depend on the code under test.

#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <string>
#include <utility>
#include <vector>

struct EvpKeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, EvpKeyFree>;
using CertificatePtr = std::unique_ptr<X509, X509Free>;

// A directory under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::vector<std::string> Entries() const; // sorted names

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

KeyPtr MakeRsaKey(int bits);
CertificatePtr MakeSelfSigned(EVP_PKEY* key);

std::string KeyPem(EVP_PKEY* key);
std::string TraditionalEncryptedKeyPem(EVP_PKEY* key, const std::string& password);
std::string Pkcs8EncryptedKeyPem(EVP_PKEY* key, const std::string& password);
std::string CertificatePem(X509* certificate);

// The first certificate, or the first private key, in a PEM file; null when there is none.
CertificatePtr ReadCertificate(const std::string& path);
KeyPtr ReadKey(const std::string& path);

// Short name and UTF-8 value of each name entry, in order.
std::vector<std::pair<std::string, std::string>> NameEntries(const X509_NAME* name);
