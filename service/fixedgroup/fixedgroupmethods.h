#pragma once
#include "records/fixedgrouprecords.h"
#include "service/base/methodof.h"

// Group resource methods (notices and shared files) and fixed group methods.

// "enumresource": a page of a group's (or a department's) resources.
class TGroupEnumResourceMethod : public TMethodOf<tagGroupEnumResourceParam> {
public:
    TGroupEnumResourceMethod();

protected:
    void Fill(Json::Value& r, const tagGroupEnumResourceParam& p) override;
    std::unique_ptr<tagGroupEnumResourceParam> Parse(const Json::Value& v) override;
};

// "enumfixgroupdatum": a page of a fixed group's resources, each naming the requested kind
// and group.
class TEnumfixgroupdatumMethod : public TMethodOf<tagGroupEnumResourceParam> {
public:
    TEnumfixgroupdatumMethod();

protected:
    void Fill(Json::Value& r, const tagGroupEnumResourceParam& p) override;
    std::unique_ptr<tagGroupEnumResourceParam> Parse(const Json::Value& v) override;

private:
    int RequestRestype = 0;
    QString RequestGroupId;
};

// "getdatuminfo": one resource in full with its attachments.
class TGroupGetResourceInfoMethod : public TMethodOf<tagGroupGetResourceInfoParam> {
public:
    TGroupGetResourceInfoMethod();

protected:
    void Fill(Json::Value& r, const tagGroupGetResourceInfoParam& p) override;
    std::unique_ptr<tagGroupGetResourceInfoParam> Parse(const Json::Value& v) override;
};

// "addresource": publishes a notice or shared file in a group.
class TGroupAddResourceMethod : public TMethodOf<tagGroupAddResourceParam> {
public:
    TGroupAddResourceMethod();

protected:
    void Fill(Json::Value& r, const tagGroupAddResourceParam& p) override;
    std::unique_ptr<tagGroupAddResourceParam> Parse(const Json::Value& v) override;
};

// "addfixgroupdatum": publishes a resource in a fixed group.
class TAddfixgroupresourceMethod : public TMethodOf<tagAddfixgroupresourceParam> {
public:
    TAddfixgroupresourceMethod();

protected:
    void Fill(Json::Value& r, const tagAddfixgroupresourceParam& p) override;
    std::unique_ptr<tagAddfixgroupresourceParam> Parse(const Json::Value& v) override;
};

// "authgroupdatum": a resource of a group with its entries (member, sub-group, level).
class TAuthGroupDatumMethod : public TMethodOf<tagAuthDatumParam> {
public:
    TAuthGroupDatumMethod();

protected:
    void Fill(Json::Value& r, const tagAuthDatumParam& p) override;
};

// "delgroupresource": Params is the list of resource ids.
class TDelgroupresourceMethod : public TMethodOf<QStringList> {
public:
    TDelgroupresourceMethod();

protected:
    void Fill(Json::Value& r, const QStringList& datumids) override;
};

// "uploadgroupfile": registers a file of a resource; the reply gives the resource id and
// the 64-bit offset from which the service wants the bytes.
class TGroupUploadGroupfileMethod : public TMethodOf<tagGroupUploadGroupfileParam> {
public:
    TGroupUploadGroupfileMethod();

protected:
    void Fill(Json::Value& r, const tagGroupUploadGroupfileParam& p) override;
    std::unique_ptr<tagGroupUploadGroupfileParam> Parse(const Json::Value& v) override;
};

// "enumfixgroupmember": a fixed group's members, each naming the requested company and group.
class TEnumfixgroupmemberMethod : public TMethodOf<tagEnumfixgroupmemberParam> {
public:
    TEnumfixgroupmemberMethod();

protected:
    void Fill(Json::Value& r, const tagEnumfixgroupmemberParam& p) override;
    std::unique_ptr<tagEnumfixgroupmemberParam> Parse(const Json::Value& v) override;

private:
    QString RequestCompanyId;
    QString RequestGroupId;
};
