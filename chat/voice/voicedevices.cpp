/*
 * Hands out the device factory behind the recorder and the player. An installed factory wins;
 * without one the voice module is loaded on the first request and kept. If it cannot be loaded, a
 * factory of do-nothing devices takes its place, so callers still get a usable reference and see
 * the lack of sound as a false return.
 */
#include "chat/voice/voicedevices.h"

#include "core/base/log.h"
#include "core/base/paths.h"

#include <QLibrary>

namespace {

IVoiceDevices* g_devices = nullptr;

class TNoInput final : public IVoiceInput {
public:
    bool Open(VoicePcmFormat&) override { return false; }
    bool Start(std::function<void(QByteArrayView)>) override { return false; }
    void Stop() override {}
};

class TNoOutput final : public IVoiceOutput {
public:
    bool Start(const VoicePcmFormat&, QByteArray, std::function<void()>) override { return false; }
    void Stop() override {}
};

class TNoVoiceDevices final : public IVoiceDevices {
public:
    std::unique_ptr<IVoiceInput> NewInput() override { return std::make_unique<TNoInput>(); }
    std::unique_ptr<IVoiceOutput> NewOutput() override { return std::make_unique<TNoOutput>(); }
};

void LogLine(const QString& line)
{
    WriteLog(line);
}

// The module of the program's module folder.
IVoiceDevices& SoundDevices()
{
    // A static local runs this once: a failed load is not tried again in the same run.
    static IVoiceDevices* const devices = []() -> IVoiceDevices* {
        if (IVoiceDevices* found = LoadVoiceModule(ProgramModuleFolder() + QStringLiteral("libtesvvoice")))
            return found;
        static TNoVoiceDevices none;
        return &none;
    }();
    return *devices;
}

}  // namespace

IVoiceDevices* LoadVoiceModule(const QString& file)
{
    using Entry = IVoiceDevices* (*)(void (*)(const QString&));
    QLibrary module(file);
    // Destroying a QLibrary does not unload it, so the returned object, which lives in the module,
    // outlives `module`.
    if (auto entry = reinterpret_cast<Entry>(module.resolve("TesvVoiceDevices")))
        return entry(&LogLine);
    WriteLog(QStringLiteral("voice: no voice module at %1 (%2)").arg(file, module.errorString()));
    return nullptr;
}

IVoiceDevices& VoiceDevices()
{
    return g_devices ? *g_devices : SoundDevices();
}

void SetVoiceDevices(IVoiceDevices* devices)
{
    g_devices = devices;
}
