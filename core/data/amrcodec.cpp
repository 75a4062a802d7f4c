/*
 * Binds a shared library at run time and keeps its handle and entry table in two file-level
 * variables. LoadAmrCodec fills the table, AmrCodec hands it out by reference and FreeAmrCodec
 * empties it, so a caller loads first and tests an entry for null before calling it.
 */
#include "core/data/amrcodec.h"

#include "core/base/log.h"

#include <dlfcn.h>

namespace {
void* g_library = nullptr;
AmrCodecApi g_api;

template <typename F>
void Bind(F& entry, const char* name)
{
    entry = reinterpret_cast<F>(dlsym(g_library, name));
}
}  // namespace

bool LoadAmrCodec(const char* library, QString* error)
{
    // Drops an earlier library first, so a repeated load keeps no old handle and a failed one
    // leaves the entries null.
    FreeAmrCodec();
    g_library = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!g_library) {
        const QString reason = QStringLiteral("LoadAmrCodec: %1").arg(QString::fromLocal8Bit(dlerror()));
        if (error)
            *error = reason;
        else
            WriteLog(reason);
        return false;
    }
    Bind(g_api.Decoder_Interface_init, "Decoder_Interface_init");
    Bind(g_api.Decoder_Interface_exit, "Decoder_Interface_exit");
    Bind(g_api.Decoder_Interface_Decode, "Decoder_Interface_Decode");
    Bind(g_api.Encoder_Interface_init, "Encoder_Interface_init");
    Bind(g_api.Encoder_Interface_exit, "Encoder_Interface_exit");
    Bind(g_api.Encoder_Interface_Encode, "Encoder_Interface_Encode");
    return true;
}

bool FreeAmrCodec()
{
    if (g_library) {
        dlclose(g_library);
        g_library = nullptr;
    }
    g_api = AmrCodecApi{};
    return true;
}

const AmrCodecApi& AmrCodec()
{
    return g_api;
}
