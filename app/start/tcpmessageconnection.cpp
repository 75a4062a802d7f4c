/*
 * Passes each call on unchanged to a connection module held by reference, which must therefore
 * outlive this object.
 */
#include "app/start/tcpmessageconnection.h"

#include "message/conn/tdmothertcp.h"

void TTcpMessageConnection::Start(WinId startWindow)
{
    tcp_.StartTcpMsgService(startWindow);
}

void TTcpMessageConnection::Stop()
{
    tcp_.StopTcpMsgService();
}

void TTcpMessageConnection::SetInstanceNumber(quint32 number)
{
    tcp_.SetInstanceNumber(number);
}
