#pragma once
// The TLS layer of a socket chain. Here it serves the certificate work of the settings: checking
// that a certificate file and a key file belong together, and creating a key with a self-signed
// certificate. Objects used for that are never attached to a socket, so the layer passes every
// socket operation and event through unchanged.

#include "net/AsyncSocketExLayer.h"
#include "net/CertificateFile.h"
#include "net/TlsLibrary.h"
#include "platform/Secret.h"

#include <optional>
#include <string>

class CAsyncSslSocketLayer : public CAsyncSocketExLayer
{
public:
    CAsyncSslSocketLayer() = default;
    ~CAsyncSslSocketLayer() override;
    CAsyncSslSocketLayer(const CAsyncSslSocketLayer&) = delete;
    CAsyncSslSocketLayer& operator=(const CAsyncSslSocketLayer&) = delete;

    // TlsOk, TlsLibraryMissing or TlsInitFailed; TlsOk at once when this object already holds
    // the libraries.
    int LoadTlsLibrary();
    // Releases this object's hold and everything it made with the libraries.
    void UnloadTlsLibrary();
    bool HoldsTlsLibrary() const { return m_libraryHeld; }

    // Loads a certificate chain file and a private key file (both PEM) into this object's
    // context and checks that they belong together. The password (null: none) decrypts an
    // encrypted key. On TlsRejected, error (when given) receives the reason. A pair that loads
    // but that this machine's security policy refuses (a key too small or a signature too weak
    // for the library's default level) passes; weak (when given) then tells so: the server, with
    // its own policy, is the one that loads it.
    int LoadCertificateAndKey(const std::string& certificateFile, const std::string& keyFile,
                              const char* keyPassword, std::string* error, bool* weak = nullptr);

    // Writes a new RSA key and a certificate signed with it into one PEM file; false with the
    // reason in error on failure. written, when given, tells what the write did to the file.
    static bool CreateSelfSignedCertificate(const std::string& file, int bits, const std::string& country,
                                            const std::string& state, const std::string& locality,
                                            const std::string& organisation, const std::string& unit,
                                            const std::string& commonName, const std::string& email,
                                            std::string& error, t_certificatewrite* written = nullptr);

private:
    static int PasswordCallback(char* buffer, int size, int writing, void* layer);
    void ForgetKeyPassword();

    bool m_libraryHeld = false;
    SSL_CTX* m_context = nullptr;
    std::optional<CSecret> m_keyPassword;
};
