#include "core/store/intlmobilestore.h"

#include "core/base/intlrules.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/base/splittext.h"
#include "core/base/textutil.h"
#include "core/store/conversationstore.h"

#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>

namespace {
QString CellText(const TSqlTable& table, int row, int column)
{
    const auto& cell = table.Cell(row, column);
    return cell ? QString::fromUtf8(*cell) : QString();
}

// " AND fsHeadCode=?2" with its value when a head code is given.
QString HeadCodeCondition(const QString& headCode, TSqlParams& params)
{
    if (headCode.isEmpty())
        return {};
    params.emplace_back(headCode);
    return QStringLiteral(" AND fsHeadCode=?%1").arg(params.size());
}

}  // namespace

TIntlMobileStore::TIntlMobileStore(QString path) : path_(std::move(path))
{}

TSQLiteHelper* TIntlMobileStore::Database()
{
    if (database_)
        return database_.get();
    if (!QFileInfo(path_).isFile()) {
        WriteLog(QStringLiteral("dialling-code store missing: %1").arg(path_));
        return nullptr;
    }
    auto database = std::make_unique<TSQLiteHelper>();
    TSqlTable probe;
    if (database->OpenReadOnly(path_) != 0
        || database->GetTable(QStringLiteral("SELECT count(*) FROM sqlite_master"), probe) != SQLITE_OK) {
        WriteLog(QStringLiteral("dialling-code store unreadable: %1").arg(path_));
        return nullptr;
    }
    database_ = std::move(database);
    return database_.get();
}

QString TIntlMobileStore::NormalizeIntlMobile(const QString& intlCode, const QString& headCode, const QString& number)
{
    if (!IsDigitsOnly(number) || number.size() > kIntlMobileMaxDigits)
        return {};
    const QString defaultResult = QStringLiteral("00%1-%2").arg(intlCode, number);
    std::lock_guard lock(mutex_);
    TSQLiteHelper* db = Database();
    if (!db)
        return defaultResult;

    TSqlParams params{intlCode};
    const QString head = HeadCodeCondition(headCode, params);
    TSqlTable rows;
    if (db->GetTable(QStringLiteral("SELECT DISTINCT fsRule,fnAreaCode,fsTrunkCode FROM tblcountry "
                                    "WHERE fsIntCode=?1")
                         + head,
                     rows, params)
        != SQLITE_OK)
        return defaultResult;

    QStringList rules;
    int mode = 0;
    QString trunk;
    for (int r = 0; r < rows.rows; ++r) {
        const QString rule = CellText(rows, r, 0);
        if (!rule.contains(u',')) {
            rules.clear();
            break;
        }
        rules << rule;
        bool ok = false;
        const int areaCode = CellText(rows, r, 1).toInt(&ok);
        mode |= ok ? areaCode : 0;
        trunk = CellText(rows, r, 2).trimmed();
    }
    if (rules.isEmpty())
        return defaultResult;

    QStringList areaCodes;
    if (mode != 0) {
        TSqlTable areas;
        if (db->GetTable(QStringLiteral("SELECT DISTINCT fsAreaCode FROM tblareacode WHERE fsIntCode=?1") + head
                             + QStringLiteral(" ORDER BY fsAreaCode DESC"),
                         areas, params)
            != SQLITE_OK)
            return defaultResult;
        for (int r = 0; r < areas.rows; ++r)
            areaCodes << CellText(areas, r, 0);
    }

    QString w = number;
    if (intlCode == u"54" && w.startsWith(u'9'))
        w.remove(0, 1);
    else if (intlCode == u"52" && w.startsWith(u'1'))
        w.remove(0, 1);
    if (!trunk.isEmpty()) {
        const QStringList prefixes = SplitText(trunk, QStringLiteral(","));
        for (auto p = prefixes.crbegin(); p != prefixes.crend(); ++p) {
            if (!p->isEmpty() && w.startsWith(*p)) {
                w.remove(0, p->size());
                break;
            }
        }
    }
    if (intlCode == u"54") {
        for (const QString& area : std::as_const(areaCodes)) {
            if (w.startsWith(area) && w.mid(area.size(), 2) == u"15") {
                w = area + w.mid(area.size() + 2);
                break;
            }
        }
    }

    QString result;
    for (const QString& rule : std::as_const(rules)) {
        QStringList items = SplitText(rule, QStringLiteral(";"));
        if (mode != 0)
            std::sort(items.begin(), items.end(), CompareRuleItemsDesc);
        for (const QString& item : std::as_const(items)) {
            const QString answer = MatchRuleItem(item, w, mode, areaCodes);
            if (!answer.isEmpty()) {
                result = QStringLiteral("00%1-%2").arg(intlCode, answer);
                break;
            }
        }
    }
    return result;
}

int TIntlMobileStore::GetAreaCodeMode(const QString& intlCode, const QString& headCode)
{
    std::lock_guard lock(mutex_);
    TSQLiteHelper* db = Database();
    if (!db)
        return 0;
    TSqlParams params{intlCode};
    const QString head = HeadCodeCondition(headCode, params);
    TSqlTable rows;
    if (db->GetTable(QStringLiteral("SELECT fnAreaCode FROM tblcountry WHERE fsIntCode=?1") + head
                         + QStringLiteral(" LIMIT 1"),
                     rows, params)
            != SQLITE_OK
        || rows.rows == 0)
        return 0;
    return CellText(rows, 0, 0).toInt();
}

std::optional<std::vector<tagIntlCountryParam>> TIntlMobileStore::Search(const QString& text, int languageId)
{
    std::lock_guard lock(mutex_);
    TSQLiteHelper* db = Database();
    if (!db)
        return std::nullopt;
    TSqlTable rows;
    const TSqlParams params{ContainsPattern(text), std::int64_t{IntlStoreLanguage(languageId)}};
    if (db->GetTable(QStringLiteral("SELECT fsName,fsIntCode,fsHeadCode FROM tblcountryname "
                                    "WHERE (fsIntCode LIKE ?1 ESCAPE '\\' OR fsName LIKE ?1 ESCAPE '\\' "
                                    "OR fsAllPinHZ LIKE ?1 ESCAPE '\\') AND fnLang=?2 "
                                    "ORDER BY fsAllPinHZ ASC"),
                     rows, params)
        != SQLITE_OK)
        return std::nullopt;
    std::vector<tagIntlCountryParam> countries;
    countries.reserve(static_cast<size_t>(rows.rows));
    for (int r = 0; r < rows.rows; ++r)
        countries.push_back({CellText(rows, r, 1), CellText(rows, r, 0), CellText(rows, r, 2)});
    return countries;
}

int IntlStoreLanguage(int languageId)
{
    switch (languageId) {
    case 1033: return 1;
    case 1028: return 2;
    case 1042: return 3;
    default: return 0;
    }
}

TIntlMobileStore& IntlMobileStore()
{
    static TIntlMobileStore store(ProgramDataFolder() + QStringLiteral("db/intlmobile.db"));
    return store;
}

QString NormalizeIntlMobile(const QString& intlCode, const QString& headCode, const QString& number)
{
    return IntlMobileStore().NormalizeIntlMobile(intlCode, headCode, number);
}

int GetAreaCodeMode(const QString& intlCode, const QString& headCode)
{
    return IntlMobileStore().GetAreaCodeMode(intlCode, headCode);
}
