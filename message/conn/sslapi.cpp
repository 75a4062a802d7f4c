/*
 * Loads libssl at run time and hands out a table of its functions. Ssl() runs Load() once and
 * keeps the result, so success and failure both last until the program ends. Load() gives out the
 * table only when each entry was found, so callers test the table pointer and not the single
 * entries.
 */
#include "message/conn/sslapi.h"

#include "core/base/log.h"

#include <dlfcn.h>

namespace {
// The name carries the library's ABI version. The pointer types come from the OpenSSL headers used
// in the build, so the two have to stay in step.
constexpr const char* kLibrary = "libssl.so.3";

// F is deduced from the table's field, which gives the untyped address from dlsym() its type.
// Nothing checks that name and field belong together: a mismatched pair compiles and calls the
// wrong function.
template <typename F>
bool SslApiBind(void* library, F& entry, const char* name)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
    return entry != nullptr;
}

const SslApi* Load()
{
    // RTLD_NOW resolves the library's symbols here, so an unresolved one fails the load and not a
    // later call in the middle of a connection. RTLD_LOCAL keeps its symbols from serving
    // libraries loaded afterwards.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        WriteLog(QStringLiteral("Ssl: %1").arg(QString::fromLocal8Bit(dlerror())));
        return nullptr;
    }
    // Never unloaded: sessions live until the program ends. A handle of libssl also finds the
    // libcrypto entry points, since that library is one of its own dependencies.
    static SslApi api;
    // The chain stops at the first missing entry. A new entry needs a field in SslApi and a link
    // here. Calls that OpenSSL defines as macros, such as SSL_set_tlsext_host_name, have no symbol
    // to look up; they go through SSL_ctrl.
    const bool complete = SslApiBind(library, api.ERR_get_error, "ERR_get_error")
        && SslApiBind(library, api.ERR_error_string_n, "ERR_error_string_n")
        && SslApiBind(library, api.ERR_clear_error, "ERR_clear_error")
        && SslApiBind(library, api.BIO_clear_flags, "BIO_clear_flags")
        && SslApiBind(library, api.BIO_set_flags, "BIO_set_flags") && SslApiBind(library, api.BIO_ctrl, "BIO_ctrl")
        && SslApiBind(library, api.BIO_int_ctrl, "BIO_int_ctrl") && SslApiBind(library, api.BIO_new, "BIO_new")
        && SslApiBind(library, api.BIO_get_new_index, "BIO_get_new_index")
        && SslApiBind(library, api.BIO_s_socket, "BIO_s_socket")
        && SslApiBind(library, api.BIO_meth_new, "BIO_meth_new")
        && SslApiBind(library, api.BIO_meth_set_write, "BIO_meth_set_write")
        && SslApiBind(library, api.BIO_meth_set_read, "BIO_meth_set_read")
        && SslApiBind(library, api.BIO_meth_get_puts, "BIO_meth_get_puts")
        && SslApiBind(library, api.BIO_meth_set_puts, "BIO_meth_set_puts")
        && SslApiBind(library, api.BIO_meth_get_ctrl, "BIO_meth_get_ctrl")
        && SslApiBind(library, api.BIO_meth_set_ctrl, "BIO_meth_set_ctrl")
        && SslApiBind(library, api.BIO_meth_get_create, "BIO_meth_get_create")
        && SslApiBind(library, api.BIO_meth_set_create, "BIO_meth_set_create")
        && SslApiBind(library, api.BIO_meth_get_destroy, "BIO_meth_get_destroy")
        && SslApiBind(library, api.BIO_meth_set_destroy, "BIO_meth_set_destroy")
        && SslApiBind(library, api.X509_VERIFY_PARAM_set1_ip_asc, "X509_VERIFY_PARAM_set1_ip_asc")
        && SslApiBind(library, api.X509_verify_cert_error_string, "X509_verify_cert_error_string")
        && SslApiBind(library, api.TLS_client_method, "TLS_client_method")
        && SslApiBind(library, api.SSL_CTX_new, "SSL_CTX_new") && SslApiBind(library, api.SSL_CTX_free, "SSL_CTX_free")
        && SslApiBind(library, api.SSL_CTX_ctrl, "SSL_CTX_ctrl")
        && SslApiBind(library, api.SSL_CTX_set_verify, "SSL_CTX_set_verify")
        && SslApiBind(library, api.SSL_CTX_set_default_verify_paths, "SSL_CTX_set_default_verify_paths")
        && SslApiBind(library, api.SSL_CTX_load_verify_locations, "SSL_CTX_load_verify_locations")
        && SslApiBind(library, api.SSL_new, "SSL_new") && SslApiBind(library, api.SSL_free, "SSL_free")
        && SslApiBind(library, api.SSL_ctrl, "SSL_ctrl")
        && SslApiBind(library, api.SSL_set_read_ahead, "SSL_set_read_ahead")
        && SslApiBind(library, api.SSL_set_bio, "SSL_set_bio")
        && SslApiBind(library, api.SSL_get0_param, "SSL_get0_param")
        && SslApiBind(library, api.SSL_set1_host, "SSL_set1_host")
        && SslApiBind(library, api.SSL_connect, "SSL_connect")
        && SslApiBind(library, api.SSL_get_error, "SSL_get_error")
        && SslApiBind(library, api.SSL_get_verify_result, "SSL_get_verify_result")
        && SslApiBind(library, api.SSL_write, "SSL_write") && SslApiBind(library, api.SSL_read, "SSL_read")
        && SslApiBind(library, api.SSL_pending, "SSL_pending");
    if (!complete) {
        WriteLog(QStringLiteral("Ssl: %1 lacks an entry point").arg(QLatin1String(kLibrary)));
        return nullptr;
    }
    return &api;
}
}  // namespace

const SslApi* Ssl()
{
    // Threads that arrive during the first call wait here until Load() has finished.
    static const SslApi* const api = Load();
    return api;
}
