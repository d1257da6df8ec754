#pragma once
// The OpenSSL entry points the binding looks up by name, as X-macro lists. Kept free of OpenSSL
// headers so a stand-in library for tests can be generated from the same lists.

// Entry points taken from libcrypto.
#define QUARROW_LIBCRYPTO_FUNCTIONS(X)                                                                       \
    X(ERR_get_error)                                                                                         \
    X(ERR_peek_last_error)                                                                                   \
    X(BIO_s_mem)                                                                                             \
    X(BIO_new)                                                                                               \
    X(BIO_free)                                                                                              \
    X(BIO_read)                                                                                              \
    X(BIO_ctrl_pending)                                                                                      \
    X(BN_new)                                                                                                \
    X(BN_set_word)                                                                                           \
    X(BN_free)                                                                                               \
    X(EVP_PKEY_CTX_new_from_name)                                                                            \
    X(EVP_PKEY_CTX_free)                                                                                     \
    X(EVP_PKEY_keygen_init)                                                                                  \
    X(EVP_PKEY_CTX_set_rsa_keygen_bits)                                                                      \
    X(EVP_PKEY_CTX_set1_rsa_keygen_pubexp)                                                                   \
    X(EVP_PKEY_generate)                                                                                     \
    X(EVP_PKEY_free)                                                                                         \
    X(EVP_sha256)                                                                                            \
    X(X509_new)                                                                                              \
    X(X509_free)                                                                                             \
    X(X509_set_version)                                                                                      \
    X(X509_get_serialNumber)                                                                                 \
    X(ASN1_INTEGER_set)                                                                                      \
    X(X509_getm_notBefore)                                                                                   \
    X(X509_getm_notAfter)                                                                                    \
    X(X509_time_adj)                                                                                         \
    X(X509_set_pubkey)                                                                                       \
    X(X509_get_subject_name)                                                                                 \
    X(X509_NAME_add_entry_by_txt)                                                                            \
    X(X509_NAME_add_entry_by_NID)                                                                            \
    X(X509_set_issuer_name)                                                                                  \
    X(X509_sign)                                                                                             \
    X(PEM_ASN1_write_bio)                                                                                    \
    X(i2d_PrivateKey)                                                                                        \
    X(i2d_X509)

// Entry points taken from libssl.
#define QUARROW_LIBSSL_FUNCTIONS(X)                                                                          \
    X(OPENSSL_init_ssl)                                                                                      \
    X(TLS_method)                                                                                            \
    X(SSL_CTX_new)                                                                                           \
    X(SSL_CTX_free)                                                                                          \
    X(SSL_CTX_set_default_passwd_cb)                                                                         \
    X(SSL_CTX_set_default_passwd_cb_userdata)                                                                \
    X(SSL_CTX_use_certificate_chain_file)                                                                    \
    X(SSL_CTX_use_PrivateKey_file)                                                                           \
    X(SSL_CTX_check_private_key)                                                                             \
    X(SSL_CTX_get_security_level)                                                                            \
    X(SSL_CTX_set_security_level)
