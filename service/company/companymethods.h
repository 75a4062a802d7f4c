#pragma once
#include "records/companyrecords.h"
#include "records/fixedgrouprecords.h"
#include "service/base/methodof.h"

// Company, department and client methods: the user's companies, departments, discussion
// groups, company resources, the client pool and remarks on cards.

// "enummycompany": the user's companies with their fixed groups and departments.
class TEnumMyCompanyMethod : public TMethodOf<tagEnumMyCompanyParam> {
public:
    TEnumMyCompanyMethod();

protected:
    std::unique_ptr<tagEnumMyCompanyParam> Parse(const Json::Value& v) override;
};

// "enumdepartmember": a page of a department's sub-departments and people.
class TEnumDepartMemberMethod : public TMethodOf<tagEnumDepartMemberParam> {
public:
    TEnumDepartMemberMethod();

protected:
    void Fill(Json::Value& r, const tagEnumDepartMemberParam& p) override;
    std::unique_ptr<tagEnumDepartMemberParam> Parse(const Json::Value& v) override;
};

class TGetCompanyBaseinfoMethod : public TMethodOf<tagGetCompanyBaseinfoParam> {
public:
    TGetCompanyBaseinfoMethod();

protected:
    void Fill(Json::Value& r, const tagGetCompanyBaseinfoParam& p) override;
    std::unique_ptr<tagGetCompanyBaseinfoParam> Parse(const Json::Value& v) override;
};

// "enumcompanygroup": a company's discussion groups; the company id travels in parentid.
class TEnumcompanyGroupMethod : public TMethodOf<tagEnumGroupParam> {
public:
    TEnumcompanyGroupMethod();

protected:
    void Fill(Json::Value& r, const tagEnumGroupParam& p) override;
    std::unique_ptr<tagEnumGroupParam> Parse(const Json::Value& v) override;

private:
    QString RequestCompanyId;
};

class TCreateCompanygroupMethod : public TMethodOf<tagCreateCompanygroupParam> {
public:
    TCreateCompanygroupMethod();

protected:
    void Fill(Json::Value& r, const tagCreateCompanygroupParam& p) override;
    std::unique_ptr<tagCreateCompanygroupParam> Parse(const Json::Value& v) override;
};

// "enumcompanydatum": a page of a company's notices or shared files.
class TEnumcompanydatumMethod : public TMethodOf<tagGroupEnumResourceParam> {
public:
    TEnumcompanydatumMethod();

protected:
    void Fill(Json::Value& r, const tagGroupEnumResourceParam& p) override;
    std::unique_ptr<tagGroupEnumResourceParam> Parse(const Json::Value& v) override;

private:
    int RequestRestype = 0;
    QString RequestCompanyId;
};

// "enumclient": the client folders below a folder ("" for the top level).
class TEnumclientMethod : public TMethodOf<tagEnumclientcardParam> {
public:
    TEnumclientMethod();

protected:
    void Fill(Json::Value& r, const tagEnumclientcardParam& p) override;
    std::unique_ptr<tagEnumclientcardParam> Parse(const Json::Value& v) override;

private:
    QString RequestParentClientId;
    QString RequestCompanyId;
};

// "enumclientcard": a page of the client cards in a folder.
class TEnumclientcardMethod : public TMethodOf<tagEnumclientcardParam> {
public:
    TEnumclientcardMethod();

protected:
    void Fill(Json::Value& r, const tagEnumclientcardParam& p) override;
    std::unique_ptr<tagEnumclientcardParam> Parse(const Json::Value& v) override;

private:
    QString RequestParentClientId;
    QString RequestCompanyId;
};

// "downclientcard": one pool card's XML.
class TDownclientcardMethod : public TMethodOf<tagDownclientcardParam> {
public:
    TDownclientcardMethod();

protected:
    void Fill(Json::Value& r, const tagDownclientcardParam& p) override;
    std::unique_ptr<tagDownclientcardParam> Parse(const Json::Value& v) override;
};

// "addcardtocompany": adds cards to the pool; the items are the pool's matching cards.
class TAddcardtopubMethod : public TMethodOf<tagAddcardtopubParam, tagSamecardsParam> {
public:
    TAddcardtopubMethod();

protected:
    void Fill(Json::Value& r, const tagAddcardtopubParam& p) override;
    std::unique_ptr<tagSamecardsParam> Parse(const Json::Value& v) override;
};

// "unitecompanycard": merges pool cards into one.
class TUnitecompanycardMethod : public TMethodOf<tagUnitecompanycardParam> {
public:
    TUnitecompanycardMethod();

protected:
    void Fill(Json::Value& r, const tagUnitecompanycardParam& p) override;
};

class TAddcardremarknewMethod : public TMethodOf<tagAddcardremarknewParam> {
public:
    TAddcardremarknewMethod();

protected:
    void Fill(Json::Value& r, const tagAddcardremarknewParam& p) override;
    std::unique_ptr<tagAddcardremarknewParam> Parse(const Json::Value& v) override;
};

// "viewcardremarknew": a page of the remarks on a card.
class TViewCardRemarknewMethod : public TMethodOf<tagViewCardRemarknewParam> {
public:
    TViewCardRemarknewMethod();

protected:
    void Fill(Json::Value& r, const tagViewCardRemarknewParam& p) override;
    std::unique_ptr<tagViewCardRemarknewParam> Parse(const Json::Value& v) override;
};
