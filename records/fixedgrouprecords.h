#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Records of the group resource and fixed group methods. Resource kinds: 1 notice, 11
// shared file.

// One resource; request record and item of "enumresource", "enumfixgroupdatum" and
// "enumcompanydatum".
struct tagGroupEnumResourceParam {
    QString groupid;
    int restype = 0;
    int pageno = 0;
    int countperpage = 0;
    QString like;
    int manager = 0;
    QString companyid;
    QString datumid;
    QString title;
    std::int64_t uploaddate = 0;
    QString sendname;
    QString groupname;
    int status = 0;
    int departflag = 0;  // not 0: groupid is a department and goes out as "departid"
};

// One attachment of a resource.
struct tagGroupFileInfoParam {
    QString resid;
    QString filename;
};

// Request and reply record of "getdatuminfo".
struct tagGroupGetResourceInfoParam {
    QString datumid;
    QString title;
    QString remark;
    std::int64_t uploaddate = 0;
    QString sendname;
    std::optional<QList<tagGroupFileInfoParam>> attachfiles;  // unset when the reply had no array
    int from = 0;
};

// Request and reply record of "addresource".
struct tagGroupAddResourceParam {
    QString groupid;
    QString title;
    QString remark;
    int restype = 0;
    int attachcount = 0;
    QStringList attaches;  // sent only when it has lines
    int flag = 0;
    QString datumid;
};

// Request and reply record of "addfixgroupdatum".
struct tagAddfixgroupresourceParam {
    QString groupid;
    QString title;
    QString remark;
    int restype = 0;
    QStringList attaches;  // always sent, [] when empty
    QString datumid;
};

struct tagAuthDatumIdParam {
    QString id;
    QString subgroupid;
    int level = 0;
};

// Request record of "authgroupdatum".
struct tagAuthDatumParam {
    QString groupid;
    QString datumid;
    QList<tagAuthDatumIdParam> ids;
};

// Request and reply record of "uploadgroupfile".
struct tagGroupUploadGroupfileParam {
    QString datumid;
    QString filename;
    QString checkstr;
    QString resid;
    std::int64_t startpos = 0;
};

// One member of a fixed group; request record and item of "enumfixgroupmember".
struct tagEnumfixgroupmemberParam {
    QString companyid;
    QString groupid;
    QString like;
    int pageno = 0;
    int countperpage = 0;
    QString id;
    QString name101;
    QString company102;
    int type = 0;
    int status = 0;
    int role = 0;
    QString userid;
};
