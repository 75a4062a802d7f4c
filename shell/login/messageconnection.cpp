/*
 * Keeps one process-wide connection pointer, which starts at a do-nothing object and returns to it
 * on nullptr, so callers of MessageConnection need no null check.
 */
#include "shell/login/messageconnection.h"

namespace {

class TNoMessageConnection final : public IMessageConnection {
public:
    void Start(WinId) override {}
    void Stop() override {}
    void SetInstanceNumber(quint32) override {}
};

TNoMessageConnection g_noConnection;
IMessageConnection* g_connection = &g_noConnection;

}  // namespace

IMessageConnection& MessageConnection()
{
    return *g_connection;
}

void SetMessageConnection(IMessageConnection* connection)
{
    g_connection = connection ? connection : &g_noConnection;
}
