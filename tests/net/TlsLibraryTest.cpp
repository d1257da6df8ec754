/*
 * Checks how layers share the dynamically loaded TLS libraries and how a certificate and key pair
 * is accepted or refused. The loaded state and its reference count are static, so each test must
 * let go of its holds before the common teardown verifies that nothing stays loaded. Library names
 * are swapped to provoke load and initialisation failures. The certificate tests add a directory
 * of PEM files that is built once and shared by the suite.
 */
#include "net/TlsLibrary.h"

#include "SslTestFixtures.h"
#include "net/AsyncSslSocketLayer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TlsLibraryTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are destroyed, so a layer or hold declared there has
    // already dropped its reference. The names are static too and would otherwise leak into the
    // next test.
    void TearDown() override
    {
        CTlsLibrary::SetLibraryNames(CTlsLibrary::DefaultCryptoLibrary, CTlsLibrary::DefaultSslLibrary);
        EXPECT_EQ(CTlsLibrary::ReferenceCount(), 0);
        EXPECT_FALSE(CTlsLibrary::IsLoaded());
    }
};

TEST_F(TlsLibraryTest, LibrariesStayLoadedUntilTheLastHolderLetsGo)
{
    auto first = std::make_unique<CAsyncSslSocketLayer>();
    auto second = std::make_unique<CAsyncSslSocketLayer>();
    ASSERT_EQ(first->LoadTlsLibrary(), TlsOk);
    EXPECT_EQ(first->LoadTlsLibrary(), TlsOk); // a second call takes no second hold
    EXPECT_EQ(CTlsLibrary::ReferenceCount(), 1);
    ASSERT_EQ(second->LoadTlsLibrary(), TlsOk);
    EXPECT_EQ(CTlsLibrary::ReferenceCount(), 2);

    // Destroying a layer gives up its hold just as UnloadTlsLibrary does below. The count goes
    // from 2 to 1 and the function table must stay filled for the second layer.
    first.reset();
    EXPECT_EQ(CTlsLibrary::ReferenceCount(), 1);
    EXPECT_TRUE(CTlsLibrary::IsLoaded());
    EXPECT_NE(CTlsLibrary::Functions().SSL_CTX_new, nullptr);

    second->UnloadTlsLibrary();
    EXPECT_FALSE(second->HoldsTlsLibrary());
    EXPECT_EQ(CTlsLibrary::ReferenceCount(), 0);
    EXPECT_FALSE(CTlsLibrary::IsLoaded());
    // Unloading also clears the table, so a stale entry cannot point into an unmapped library.
    EXPECT_EQ(CTlsLibrary::Functions().SSL_CTX_new, nullptr);

    // Released libraries load again for the next user.
    ASSERT_EQ(second->LoadTlsLibrary(), TlsOk);
    EXPECT_EQ(CTlsLibrary::ReferenceCount(), 1);
    // Dropped here without an explicit unload; the teardown then expects a count of 0.
    second.reset();
}

TEST_F(TlsLibraryTest, MissingOrIncompleteLibraryLoadsNothing)
{
    const char* missing = "libquarrow-no-such-library.so";
    // The first two rows fail on the crypto library and the last three on the SSL library, after a
    // usable crypto library was named. In both situations neither may remain loaded.
    const struct
    {
        const char* crypto;
        const char* ssl;
    } cases[] = {
        {missing, CTlsLibrary::DefaultSslLibrary},
        {"libm.so.6", CTlsLibrary::DefaultSslLibrary}, // exists, has none of the functions
        {CTlsLibrary::DefaultCryptoLibrary, missing},
        {CTlsLibrary::DefaultCryptoLibrary, "libm.so.6"},
        {CTlsLibrary::DefaultCryptoLibrary, CTlsLibrary::DefaultCryptoLibrary}, // lacks the TLS functions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.crypto) + " + " + c.ssl);
        CTlsLibrary::SetLibraryNames(c.crypto, c.ssl);
        CAsyncSslSocketLayer layer;
        EXPECT_EQ(layer.LoadTlsLibrary(), TlsLibraryMissing);
        EXPECT_FALSE(layer.HoldsTlsLibrary());
        EXPECT_EQ(CTlsLibrary::ReferenceCount(), 0);
        EXPECT_FALSE(CTlsLibrary::IsLoaded());
        // A load failure is told by the return code alone. The marker text proves that the error
        // string is not even cleared.
        std::string error = "untouched";
        EXPECT_EQ(layer.LoadCertificateAndKey("a.pem", "a.pem", nullptr, &error), TlsLibraryMissing);
        EXPECT_EQ(error, "untouched");
    }
}

// The substitute library has all the names, so the lookup succeeds and the failure comes one step
// later, when OPENSSL_init_ssl returns 0. That is why the code differs from TlsLibraryMissing.
TEST_F(TlsLibraryTest, FailedInitialisationReleasesBothLibraries)
{
    CTlsLibrary::SetLibraryNames(CTlsLibrary::DefaultCryptoLibrary, QUARROW_FAKE_SSL);
    CAsyncSslSocketLayer layer;
    EXPECT_EQ(layer.LoadTlsLibrary(), TlsInitFailed);
    EXPECT_FALSE(layer.HoldsTlsLibrary());
    EXPECT_EQ(CTlsLibrary::ReferenceCount(), 0);
    EXPECT_FALSE(CTlsLibrary::IsLoaded());
    // Loading a pair passes on the code of the failed initialisation, and a null error pointer is
    // accepted.
    EXPECT_EQ(layer.LoadCertificateAndKey("a.pem", "a.pem", nullptr, nullptr), TlsInitFailed);
    std::string error;
    // This function is static and needs no layer. It reports the same failure as text.
    EXPECT_FALSE(CAsyncSslSocketLayer::CreateSelfSignedCertificate("unused.crt", 1024, "DE", "", "", "", "",
                                                                   "", "", error));
    EXPECT_EQ(error, "无法初始化 SSL 库");
}

TEST_F(TlsLibraryTest, ContextIsFreedWithItsLastUser)
{
    // The hold has to outlive the context, because creating and freeing it both go through
    // function pointers into the loaded library.
    CTlsLibraryHold hold;
    ASSERT_EQ(hold.Result(), TlsOk);
    const TlsFunctions& f = hold.Functions();
    SSL_CTX* context = f.SSL_CTX_new(f.TLS_method());
    ASSERT_NE(context, nullptr);
    // Creating the context counts no user. Two adds and one release leave 1, and the second
    // release brings the count to 0.
    CTlsLibrary::AddContextUser(context);
    CTlsLibrary::AddContextUser(context);
    CTlsLibrary::ReleaseContext(context);
    EXPECT_EQ(CTlsLibrary::ContextUsers(context), 1);
    CTlsLibrary::ReleaseContext(context); // frees it; the sanitizer build sees a leak or double free
    EXPECT_EQ(CTlsLibrary::ContextUsers(context), 0);
}

// Generates the RSA keys and files once for the whole suite, since key generation is slow. The
// tests only read the files, so sharing them does not tie one test to another.
class CertificateAndKeyTest : public TlsLibraryTest
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        KeyPtr key = MakeRsaKey(2048);
        KeyPtr otherKey = MakeRsaKey(2048);
        CertificatePtr certificate = MakeSelfSigned(key.get());
        WriteFile(s_dir->Path("cert.pem"), CertificatePem(certificate.get()));
        WriteFile(s_dir->Path("key.pem"), KeyPem(key.get()));
        // The key comes first, so loading the certificate has to skip a PEM block of another type.
        WriteFile(s_dir->Path("both.pem"), KeyPem(key.get()) + CertificatePem(certificate.get()));
        WriteFile(s_dir->Path("other-key.pem"), KeyPem(otherKey.get()));
        // Both encrypted files hold the same key under the same password but in different PEM
        // formats, so each decryption path is tried against cert.pem.
        WriteFile(s_dir->Path("key-traditional.pem"), TraditionalEncryptedKeyPem(key.get(), "geheim"));
        WriteFile(s_dir->Path("key-pkcs8.pem"), Pkcs8EncryptedKeyPem(key.get(), "geheim"));
        WriteFile(s_dir->Path("garbage.pem"), "not a PEM file\n");
        // Below what this machine's OpenSSL accepts at its default security level.
        KeyPtr weakKey = MakeRsaKey(1024);
        CertificatePtr weakCertificate = MakeSelfSigned(weakKey.get());
        WriteFile(s_dir->Path("weak-cert.pem"), CertificatePem(weakCertificate.get()));
        WriteFile(s_dir->Path("weak-key.pem"), KeyPem(weakKey.get()));
    }
    static void TearDownTestSuite()
    {
        // Deleting the object removes the directory with the fixture files; a static pointer would
        // not do so by itself.
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string Path(const char* name) { return s_dir->Path(name); }

    static TempDir* s_dir;
};

TempDir* CertificateAndKeyTest::s_dir = nullptr;

TEST_F(CertificateAndKeyTest, AcceptsMatchingPairsAndNamesWhatWasRejected)
{
    const char* certificateMessage = "无法载入证书文件。";
    const char* keyMessage = "无法载入密钥文件。";
    const char* mismatchMessage = "私钥与证书公钥不匹配。";
    // The certificate is checked before the key. With the two files swapped both are wrong, yet
    // the certificate message is expected. The mismatch message appears only when both files load
    // but do not belong together, as with other-key.pem.
    const struct
    {
        const char* certificate;
        const char* key;
        const char* password;
        int result;
        const char* error;
    } cases[] = {
        {"cert.pem", "key.pem", nullptr, TlsOk, ""},
        {"both.pem", "both.pem", nullptr, TlsOk, ""},
        {"cert.pem", "key.pem", "ignored for a plain key", TlsOk, ""},
        {"cert.pem", "key-traditional.pem", "geheim", TlsOk, ""},
        {"cert.pem", "key-pkcs8.pem", "geheim", TlsOk, ""},
        {"cert.pem", "key-traditional.pem", "falsch", TlsRejected, keyMessage},
        {"cert.pem", "key-traditional.pem", nullptr, TlsRejected, keyMessage},
        {"cert.pem", "key-pkcs8.pem", "geheimx", TlsRejected, keyMessage},
        {"cert.pem", "key-pkcs8.pem", "", TlsRejected, keyMessage},
        {"key.pem", "cert.pem", nullptr, TlsRejected, certificateMessage}, // swapped
        {"missing.pem", "key.pem", nullptr, TlsRejected, certificateMessage},
        {"garbage.pem", "key.pem", nullptr, TlsRejected, certificateMessage},
        {"cert.pem", "missing.pem", nullptr, TlsRejected, keyMessage},
        {"cert.pem", "garbage.pem", nullptr, TlsRejected, keyMessage},
        {"cert.pem", "other-key.pem", nullptr, TlsRejected, mismatchMessage},
    };
    for (const auto& c : cases) {
        // A null password is replaced by "(none)" because appending a null pointer to a
        // std::string is undefined.
        SCOPED_TRACE(std::string(c.certificate) + " + " + c.key + " / " +
                     (c.password ? c.password : "(none)"));
        // A new layer for each row keeps a certificate or password from an earlier row from
        // affecting the result.
        CAsyncSslSocketLayer layer;
        std::string error;
        EXPECT_EQ(layer.LoadCertificateAndKey(Path(c.certificate), Path(c.key), c.password, &error),
                  c.result);
        EXPECT_EQ(error, c.error);
        // Unlike a failed library load, a rejected pair leaves the layer holding the library, so
        // the count is 1 in every row.
        EXPECT_EQ(CTlsLibrary::ReferenceCount(), 1);
    }
}

// What only the local security policy refuses passes, marked weak; the server loads the files
// with its own policy. A pair that is truly wrong keeps its message.
TEST_F(CertificateAndKeyTest, PairsOnlyThePolicyRefusesPassAsWeak)
{
    // The weak flag describes the certificate even if the pair is then rejected: weak-cert.pem
    // with garbage.pem gives true. A certificate that cannot be read gives false, although the key
    // beside it is weak.
    const struct
    {
        const char* certificate;
        const char* key;
        int result;
        bool weak;
        const char* error;
    } cases[] = {
        {"weak-cert.pem", "weak-key.pem", TlsOk, true, ""},
        {"cert.pem", "key.pem", TlsOk, false, ""},
        {"weak-cert.pem", "key.pem", TlsRejected, true, "私钥与证书公钥不匹配。"},
        {"weak-cert.pem", "garbage.pem", TlsRejected, true, "无法载入密钥文件。"},
        {"garbage.pem", "weak-key.pem", TlsRejected, false, "无法载入证书文件。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.certificate) + " + " + c.key);
        CAsyncSslSocketLayer layer;
        std::string error;
        // Starts as the opposite of the expected value, so a call that never writes the flag fails
        // the row.
        bool weak = !c.weak;
        EXPECT_EQ(layer.LoadCertificateAndKey(Path(c.certificate), Path(c.key), nullptr, &error, &weak),
                  c.result);
        EXPECT_EQ(weak, c.weak);
        EXPECT_EQ(error, c.error);
    }
}

// Three calls on one layer: wrong password, right password, then none. They show that neither a
// failure nor a success carries over, and that repeated calls take just one hold.
TEST_F(CertificateAndKeyTest, SameObjectTakesTheNewPasswordOnRetry)
{
    CAsyncSslSocketLayer layer;
    std::string error;
    EXPECT_EQ(layer.LoadCertificateAndKey(Path("cert.pem"), Path("key-traditional.pem"), "falsch", &error),
              TlsRejected);
    EXPECT_EQ(layer.LoadCertificateAndKey(Path("cert.pem"), Path("key-traditional.pem"), "geheim", nullptr),
              TlsOk);
    // A password kept from an earlier call must not unlock the key.
    EXPECT_EQ(layer.LoadCertificateAndKey(Path("cert.pem"), Path("key-traditional.pem"), nullptr, nullptr),
              TlsRejected);
    EXPECT_EQ(CTlsLibrary::ReferenceCount(), 1);
}

} // namespace
