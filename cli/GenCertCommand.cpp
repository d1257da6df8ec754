// gencert: a private key and a self-signed certificate for the server's FTP over TLS.
#include "CliText.h"
#include "Commands.h"
#include "net/Certificate.h"

#include <iostream>

// Reads option and value pairs, checks what can be checked without touching the file, then lets
// CreateSelfSignedCertificate write key and certificate into the one file. A repeated option
// replaces its earlier value.
int RunGenCert(const t_args& args)
{
    RefuseJson("gencert", args);
    CertificateSubject subject;
    std::string file;
    int bits = 2048;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // No option here stands alone, so the value is looked for before the name is known: an
        // unknown option at the very end is reported as lacking its value.
        if (i + 1 >= args.size()) {
            FailUsage(CliText("gencert: %1 需要一个值", {arg}));
        }
        const std::string& value = args[++i];
        if (arg == "--file") {
            file = value;
        } else if (arg == "--bits") {
            if (value != "1024" && value != "2048" && value != "4096") {
                FailUsage(CliText("gencert: --bits 为 1024、2048 或 4096"));
            }
            // The text is one of the three accepted numbers, so stoi cannot throw.
            bits = std::stoi(value);
        } else if (arg == "--country") {
            subject.country = value;
        } else if (arg == "--state") {
            subject.state = value;
        } else if (arg == "--locality") {
            subject.locality = value;
        } else if (arg == "--organisation" || arg == "--organization") {
            subject.organisation = value;
        } else if (arg == "--unit") {
            subject.unit = value;
        } else if (arg == "--common-name") {
            subject.commonName = value;
        } else if (arg == "--email") {
            subject.email = value;
        } else {
            FailUsage(CliText("gencert: 未知参数 %1", {arg}));
        }
    }
    if (file.empty()) {
        FailUsage(CliText("gencert: 需要 --file FILE"));
    }
    // An empty country is accepted, since the field may be left out; otherwise its length must be
    // two bytes.
    if (!subject.country.empty() && subject.country.size() != 2) {
        FailUsage(CliText("gencert: 国家代码必须为两个字母"));
    }
    std::string error;
    t_certificatewrite written;
    if (!CreateSelfSignedCertificate(file, bits, subject, error, &written)) {
        FailOperation(CliText("无法生成证书: %1", {error}));
    }
    std::cout << CliText("私钥和证书已写入 %1", {file}) << "\n";
    // Tells the user that access others had to an existing file is gone.
    if (written.modeTightened) {
        std::cout << CliText("该文件原来的权限允许他人访问，现已改为只有所有者可读写 (0600)。") << "\n";
    }
    return kExitOk;
}
