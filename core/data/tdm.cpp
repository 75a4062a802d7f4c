/*
 * Carries out the program's start-up steps in the order set by the Tdm constructor. It tries the
 * codec, sets the data folder, creates missing files, chooses a language with its string tables
 * and then reads the service address and log switch. The order matters: ProgramSettings follows
 * g_DataFolder, and LoadLanguage reads and writes the config file that the step before it creates.
 * A codec failure is kept until the end, when the texts for its message have been installed.
 */
#include "core/data/tdm.h"

#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/base/savefile.h"
#include "core/data/settings.h"
#include "core/net/serviceaddress.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"

#include <QDir>
#include <QFile>

namespace {
constexpr int kSimplifiedChinese = 2052;
constexpr int kTraditionalChinese = 1028;
constexpr int kEnglish = 1033;
constexpr int kLoadLibraryFailedText = 692;

QString LanguageFileName(int id)
{
    // Four upper-case hex digits, zero-padded: 1033 gives tesvarires0409.txt and 2052 gives
    // tesvarires0804.txt.
    return QString::asprintf("tesvarires%04X.txt", static_cast<unsigned>(id));
}

QStringList LanguageFiles(const QString& folder)
{
    // Sorted by name, so that which of two tables serving one language wins does not
    // depend on the file system. The ending is compared here: a name filter is a pattern
    // compiled at every start.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString& name) { return !name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive); });
    return names;
}

StringTablePtr LoadTable(const QString& path)
{
    QString error;
    std::optional<StringTable> table = StringTable::Load(path, &error);
    if (!table) {
        WriteLog(QStringLiteral("string table %1: %2").arg(path, error));
        return nullptr;
    }
    return std::make_shared<const StringTable>(std::move(*table));
}

QString CardFileName(int languageId)
{
    switch (languageId) {
    case kTraditionalChinese: return QStringLiteral("cardres/res0404.txt");
    case kEnglish: return QStringLiteral("cardres/res0409.txt");
    // Other ids, such as 1041, take the same card texts as 2052.
    default: return QStringLiteral("cardres/res0804.txt");
    }
}
}  // namespace

QString DefaultServiceUrl()
{
    return QStringLiteral(TESVARI_DEFAULT_SERVICE_URL);
}

QByteArray Tdm::DefaultConfig()
{
    // A new file switches the log on, while a file without the PRINTLOG key reads as 0.
    return "[SERVER]\r\nURL=" + DefaultServiceUrl().toUtf8() + "\r\n[SETTINGS]\r\nPRINTLOG=1";
}

Tdm::Tdm(TdmOptions options) : options_(std::move(options))
{
    languageFolder_ = options_.languageFolder.isEmpty() ? ProgramDataFolder() + "language/" : options_.languageFolder;
    if (!languageFolder_.endsWith('/'))
        languageFolder_ += '/';
    // Why the codec's library failed to load is logged after the settings, which say whether
    // there is a log, are read.
    QString codecError;
    const bool codecLoaded = LoadAmrCodec(options_.amrLibrary.constData(), &codecError);
    g_DataFolder = DataFolder();
    WriteEmbeddedFiles();
    LoadLanguage();
    // Taken after LoadLanguage has applied its fallbacks, so the login code matches the tables in
    // use and not the stored id.
    g_TcpLangCode = LanguageToTcpCode(languageId_);
    ReadConfig();
    if (!codecLoaded) {
        WriteLog(codecError);
        ShowInfoBox(nullptr, QString(), LoadResText(kLoadLibraryFailedText), 0);
        terminateRequested_ = true;
    }
}

Tdm::~Tdm()
{
    FreeAmrCodec();
}

bool Tdm::WriteEmbeddedFile(const QString& name, const std::function<bool(const QString&)>& write)
{
    const QString path = g_DataFolder + name;
    if (QFile::exists(path))
        return true;
    if (!write) {
        WriteLog(QStringLiteral("WriteEmbeddedFile: no creator for %1").arg(name));
        return false;
    }
    return write(path);
}

void Tdm::WriteEmbeddedFiles()
{
    // Written whole or not at all: a cut file would be taken as a good one at every later start.
    WriteEmbeddedFile(QStringLiteral("config.ini"),
                      [](const QString& path) { return SaveFileBytes(path, DefaultConfig()); });
    WriteEmbeddedFile(QStringLiteral("font.db"), options_.createFontDb);
    WriteEmbeddedFile(QStringLiteral("tsvwinpc.db"), options_.createMessageDb);
}

void Tdm::LoadLanguage()
{
    TSettings& settings = ProgramSettings();
    languageId_ = settings.LanguageId();
    if (languageId_ == 0)
        languageId_ = options_.systemLanguage();
    // Replaces a stored 0 by the system's language, so later starts keep that choice. The
    // fallbacks below are not written back: the stored id is tried again at the next start.
    settings.SetLanguageId(languageId_);

    QString candidate = languageFolder_ + LanguageFileName(languageId_);
    if (!QFile::exists(candidate)) {
        // One table may serve several ids. 3076 first looks for tesvarires0C04.txt; without it, a
        // table whose string 98 contains 0C04 and whose string 97 is 0404 changes the id to 1028.
        languageId_ = FindLanguageDll(languageId_, languageFolder_);
        candidate = languageFolder_ + LanguageFileName(languageId_);
    }
    if (!QFile::exists(candidate)) {
        candidate = languageFolder_ + LanguageFileName(kSimplifiedChinese);
        languageId_ = kSimplifiedChinese;
        if (!QFile::exists(candidate)) {
            candidate = languageFolder_ + LanguageFileName(kEnglish);
            languageId_ = kEnglish;
            if (!QFile::exists(candidate)) {
                // Returning from here skips ListLanguages, so languageList_ keeps its earlier
                // state, which is no value on the first call.
                languageId_ = 0;
                SetResModule(nullptr);
                SetCardResModule(nullptr);
                return;
            }
        }
    }
    SetCardResModule(LoadTable(languageFolder_ + CardFileName(languageId_)));
    SetResModule(ListLanguages(candidate));
}

StringTablePtr Tdm::ListLanguages(const QString& chosen)
{
    // An empty list, as opposed to no value, records that the folder was read even if it holds no
    // good table.
    languageList_ = QStringList();
    StringTablePtr chosenTable;
    for (const QString& name : LanguageFiles(languageFolder_)) {
        const QString path = languageFolder_ + name;
        const StringTablePtr table = LoadTable(path);
        if (!table)
            continue;
        languageList_->append(table->Text(97) + '=' + table->Text(96));
        // Compared as text, so chosen must start with the same languageFolder_ and spell the name
        // as the folder lists it.
        if (path == chosen)
            chosenTable = table;
    }
    return chosenTable;
}

void Tdm::ReadConfig()
{
    const TSettings& settings = ProgramSettings();
    SetServerUrl(settings.ServiceUrl());
    g_PrintLog = settings.PrintLog();
}

int FindLanguageDll(int languageId, const QString& folder)
{
    // Answered before any table is read, even when the folder has no file for it.
    if (languageId == kSimplifiedChinese)
        return kSimplifiedChinese;
    const QString hex = QString::asprintf("%04X", static_cast<unsigned>(languageId));
    const QString dir = folder.endsWith('/') ? folder : folder + '/';
    for (const QString& name : LanguageFiles(dir)) {
        const StringTablePtr table = LoadTable(dir + name);
        // A substring test with upper-case digits, so string 98 can name several ids.
        if (table && table->Text(98).contains(hex)) {
            bool ok = false;
            // String 97 is hexadecimal: "0404" gives 1028. If it is not a number, the requested id
            // is returned and later tables are not tried.
            const int id = table->Text(97).toInt(&ok, 16);
            return ok ? id : languageId;
        }
    }
    return languageId;
}
