/*
 * Fetches chat data from the service by filling a method's request and letting a facade helper
 * perform it. The department and fixed group histories share one general function and differ in
 * method path and department flag, while announcing a file reports its code through a pointer
 * instead of the shared method result.
 */
#include "work/facades/chathistory.h"
#include "work/facades/facademethod.h"

#include "service/chat/chatmethods.h"
#include "work/facade.h"

std::unique_ptr<tagGetChatSoureinfoParam> CtrlGetChatSoureinfo(const QString& chatfromid, int sendertype)
{
    With<TGetChatSoureinfoMethod> m;
    m.request.chatfromid = chatfromid;
    m.request.sendertype = sendertype;
    return facade::Item(m);
}

FacadeList<tagEnumGroupChatParam> CtrlEnumChatHistoryBy(int pageno, int countperpage, int flag, const QString& path,
                                                        const QString& chatid, int startid, int department)
{
    With<TEnumGroupChatMethod> m(path);
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.flag = flag;
    // The chat id sits in `groupid` for both kinds of conversation; `isdepart` tells them apart
    // and is reduced to 0 or 1, so a `department` of 5 is sent as 1.
    m.request.groupid = chatid;
    m.request.startid = startid;
    m.request.isdepart = department != 0 ? 1 : 0;
    return facade::List(m);
}

FacadeList<tagEnumGroupChatParam> CtrlEnumDepartChatHistory(int pageno, int countperpage, int flag,
                                                            const QString& departid, int startid)
{
    // The path and the closing 1 belong together: with 0 the id would go out as a group's.
    return CtrlEnumChatHistoryBy(pageno, countperpage, flag, QStringLiteral("enumdepartchat"), departid, startid, 1);
}

FacadeList<tagEnumGroupChatParam> CtrlEnumFixgroupChatHistory(int pageno, int countperpage, int flag,
                                                              const QString& groupid, int startid)
{
    return CtrlEnumChatHistoryBy(pageno, countperpage, flag, QStringLiteral("enumfixgroupchat"), groupid, startid, 0);
}

std::unique_ptr<tagUploadfileParam> CtrlUploadfile(int* code, const QString& filename, const QString& checkstr,
                                                   const QString& checkdata1, const QString& checkdata2)
{
    With<TUploadfileMethod> m;
    m.request.filename = filename;
    m.request.checkstr = checkstr;
    m.request.checkdata1 = checkdata1;
    m.request.checkdata2 = checkdata2;
    const facade::Reply r = facade::Perform(m, facade::ResultWrite::Never);
    if (code)
        *code = r.code;
    // Tests `performed`, not the code, so a reply of 203 still hands over its item. The code is
    // stored first, letting the caller read it even when the item is null.
    return r.performed ? m.GetItem(0) : nullptr;
}
