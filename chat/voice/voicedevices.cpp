#include "chat/voice/voicedevices.h"

#include "chat/voice/qtvoicedevices.h"

namespace {

IVoiceDevices* g_devices = nullptr;

}  // namespace

IVoiceDevices& VoiceDevices()
{
    static TQtVoiceDevices sound;
    return g_devices ? *g_devices : sound;
}

void SetVoiceDevices(IVoiceDevices* devices)
{
    g_devices = devices;
}
