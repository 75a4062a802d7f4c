/*
 * Keeps a user's recently chosen approvers in one sealed JSON file. Reading unseals, parses, sorts
 * and cuts the entries; choosing an approver gives a new list through NextCheckHistory, which
 * WriteCheckHistory turns into text, seals and saves. Nothing is held here between calls, so the
 * caller carries the list from one step to the next.
 */
#include "company/documents/checkhistory.h"

#include "core/base/idfilename.h"
#include "core/base/log.h"
#include "core/base/savefile.h"
#include "core/base/sealedtext.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// Ten short entries take a few hundred bytes; anything far larger was not written by us.
constexpr qint64 kMaxFileBytes = 64 * 1024;

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}
}  // namespace

QString CheckHistoryPath(const QString& dataFolder, const QString& userId)
{
    return dataFolder + QStringLiteral("cache/users/") + IdFileName(userId)
        + QStringLiteral("/comdocseluserhistorylist.json");
}

QString CheckHistoryPath()
{
    return CheckHistoryPath(g_DataFolder, g_UserInfo.UserId());
}

CheckHistory ReadCheckHistory(const QString& path)
{
    QDir().mkpath(FolderOf(path));
    QFile file(path);
    // The size is tested before the read below, which is capped at the same number: 65536 bytes
    // still pass, 65537 give an empty history.
    if (!file.exists() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    QByteArray text;
    if (UnsealText(file.read(kMaxFileBytes), text) != kSealOk)
        return {};
    Json::Value root;
    if (!ParseJson(std::string_view(text.constData(), size_t(text.size())), &root) || !root.isArray())
        return {};
    CheckHistory entries;
    for (const Json::Value& e : root) {
        const Json::Value* id = JsonMember(e, "id");
        const Json::Value* name = JsonMember(e, "name");
        const Json::Value* sort = JsonMember(e, "sort");
        if (!id || !id->isString() || !name || !name->isString() || !sort || !sort->isInt())
            return {};
        entries.push_back(
            {QString::fromStdString(name->asString()), QString::fromStdString(id->asString()), sort->asInt()});
    }
    // The sort has to come before the cut, so that the entries dropped are those with the highest
    // sort, wherever they stand in the file.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.sort < b.sort; });
    if (entries.size() > size_t(kCheckHistoryMax))
        entries.resize(kCheckHistoryMax);
    return entries;
}

CheckHistory NextCheckHistory(const CheckHistory& rows, const QString& name, const QString& id)
{
    CheckHistory next{{name, id, 0}};
    const int count = int(rows.size());
    // The new approver takes one place, which leaves nine for old rows. Finding his old entry
    // frees that place again: with ten rows and his entry at 3, the limit rises to ten, the row at
    // 9 is kept, and the sorts run 0, 1, 2, 3, 5 up to 10.
    int limit = std::min(count, kCheckHistoryMax - 1);
    for (int p = 0; p < limit; ++p) {
        if (rows[size_t(p)].id != id)
            next.push_back({rows[size_t(p)].name, rows[size_t(p)].id, p + 1});
        else if (count == kCheckHistoryMax)
            limit = kCheckHistoryMax;
    }
    return next;
}

QByteArray CheckHistoryText(const CheckHistory& entries)
{
    Json::Value array(Json::arrayValue);
    for (const auto& e : entries) {
        Json::Value item(Json::objectValue);
        item["id"] = e.id.toStdString();
        item["name"] = e.name.toStdString();
        item["sort"] = e.sort;
        array.append(item);
    }
    return QByteArray::fromStdString(WriteWireJson(array));
}

bool WriteCheckHistory(const QString& path, const CheckHistory& entries)
{
    if (!QDir().mkpath(FolderOf(path))) {
        WriteLog(QStringLiteral("approver history: cannot create the folder of %1").arg(path));
        return false;
    }
    if (!SaveFileBytes(path, SealText(CheckHistoryText(entries)))) {
        WriteLog(QStringLiteral("approver history: %1 not written").arg(path));
        return false;
    }
    return true;
}
