#pragma once

// Numbers of the program's window messages. A number means what its receiver makes of it, so
// the constants are grouped by receiver; the same value may appear under several receivers.
namespace winmsg {

inline constexpr int WM_USER = 1024;
inline constexpr int WM_APP = 0x8000;

// Posted by every operation and posting thread that has no number of its own; received by the
// wait box, every dialog and frame (WMThreadDone) and the login window.
inline constexpr int WM_THREADDONE = WM_USER + 10;  // 1034

namespace startwnd {
inline constexpr int WM_INSTANCE_ACTIVATE = WM_USER + 1;   // 1025: bring the program to the front
inline constexpr int WM_INSTANCE_QUIT = WM_USER + 2;       // 1026: end the program
inline constexpr int WM_TCPMSG_KICKED = WM_USER + 3;       // 1027: sent; logged in elsewhere
inline constexpr int WM_TCPMSG_ARRIVED = WM_USER + 4;      // 1028: new messages, notice bits below
inline constexpr int WM_FUNCS_MSGBOXTHREAD = WM_USER + 5;  // 1029: own photo stored
inline constexpr int WM_TRAYICON = WM_APP + 100;           // 0x8064: tray icon mouse message
inline constexpr int kTrayIconId = 1006;

// Notice bits carried by WM_TCPMSG_ARRIVED.
inline constexpr int kNoticeExchange = 0x01;
inline constexpr int kNoticeSystemMessage = 0x02;
inline constexpr int kNoticeChatMessage = 0x04;
inline constexpr int kNoticeCardsChanged = 0x08;
inline constexpr int kNoticeCardUpdate = 0x10;
inline constexpr int kNoticeCardLogo = 0x20;
inline constexpr int kNoticeCompanyNotice = 0x40;
inline constexpr int kNoticeCompanyShare = 0x80;
}  // namespace startwnd

namespace chatwnd {
inline constexpr int MM_MCINOTIFY = 953;                    // playback ended (wParam 1)
inline constexpr int WM_TCPMSG_STATUS = WM_USER + 1;        // 1025: final status of a sent message
inline constexpr int WM_SENDFILE_DONE = WM_USER + 11;       // 1035: attachment upload ended
inline constexpr int WM_TCPMSG_WRITTEN = WM_USER + 13;      // 1037: frame (not) written
inline constexpr int kPictureDownloadedMsg = WM_USER + 20;  // 1044: a history picture arrived
inline constexpr int kVoiceDownloadedMsg = WM_USER + 21;    // 1045: a history voice arrived
inline constexpr int kRecvFileDoneMsg = WM_USER + 22;       // 1046: a received file's download ended
inline constexpr int kOwnMessageStoredMsg =
    WM_USER + 23;  // 1047: payload the local chat id of a message stored at last
}  // namespace chatwnd

namespace loginframe {
inline constexpr int WM_LOGIN_RESULT = WM_USER + 1;  // 1025: the login request has ended
}

namespace loginwnd {
inline constexpr int kResultRecovery = -1;          // WM_THREADDONE lParam: password recovery chosen
inline constexpr int kResultRegistration = -2;      // WM_THREADDONE lParam: registration chosen
inline constexpr int kResultMustUpdate = -4;        // the service wants a newer version first
inline constexpr int kResultUpdateAvailable = 100;  // logged in; a newer version exists
}  // namespace loginwnd

// Pages that show thumbnails made by the picture threads.
namespace thumbpage {
inline constexpr int WM_THUMBNAIL_READY = WM_USER + 1;  // 1025: a 52 x 52 thumbnail is ready
}

// The collection page, besides its thumbnails.
namespace cardpage {
inline constexpr int kDefaultCardRead = WM_USER + 2;  // 1026: payload tagDefaultCardRead, the own card read
}

// The conversation list.
namespace msglist {
inline constexpr int kChatNameMsg = WM_USER + 30;  // 1054: payload tagChatNameLookup, the name looked up
}

namespace mainwnd {
inline constexpr int WM_DROPFILES = 563;
inline constexpr int WM_MAIN_MAKECARD = WM_USER + 100;      // 1124: sent; open card making
inline constexpr int WM_MAIN_CARDSUPDATED = WM_USER + 101;  // 1125
inline constexpr int WM_MAIN_CARDSDELETED = WM_USER + 102;  // 1126: lParam 0 card ids, 1 ext ids
inline constexpr int WM_MAIN_COMPANYCOUNT = WM_USER + 103;  // 1127: lParam company count
inline constexpr int WM_MAIN_DELSYSMSG = WM_USER + 104;     // 1128: payload tagDeleteSystemMsg
inline constexpr int WM_MAIN_OPENCHAT = WM_USER + 300;      // 1324: payload tagOneSendMsgParam, mode 0
inline constexpr int WM_MAIN_OPENMARKET = WM_USER + 400;    // 1424: sent; wParam 0: payload the card id (QString)
}  // namespace mainwnd

namespace voicerec {
inline constexpr int MM_MCINOTIFY = 953;
inline constexpr int WM_VOICE_BUFFER = WM_USER + 100;  // 1124: a filled recording buffer
}  // namespace voicerec

namespace historyview {
inline constexpr int WM_HISTORY_DOWNLOADED = WM_USER + 100;  // 1124: a history file is downloaded
}

}  // namespace winmsg
