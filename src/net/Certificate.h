#pragma once
// Creation of a private key with a self-signed certificate for the server's FTP over TLS.

#include "net/CertificateFile.h"

#include <string>

// Subject of a new certificate. Empty fields are allowed: entries the library refuses are left out.
struct CertificateSubject
{
    std::string country; // two letters; upper-cased in the certificate
    std::string state;
    std::string locality;
    std::string organisation;
    std::string unit;
    std::string commonName; // the server's address
    std::string email;
};

// Generates an RSA key of the given size (exponent 65537) and a version 3 certificate for it, valid
// for 365 days from now, serial 0, issuer = subject, signed with SHA-256. Writes the key
// ("RSA PRIVATE KEY", unencrypted) and then the certificate as PEM into file, as
// WriteCertificateFile does (written, when given, tells what that did). False with the reason in
// error on failure.
bool CreateSelfSignedCertificate(const std::string& file, int bits, const CertificateSubject& subject,
                                 std::string& error, t_certificatewrite* written = nullptr);
