#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Records of the group methods. "101" fills name101 and "102" company102 (a person's name
// and company, as on a card). Member levels: 10 administrator, 0 ordinary member.

// One member of a group; request record and item of "enumgroupmember".
struct tagEnumGroupMemberParam {
    QString groupid;  // every item carries the request's group
    int pageno = 0;
    int countperpage = 0;
    QString id;
    QString name101;
    QString company102;
    int type = 0;
    std::int64_t adddate = 0;
    int memlevel = 0;
    int config = 0;
    int status = 0;
    QString userid;
    int contactcount = 0;
    int viewerlevel = 0;  // the viewing user's own level, kept by the groups page
    int sequence = 0;     // the item's position in the reply, kept by the facade
};

// One group; request record and item of "enumgroup", "enumadmingroup" and
// "enumcompanygroup", item of "getgroupinfo".
struct tagEnumGroupParam {
    int pageno = 0;
    int countperpage = 0;
    QString parentid;  // "enumadmingroup": the parent group; "enumcompanygroup": the company
    QString groupid;
    QString groupname;
    QString groupremark;
    QString groupno;
    QString createname;
    int grouptype = 0;
    int memlevel = 0;
    int memtype = 0;  // 1 companies only, 2 persons only, 3 both
    int addmode = 0;  // 1 freely, 2 with approval, 3 by invitation only
    int cansearch = 0;
    int memvisual = 0;
    int inviteauth = 0;
    QString grouplogo;
    int contactcount = 0;
    int status = 0;
    int contact = 0;
    int autoex = 0;
    int config = 0;
    int ismember = 0;
    int memcount = 0;
    QString cardalias;
    QString mycardid;
};

// One pending application or invitation; request record and item of "enumapplygroup" and
// "enuminvitegroup".
struct tagEnumApplyParam {
    int pageno = 0;
    int countperpage = 0;
    QString authid;
    QString peerid;
    QString peer101;
    QString peer102;
    QString groupname;
    QString groupid;
    QString remark;
    std::int64_t reqtime = 0;
    int peerlevel = 0;  // invitations only
};

// One contact of a group; request record and item of "enumgroupcontact".
struct tagEnumGroupContactParam {
    QString groupid;
    QString companyid;
    QString cardid;
    QString name101;
    QString company102;
};

// Request record and item of "searchgroup"; in the request groupname is the search text.
struct tagSearchGroupParam {
    QString groupid;
    QString groupno;
    QString groupremark;
    QString groupname;
};

// Request and reply record of "creategroup".
struct tagCreateGroupParam {
    QString groupname;
    QString groupremark;
    int memtype = 0;
    int addmode = 0;
    int cansearch = 0;
    QString grouplogo;
    int grouptype = 0;
    int inviteauth = 0;
    int memvisual = 0;
    int autoex = 0;
    QString cardid;
    QString parentid;
    int usecardid = 0;  // 1: the request names cardid, else parentid when set
    QString groupid;
    QString groupno;
};

// Request record of "modifygroup"; changedkeys unset writes every setting.
struct tagModifyGroupParam {
    QString groupid;
    QString groupname;
    QString groupremark;
    QString grouplogo;
    int memtype = 0;
    int addmode = 0;
    int cansearch = 0;
    int memvisual = 0;
    int inviteauth = 0;
    int autoex = 0;
    int grouptype = 0;
    std::optional<QStringList> changedkeys;
};

struct tagGetGroupInfoParam {
    QString groupid;
    int flag = 0;
};

// The answer of "jointogroup" (and of agreeing to an invitation) when the group's administrator
// must still approve: the application is sent, not yet granted.
inline constexpr int kJoinAwaitsApproval = 202;

// Request record of "jointogroup": usecardid 1 sends the card form, otherwise the contact form.
struct tagJointoGroupParam {
    QString cardid;
    QString remark;
    QString groupid;
    QString contactremark;
    QStringList contactids;
    int usecardid = 0;
};

// Request record of "invitejoingroup"; the facade writes each line's result back into ids.
struct tagInviteJoinGroupParam {
    QStringList ids;
    QString groupid;
    QString remark;
};

// flag 0 agree, 1 refuse.
struct tagAgreeGroupParam {
    QString authid;
    int flag = 0;
};

struct tagAgreeInvitreGroupParam {
    QString authid;
    QString cardid;
    int flag = 0;
};

struct tagExitGroupParam {
    QString groupid;
};

struct tagDismissGroupParam {
    QString groupid;
};

struct tagOutGroupParam {
    QString groupid;
    QString generalid;
};

struct tagSetGroupCardParam {
    QString groupid;
    QString newcardid;
};

struct tagAddGroupMemberIdsParam {
    QString generalid;
    int type = 0;
};

// Request record of "addgroupmember".
struct tagAddGroupMemberParam {
    QString companyid;
    QString groupid;
    QList<tagAddGroupMemberIdsParam> ids;
};
