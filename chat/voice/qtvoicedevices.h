#pragma once
#include "chat/voice/voicedevices.h"

// The default input and output of the system's sound server, through Qt Multimedia.
class TQtVoiceDevices final : public IVoiceDevices {
public:
    std::unique_ptr<IVoiceInput> NewInput() override;
    std::unique_ptr<IVoiceOutput> NewOutput() override;
};
