#pragma once
#include "records/chatrecords.h"
#include "service/base/methodof.h"

// Chat history and chat file methods.

// "enumchat": messages of a one-to-one chat; flag 0 asks for those after startid, 1 for a page.
class TEnumChatMethod : public TMethodOf<tagEnumChatParam> {
public:
    TEnumChatMethod();

protected:
    void Fill(Json::Value& r, const tagEnumChatParam& p) override;
    std::unique_ptr<tagEnumChatParam> Parse(const Json::Value& v) override;
};

// "enumgroupchat"; the facades run it as "enumfixgroupchat" and "enumdepartchat" too
// (the latter with isdepart 1, which sends the id as "departid").
class TEnumGroupChatMethod : public TMethodOf<tagEnumGroupChatParam> {
public:
    TEnumGroupChatMethod();

protected:
    void Fill(Json::Value& r, const tagEnumGroupChatParam& p) override;
    std::unique_ptr<tagEnumGroupChatParam> Parse(const Json::Value& v) override;
};

// "getchatsoureinfo": the card or group behind a conversation.
class TGetChatSoureinfoMethod : public TMethodOf<tagGetChatSoureinfoParam> {
public:
    TGetChatSoureinfoMethod();

protected:
    void Fill(Json::Value& r, const tagGetChatSoureinfoParam& p) override;
    std::unique_ptr<tagGetChatSoureinfoParam> Parse(const Json::Value& v) override;
};

// "uploadfile": announces a file; 0 means send the bytes from startpos, 203 that the
// service already holds the file.
class TUploadfileMethod : public TMethodOf<tagUploadfileParam> {
public:
    TUploadfileMethod();

protected:
    void Fill(Json::Value& r, const tagUploadfileParam& p) override;
    std::unique_ptr<tagUploadfileParam> Parse(const Json::Value& v) override;
};
