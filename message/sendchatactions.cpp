/*
 * Lays out the bodies of outgoing chat messages and picks the action that fits a send kind.
 * BuildSendChatFrame fills an action, sets its key and calls FrameToBytes, which writes the header
 * and reaches the matching AppendBody through the virtual call. The order of the Put calls is the
 * wire layout, and their total must agree with BodySize in the header.
 */
#include "message/sendchatactions.h"

void TTcpSendChatBaseAction::AppendHead(QByteArray& out) const
{
    // The fixed parts are 8 + 4 + 4 + 4 = 20 bytes, the constant in HeadSize; 10 bytes of
    // recipients and 30 of content make a head of 60.
    PutInt64(out, msgKey);
    PutInt32(out, reserved);
    PutCountedText(out, recversJson);
    PutCountedText(out, contentJson);
}

void TTcpSendGroupChatAction::AppendBody(QByteArray& out) const
{
    AppendHead(out);
    PutFixedText(out, groupId, 40);
    // A flag of 257 goes out as 1, since the low byte alone is written.
    PutInt8(out, static_cast<std::uint8_t>(groupFlag & 0xFF));
    PutFixedText(out, companyId, 40);
}

void TTcpSendFixGroupChatAction::AppendBody(QByteArray& out) const
{
    AppendHead(out);
    PutFixedText(out, groupId, 40);
    PutInt8(out, static_cast<std::uint8_t>(groupFlag & 0xFF));
}

void TTcpSendCompanyChatAction::AppendBody(QByteArray& out) const
{
    AppendHead(out);
    PutFixedText(out, companyId, 40);
}

QByteArray BuildSendChatFrame(int sendKind, const TcpSendChatFields& f)
{
    // SetParams does not touch msgKey, so it is set here for all kinds.
    auto frameOf = [&](TTcpSendChatBaseAction& action) {
        action.msgKey = f.msgKey;
        return action.FrameToBytes();
    };
    switch (sendKind) {
    case 0:
    case 5: {
        TTcpSendPerChatAction a;
        // The command must be replaced before frameOf runs, because FrameToBytes copies it into
        // the header.
        if (sendKind == 5)
            a.command = kCmdSendPerChat12;
        a.SetParams(f.recversJson, f.contentJson);
        return frameOf(a);
    }
    case 1: {
        TTcpSendGroupChatAction a;
        a.SetParams(f.recversJson, f.contentJson, f.groupId, f.groupFlag, f.companyId);
        return frameOf(a);
    }
    case 2: {
        TTcpSendFixGroupChatAction a;
        a.SetParams(f.recversJson, f.contentJson, f.groupId, f.groupFlag);
        return frameOf(a);
    }
    case 3:
    case 4: {
        TTcpSendCompanyChatAction a;
        if (sendKind == 4)
            a.command = kCmdSendCompanyChat11;
        a.SetParams(f.recversJson, f.contentJson, f.companyId);
        return frameOf(a);
    }
    default: return {};
    }
}
