#pragma once
#include "records/grouprecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Records of the company, department and client methods.

// One fixed group of a company; grouptype is a company scope code (112 to 152).
struct tagComFixgroupParam {
    QString groupid;
    int grouptype = 0;
    int role = 0;
    QString companyid;  // the company whose entry holds it
};

struct tagComDepartsParam {
    QString departid;
    QString departname;
};

// One company of the user; item of "enummycompany".
struct tagEnumMyCompanyParam {
    QString companyid;
    QString name;
    QString cardid;
    QList<tagComFixgroupParam> fixgroups;    // empty when the reply had none
    QList<tagComDepartsParam> departs;       // empty when the reply had none
    QList<tagEnumGroupParam> companygroups;  // filled by the company page's loader
    bool groupsRead = false;                 // companygroups holds the service's list
};

// One entry of a department (type 1 a sub-department, else a person); request record and
// item of "enumdepartmember".
struct tagEnumDepartMemberParam {
    int pageno = 0;
    int countperpage = 0;
    QString departid;
    QString like;
    QString userid;
    QString generalid;
    QString name;
    QString title;
    int type = 0;
    int count = 0;
    int departcount = 0;
    int status = 0;
    int role = 0;
    std::vector<tagEnumDepartMemberParam> children;  // kept by the organisation page
};

// Request and reply record of "getcompanybaseinfo".
struct tagGetCompanyBaseinfoParam {
    QString companyid;
    QString name;
    QString contacttel;
    QString contactperson;
};

// Request and reply record of "createcompanygroup".
struct tagCreateCompanygroupParam {
    QString groupname;
    QString groupremark;
    QString grouplogo;
    QString companyid;
    QString groupid;
    QString groupno;
};

// One client folder ("enumclient") or client card ("enumclientcard"); request record and item.
struct tagEnumclientcardParam {
    QString companyid;
    QString pclientid;  // "" for the top level
    int flag = 0;
    QString like;
    int pageno = 0;
    int countperpage = 0;
    QString clientid;
    QString clientname;
    QString company102;
    int type = 0;
    int linkcount = 0;
    int subcount = 0;
};

// Request and reply record of "downclientcard".
struct tagDownclientcardParam {
    QString carddata;  // card XML
    int cardtype = 0;
    QString cardid;
    int flag = 0;
    int type = 0;
    QString companyid;
};

// Request record of "addcardtocompany".
struct tagAddcardtopubParam {
    QString companyid;
    QString clientid;  // may be ""
    QStringList cardids;
    QString departid;
};

// Item of "addcardtocompany": an added card that the pool already holds in another form.
struct tagSamecardsParam {
    QString cardid;
    QString scardid;
    QString scarddata;
};

// Request record of "unitecompanycard".
struct tagUnitecompanycardParam {
    QString companyid;
    QString tocardid;
    QStringList fromcardids;
};

// Request and reply record of "addcardremarknew".
struct tagAddcardremarknewParam {
    QString pcardid;
    QString remark;
    QString departid;
    QString remarkid;
};

// One remark on a card; request record and item of "viewcardremarknew".
struct tagViewCardRemarknewParam {
    int pageno = 0;
    int countperpage = 0;
    QString pcardid;
    QString companyid;  // sent only when not empty
    std::int64_t recordtime = 0;
    QString remark;
    QString remarkid;
    QString recordcardid;
    QString record101;
    int remarktype = 0;
    QString clientid;
    QString clientname;
};
