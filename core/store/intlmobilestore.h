#pragma once
#include "core/store/sqlitehelper.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// One country of a search: its international code, name and head code.
struct tagIntlCountryParam {
    QString intlCode;
    QString name;
    QString headCode;
};

// Numbers longer than this are refused rather than cut.
inline constexpr int kIntlMobileMaxDigits = 127;

// The dialling-code store: a read-only SQLite file of countries, their names, number
// rules and area codes. The file is opened on first use and kept; a failed open is tried
// again on the next call. Without the file every number made of digits is accepted.
class TIntlMobileStore {
public:
    explicit TIntlMobileStore(QString path);
    TIntlMobileStore(const TIntlMobileStore&) = delete;
    TIntlMobileStore& operator=(const TIntlMobileStore&) = delete;

    // "00code-number" (or "00code-area-number") when the country's rules accept the
    // number; empty when they refuse it or it is not made of digits only.
    QString NormalizeIntlMobile(const QString& intlCode, const QString& headCode, const QString& number);
    // The country's area-code mode (0: no area codes); 0 when the store cannot answer.
    int GetAreaCodeMode(const QString& intlCode, const QString& headCode);
    // The countries of the language (1033, 1028, 1042 or another id) whose code, name or
    // romanised name contains `text` literally, in romanised-name order; std::nullopt when
    // the store cannot answer.
    std::optional<std::vector<tagIntlCountryParam>> Search(const QString& text, int languageId);

private:
    TSQLiteHelper* Database();

    std::recursive_mutex mutex_;
    QString path_;
    std::unique_ptr<TSQLiteHelper> database_;
};

// The language number of the store's rows: 1033 -> 1, 1028 -> 2, 1042 -> 3, others 0.
int IntlStoreLanguage(int languageId);

// The program's store (db/intlmobile.db in the program data folder) and its functions.
TIntlMobileStore& IntlMobileStore();
QString NormalizeIntlMobile(const QString& intlCode, const QString& headCode, const QString& number);
int GetAreaCodeMode(const QString& intlCode, const QString& headCode);
