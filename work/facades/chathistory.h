#pragma once
#include "records/chatrecords.h"
#include "work/facades/facadelist.h"

#include <QString>

#include <memory>

// The chat facades of the service's methods: who sent a message, the chat history pages and
// the announcing of a chat file.
// Each writes LastMethodResult unless its comment says otherwise. Texts are empty, items null and
// lists nullopt when the call failed.

std::unique_ptr<tagGetChatSoureinfoParam> CtrlGetChatSoureinfo(const QString& chatfromid, int sendertype);
// The group chat history under `path`; the chat id goes to "departid" when `department` is
// not 0, else to "groupid".
FacadeList<tagEnumGroupChatParam> CtrlEnumChatHistoryBy(int pageno, int countperpage, int flag, const QString& path,
                                                        const QString& chatid, int startid, int department);
// The service's methods by kind of conversation; no window calls these yet.
FacadeList<tagEnumGroupChatParam> CtrlEnumDepartChatHistory(int pageno, int countperpage, int flag,
                                                            const QString& departid, int startid);
FacadeList<tagEnumGroupChatParam> CtrlEnumFixgroupChatHistory(int pageno, int countperpage, int flag,
                                                              const QString& groupid, int startid);
// Announces a chat file. `code` receives the reply code (203: the service holds the file
// already) or a failure code; LastMethodResult is left alone. The item whenever the reply holds one.
std::unique_ptr<tagUploadfileParam> CtrlUploadfile(int* code, const QString& filename, const QString& checkstr,
                                                   const QString& checkdata1, const QString& checkdata2);
