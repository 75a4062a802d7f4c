#pragma once
#include "records/grouprecords.h"
#include "service/base/methodof.h"

// Group methods: the user's groups and sub-groups, searching, creating, changing and
// dismissing groups, members and contacts, joining, inviting, answering, leaving.

// "enumgroup": the groups the user belongs to.
class TEnumGroupMethod : public TMethodOf<tagEnumGroupParam> {
public:
    TEnumGroupMethod();

protected:
    void Fill(Json::Value& r, const tagEnumGroupParam& p) override;
    std::unique_ptr<tagEnumGroupParam> Parse(const Json::Value& v) override;
};

// "enumadmingroup": the sub-groups the user administers; every item has memlevel 10.
class TEnumAdminGroupMethod : public TMethodOf<tagEnumGroupParam> {
public:
    TEnumAdminGroupMethod();

protected:
    void Fill(Json::Value& r, const tagEnumGroupParam& p) override;
    std::unique_ptr<tagEnumGroupParam> Parse(const Json::Value& v) override;
};

// "enumapplygroup": applications waiting for the user's answer.
class TEnumApplyGroupMethod : public TMethodOf<tagEnumApplyParam> {
public:
    TEnumApplyGroupMethod();

protected:
    void Fill(Json::Value& r, const tagEnumApplyParam& p) override;
    std::unique_ptr<tagEnumApplyParam> Parse(const Json::Value& v) override;
};

// "enuminvitegroup": invitations to the user.
class TEnumInviteGroupMethod : public TMethodOf<tagEnumApplyParam> {
public:
    TEnumInviteGroupMethod();

protected:
    void Fill(Json::Value& r, const tagEnumApplyParam& p) override;
    std::unique_ptr<tagEnumApplyParam> Parse(const Json::Value& v) override;
};

// "enumgroupmember": a page of a group's members, each naming the requested group.
class TEnumGroupMemberMethod : public TMethodOf<tagEnumGroupMemberParam> {
public:
    TEnumGroupMemberMethod();

protected:
    void Fill(Json::Value& r, const tagEnumGroupMemberParam& p) override;
    std::unique_ptr<tagEnumGroupMemberParam> Parse(const Json::Value& v) override;

private:
    QString RequestGroupId;
};

// "enumgroupcontact": a group's contacts.
class TEnumGroupContactMethod : public TMethodOf<tagEnumGroupContactParam> {
public:
    TEnumGroupContactMethod();

protected:
    void Fill(Json::Value& r, const tagEnumGroupContactParam& p) override;
    std::unique_ptr<tagEnumGroupContactParam> Parse(const Json::Value& v) override;
};

// "getgroupinfo": one group's settings and the user's place in it.
class TGetGroupInfoMethod : public TMethodOf<tagGetGroupInfoParam, tagEnumGroupParam> {
public:
    TGetGroupInfoMethod();

protected:
    void Fill(Json::Value& r, const tagGetGroupInfoParam& p) override;
    std::unique_ptr<tagEnumGroupParam> Parse(const Json::Value& v) override;
};

// "searchgroup": groups found by a text; only "like" is sent.
class TSearchGroupMethod : public TMethodOf<tagSearchGroupParam> {
public:
    TSearchGroupMethod();

protected:
    void Fill(Json::Value& r, const tagSearchGroupParam& p) override;
    std::unique_ptr<tagSearchGroupParam> Parse(const Json::Value& v) override;
};

// "creategroup": the reply names the new group's id and number.
class TCreateGroupMethod : public TMethodOf<tagCreateGroupParam> {
public:
    TCreateGroupMethod();

protected:
    void Fill(Json::Value& r, const tagCreateGroupParam& p) override;
    std::unique_ptr<tagCreateGroupParam> Parse(const Json::Value& v) override;
};

// "modifygroup": sends the settings named in changedkeys, or all of them.
class TModifyGroupMethod : public TMethodOf<tagModifyGroupParam> {
public:
    TModifyGroupMethod();

protected:
    void Fill(Json::Value& r, const tagModifyGroupParam& p) override;
};

class TDismissGroupMethod : public TMethodOf<tagDismissGroupParam> {
public:
    TDismissGroupMethod();

protected:
    void Fill(Json::Value& r, const tagDismissGroupParam& p) override;
};

class TExitGroupMethod : public TMethodOf<tagExitGroupParam> {
public:
    TExitGroupMethod();

protected:
    void Fill(Json::Value& r, const tagExitGroupParam& p) override;
};

// "outgroup": removes a member.
class TOutGroupMethod : public TMethodOf<tagOutGroupParam> {
public:
    TOutGroupMethod();

protected:
    void Fill(Json::Value& r, const tagOutGroupParam& p) override;
};

// "jointogroup": applies with a card (usecardid 1) or with contacts.
class TJointoGroupMethod : public TMethodOf<tagJointoGroupParam> {
public:
    TJointoGroupMethod();

protected:
    void Fill(Json::Value& r, const tagJointoGroupParam& p) override;
};

// "invitejoingroup": the reply may hold one code per invited id.
class TInviteJoinGroupMethod : public TMethodOf<tagInviteJoinGroupParam> {
public:
    TInviteJoinGroupMethod();
    // After a successful Execute: replaces each line of ids by "id=code" (an id the reply
    // does not name counts as -911), sets LastMethodResult to each code in turn, and tells
    // whether every code was 0 or 203.
    bool ApplyCodesPerId(QStringList& ids) const;

protected:
    void Fill(Json::Value& r, const tagInviteJoinGroupParam& p) override;
};

class TAgreeGroupMethod : public TMethodOf<tagAgreeGroupParam> {
public:
    TAgreeGroupMethod();

protected:
    void Fill(Json::Value& r, const tagAgreeGroupParam& p) override;
};

// "agreeinvitregroup": 202 counts as success beside 0.
class TAgreeInvitreGroupMethod : public TMethodOf<tagAgreeInvitreGroupParam> {
public:
    TAgreeInvitreGroupMethod();

protected:
    void Fill(Json::Value& r, const tagAgreeInvitreGroupParam& p) override;
};

// "changecard": the card the user shows in a group.
class TSetGroupCardMethod : public TMethodOf<tagSetGroupCardParam> {
public:
    TSetGroupCardMethod();

protected:
    void Fill(Json::Value& r, const tagSetGroupCardParam& p) override;
};

// "addgroupmember": adds people or departments to a company's discussion group; one code
// per id.
class TAddGroupMemberMethod : public TMethodOf<tagAddGroupMemberParam> {
public:
    TAddGroupMemberMethod();
    // After a successful Execute: walks the ids in order, setting LastMethodResult to each
    // code (-911 for an id the reply does not name); stops at the first code other than 0
    // and -2318 (already in the group) and then answers false.
    bool ApplyCodesPerId(const QList<tagAddGroupMemberIdsParam>& ids) const;

protected:
    void Fill(Json::Value& r, const tagAddGroupMemberParam& p) override;
};
