#pragma once
#include "shell/login/messageconnection.h"

class TdmOtherTcp;

// The shell's message connection over the program's connection module.
class TTcpMessageConnection final : public IMessageConnection {
public:
    explicit TTcpMessageConnection(TdmOtherTcp& tcp) : tcp_(tcp) {}
    void Start(WinId startWindow) override;
    void Stop() override;
    void SetInstanceNumber(quint32 number) override;

private:
    TdmOtherTcp& tcp_;
};
