#pragma once
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

// The OpenSSL entry points of the message connection, found at its first TLS connect.
// libssl and libcrypto are then loaded only by a program that opens an "msgs://" connection,
// never before its first window shows. Each entry has the type of the function it names.
struct SslApi {
    decltype(&::ERR_get_error) ERR_get_error = nullptr;
    decltype(&::ERR_error_string_n) ERR_error_string_n = nullptr;
    decltype(&::ERR_clear_error) ERR_clear_error = nullptr;
    decltype(&::BIO_clear_flags) BIO_clear_flags = nullptr;
    decltype(&::BIO_set_flags) BIO_set_flags = nullptr;
    decltype(&::BIO_ctrl) BIO_ctrl = nullptr;
    decltype(&::BIO_int_ctrl) BIO_int_ctrl = nullptr;
    decltype(&::BIO_new) BIO_new = nullptr;
    decltype(&::BIO_get_new_index) BIO_get_new_index = nullptr;
    decltype(&::BIO_s_socket) BIO_s_socket = nullptr;
    decltype(&::BIO_meth_new) BIO_meth_new = nullptr;
    decltype(&::BIO_meth_set_write) BIO_meth_set_write = nullptr;
    decltype(&::BIO_meth_set_read) BIO_meth_set_read = nullptr;
    decltype(&::BIO_meth_get_puts) BIO_meth_get_puts = nullptr;
    decltype(&::BIO_meth_set_puts) BIO_meth_set_puts = nullptr;
    decltype(&::BIO_meth_get_ctrl) BIO_meth_get_ctrl = nullptr;
    decltype(&::BIO_meth_set_ctrl) BIO_meth_set_ctrl = nullptr;
    decltype(&::BIO_meth_get_create) BIO_meth_get_create = nullptr;
    decltype(&::BIO_meth_set_create) BIO_meth_set_create = nullptr;
    decltype(&::BIO_meth_get_destroy) BIO_meth_get_destroy = nullptr;
    decltype(&::BIO_meth_set_destroy) BIO_meth_set_destroy = nullptr;
    decltype(&::X509_VERIFY_PARAM_set1_ip_asc) X509_VERIFY_PARAM_set1_ip_asc = nullptr;
    decltype(&::X509_verify_cert_error_string) X509_verify_cert_error_string = nullptr;
    decltype(&::TLS_client_method) TLS_client_method = nullptr;
    decltype(&::SSL_CTX_new) SSL_CTX_new = nullptr;
    decltype(&::SSL_CTX_free) SSL_CTX_free = nullptr;
    decltype(&::SSL_CTX_ctrl) SSL_CTX_ctrl = nullptr;
    decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify = nullptr;
    decltype(&::SSL_CTX_set_default_verify_paths) SSL_CTX_set_default_verify_paths = nullptr;
    decltype(&::SSL_CTX_load_verify_locations) SSL_CTX_load_verify_locations = nullptr;
    decltype(&::SSL_new) SSL_new = nullptr;
    decltype(&::SSL_free) SSL_free = nullptr;
    decltype(&::SSL_ctrl) SSL_ctrl = nullptr;
    decltype(&::SSL_set_read_ahead) SSL_set_read_ahead = nullptr;
    decltype(&::SSL_set_bio) SSL_set_bio = nullptr;
    decltype(&::SSL_get0_param) SSL_get0_param = nullptr;
    decltype(&::SSL_set1_host) SSL_set1_host = nullptr;
    decltype(&::SSL_connect) SSL_connect = nullptr;
    decltype(&::SSL_get_error) SSL_get_error = nullptr;
    decltype(&::SSL_get_verify_result) SSL_get_verify_result = nullptr;
    decltype(&::SSL_write) SSL_write = nullptr;
    decltype(&::SSL_read) SSL_read = nullptr;
    decltype(&::SSL_pending) SSL_pending = nullptr;
};

// libssl (with the libcrypto it brings), loaded on the first call (thread-safe); null when it
// cannot be loaded or lacks an entry point, which is logged once.
const SslApi* Ssl();
