#pragma once
#include "chat/voice/voicewav.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>

// The default sound input. Samples arrive on the main thread in pieces of any length.
class IVoiceInput {
public:
    virtual ~IVoiceInput() = default;
    // Picks the device and its format: 8 kHz mono 16-bit when the device records it, else the
    // device's own. False when there is no input device.
    virtual bool Open(VoicePcmFormat& format) = 0;
    // Starts recording; `samples` gets every piece until Stop. False when it cannot start.
    virtual bool Start(std::function<void(QByteArrayView)> samples) = 0;
    // No piece arrives after it returns.
    virtual void Stop() = 0;
};

// The default sound output.
class IVoiceOutput {
public:
    virtual ~IVoiceOutput() = default;
    // Plays `samples` of `format`; `drained` is called once on the main thread when the last
    // sample has been played. False when there is no output device or it cannot start.
    virtual bool Start(const VoicePcmFormat& format, QByteArray samples, std::function<void()> drained) = 0;
    // Silences the output; `drained` is not called afterwards.
    virtual void Stop() = 0;
};

// Makes the inputs and outputs the recorder and the player use: the sound devices through
// Qt Multimedia (a module) in the program, fakes in tests.
class IVoiceDevices {
public:
    virtual ~IVoiceDevices() = default;
    virtual std::unique_ptr<IVoiceInput> NewInput() = 0;
    virtual std::unique_ptr<IVoiceOutput> NewOutput() = 0;
};

// The installed devices, else the sound devices of the voice module (loaded on first use), else
// devices that neither record nor play when the module does not load.
IVoiceDevices& VoiceDevices();
// Installs `devices` (not owned) or, with nullptr, the sound devices.
void SetVoiceDevices(IVoiceDevices* devices);
// The sound devices of the voice module in `file`; null (logged) when it does not load.
IVoiceDevices* LoadVoiceModule(const QString& file);
