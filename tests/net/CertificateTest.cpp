#include "net/Certificate.h"

#include "SslTestFixtures.h"
#include "net/AsyncSslSocketLayer.h"
#include "net/TlsLibrary.h"

#include <ctime>
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <sys/stat.h>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

const CertificateSubject FullSubject{"de",      "Bayern",          "München",          "Beispiel GmbH",
                                     "Betrieb", "ftp.example.com", "admin@example.com"};

mode_t FileMode(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

unsigned long PublicExponent(EVP_PKEY* key)
{
    BIGNUM* e = nullptr;
    if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &e) != 1) {
        return 0;
    }
    const unsigned long value = BN_get_word(e);
    BN_free(e);
    return value;
}

std::time_t SecondsSinceEpoch(const ASN1_TIME* time)
{
    std::tm parts{};
    return ASN1_TIME_to_tm(time, &parts) == 1 ? ::timegm(&parts) : -1;
}

class CertificateTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CTlsLibrary::SetLibraryNames(CTlsLibrary::DefaultCryptoLibrary, CTlsLibrary::DefaultSslLibrary);
        EXPECT_EQ(CTlsLibrary::ReferenceCount(), 0);
    }
    TempDir dir;
};

TEST_F(CertificateTest, WritesKeyThenCertificateWithEveryField)
{
    const std::string file = dir.Path("server.crt");
    std::string error;
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(CAsyncSslSocketLayer::CreateSelfSignedCertificate(
        file, 2048, FullSubject.country, FullSubject.state, FullSubject.locality, FullSubject.organisation,
        FullSubject.unit, FullSubject.commonName, FullSubject.email, error))
        << error;
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(CTlsLibrary::ReferenceCount(), 0);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"server.crt"}); // no temporary left behind

    const std::string pem = ReadFile(file);
    const std::string keyEnd = "-----END RSA PRIVATE KEY-----\n";
    EXPECT_EQ(pem.rfind("-----BEGIN RSA PRIVATE KEY-----\n", 0), 0u) << pem;
    const std::size_t split = pem.find(keyEnd);
    ASSERT_NE(split, std::string::npos);
    EXPECT_EQ(pem.substr(split + keyEnd.size()).rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
    const std::string certificateEnd = "-----END CERTIFICATE-----\n";
    EXPECT_EQ(pem.substr(pem.size() - certificateEnd.size()), certificateEnd);
    EXPECT_EQ(pem.find("ENCRYPTED"), std::string::npos);
    EXPECT_EQ(pem.find('\r'), std::string::npos);

    CertificatePtr certificate = ReadCertificate(file);
    KeyPtr key = ReadKey(file);
    ASSERT_TRUE(certificate && key);
    X509* x = certificate.get();
    EXPECT_EQ(X509_get_version(x), X509_VERSION_3);
    EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(x)), 0);
    int days = -1;
    int seconds = -1;
    ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(x), X509_get0_notAfter(x)), 1);
    EXPECT_EQ(days, 365);
    EXPECT_EQ(seconds, 0);
    const std::time_t notBefore = SecondsSinceEpoch(X509_get0_notBefore(x));
    EXPECT_GE(notBefore, before);
    EXPECT_LE(notBefore, after);

    const Entries subject{{"CN", "ftp.example.com"},
                          {"C", "DE"},
                          {"ST", "Bayern"},
                          {"L", "München"},
                          {"O", "Beispiel GmbH"},
                          {"OU", "Betrieb"},
                          {"emailAddress", "admin@example.com"}};
    EXPECT_EQ(NameEntries(X509_get_subject_name(x)), subject);
    EXPECT_EQ(X509_NAME_cmp(X509_get_issuer_name(x), X509_get_subject_name(x)), 0);
    EXPECT_EQ(X509_get_ext_count(x), 0);
    EXPECT_EQ(X509_get_signature_nid(x), NID_sha256WithRSAEncryption);
    EXPECT_EQ(X509_verify(x, key.get()), 1);
    EXPECT_EQ(X509_check_private_key(x, key.get()), 1);
    EXPECT_EQ(EVP_PKEY_get_base_id(key.get()), EVP_PKEY_RSA);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 2048);
    EXPECT_EQ(PublicExponent(key.get()), 65537u);

    CAsyncSslSocketLayer layer;
    std::string loadError;
    EXPECT_EQ(layer.LoadCertificateAndKey(file, file, nullptr, &loadError), TlsOk) << loadError;
}

TEST_F(CertificateTest, EmptyOptionalFieldsStillGiveACertificate)
{
    const std::string file = dir.Path("bare.crt");
    std::string error;
    ASSERT_TRUE(
        CreateSelfSignedCertificate(file, 1024, CertificateSubject{"ch", "", "", "", "", "", ""}, error))
        << error;
    CertificatePtr certificate = ReadCertificate(file);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(NameEntries(X509_get_subject_name(certificate.get())), (Entries{{"C", "CH"}}));
    EXPECT_EQ(
        X509_NAME_cmp(X509_get_issuer_name(certificate.get()), X509_get_subject_name(certificate.get())), 0);
}

// The file holds an unencrypted key: one others could read ends private, and the caller hears so.
TEST_F(CertificateTest, ReplacesAnExistingFileMakingItPrivate)
{
    const std::string file = dir.Path("server.crt");
    WriteFile(file, "old contents\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    std::string error;
    t_certificatewrite written;
    ASSERT_TRUE(CreateSelfSignedCertificate(file, 1024, FullSubject, error, &written)) << error;
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_TRUE(written.modeTightened);
    EXPECT_EQ(ReadFile(file).rfind("-----BEGIN RSA PRIVATE KEY-----\n", 0), 0u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"server.crt"});
}

TEST_F(CertificateTest, FailureLeavesTheOldFileAsItWas)
{
    const std::string old = "a good key and certificate\n";
    const struct
    {
        const char* name;
        int bits;
        const char* error;
    } cases[] = {
        {"server.crt", 256, "无法将 rsa 密钥分配到密钥对象中"}, // below the library's minimum
        {"server.crt", 0, "无法将 rsa 密钥分配到密钥对象中"},
        {"server.crt", -2048, "无法将 rsa 密钥分配到密钥对象中"},
        {"missing-folder/server.crt", 1024, "无法打开输出文件 (文件夹不存在)"},
        {"a-folder", 1024, "无法写入输出文件 (该路径是一个文件夹)"},
    };
    WriteFile(dir.Path("server.crt"), old);
    ::mkdir(dir.Path("a-folder").c_str(), 0700);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.bits));
        std::string error;
        EXPECT_FALSE(CreateSelfSignedCertificate(dir.Path(c.name), c.bits, FullSubject, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ReadFile(dir.Path("server.crt")), old);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a-folder", "server.crt"}));
        EXPECT_EQ(CTlsLibrary::ReferenceCount(), 0);
    }
}

TEST_F(CertificateTest, MissingLibraryIsReportedAndNothingWritten)
{
    CTlsLibrary::SetLibraryNames("libquarrow-no-such-library.so", CTlsLibrary::DefaultSslLibrary);
    std::string error;
    EXPECT_FALSE(CreateSelfSignedCertificate(dir.Path("server.crt"), 1024, FullSubject, error));
    EXPECT_EQ(error, "无法初始化 SSL 库");
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_FALSE(CTlsLibrary::IsLoaded());
}

// Generating a 4096-bit key is slow: one key for the whole suite.
class LargeCertificateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_file = s_dir->Path("large.crt");
        s_created = CreateSelfSignedCertificate(s_file, 4096, FullSubject, s_error);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static TempDir* s_dir;
    static std::string s_file;
    static std::string s_error;
    static bool s_created;
};

TempDir* LargeCertificateTest::s_dir = nullptr;
std::string LargeCertificateTest::s_file;
std::string LargeCertificateTest::s_error;
bool LargeCertificateTest::s_created = false;

TEST_F(LargeCertificateTest, HasTheRequestedModulusAndExponentAndLoads)
{
    ASSERT_TRUE(s_created) << s_error;
    KeyPtr key = ReadKey(s_file);
    CertificatePtr certificate = ReadCertificate(s_file);
    ASSERT_TRUE(key && certificate);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 4096);
    EXPECT_EQ(PublicExponent(key.get()), 65537u);
    EXPECT_EQ(EVP_PKEY_get_bits(X509_get0_pubkey(certificate.get())), 4096);
    CAsyncSslSocketLayer layer;
    EXPECT_EQ(layer.LoadCertificateAndKey(s_file, s_file, nullptr, nullptr), TlsOk);
}

} // namespace
