#pragma once
#include "core/data/amrcodec.h"
#include "core/data/languageid.h"
#include "core/store/localdb.h"
#include "core/text/stringtable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// Set by the data module at start-up, read by every thread afterwards.
inline QString g_DataFolder;               // the per-user data folder, ending in '/'
inline std::atomic<int> g_TcpLangCode{0};  // language code of the message connection's login

// The service address used when config.ini names none (a build setting).
QString DefaultServiceUrl();

// Creates one of the data folder's databases from its schema at `path`; true on success.
using EmbeddedDatabaseCreator = std::function<bool(const QString& path)>;

struct TdmOptions {
    // The language tables: tesvarires%04X.txt, and cardres/res%04X.txt for the card texts.
    // Empty: ProgramDataFolder() + "language/".
    QString languageFolder;
    QByteArray amrLibrary = kAmrCodecLibrary;
    std::function<int()> systemLanguage = SystemUiLanguageId;
    // Creators of the two databases. font.db belongs to the font manager, which installs
    // its creator here; without one the file is left unwritten.
    EmbeddedDatabaseCreator createFontDb;
    EmbeddedDatabaseCreator createMessageDb = CreateLocalDbFile;
};

// The first data module: lays out the data folder and its files, chooses the language,
// reads the settings the whole program depends on and binds the AMR codec. Created once
// by the program entry on the main thread, before any other module or window.
class Tdm {
public:
    explicit Tdm(TdmOptions options = {});
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // Writes config.ini, font.db and tsvwinpc.db into the data folder where missing;
    // an existing file is never touched.
    void WriteEmbeddedFiles();
    // Chooses the language from SETTINGS/LANGUAGEID and installs its string tables.
    void LoadLanguage();
    // Refills LanguageList from the language folder; gives the table of the file `chosen`
    // from the same reading (null when it is not a good table of the folder).
    StringTablePtr ListLanguages(const QString& chosen);
    // The service address (ServerUrl()) from SERVER/URL, g_PrintLog from SETTINGS/PRINTLOG.
    void ReadConfig();

    // 2052, 1028, 1033, another id served by a table, or 0 when no table was found.
    int LanguageId() const { return languageId_; }
    // One line per language table: its hex id (string 97), "=", its name (string 96).
    const std::optional<QStringList>& LanguageList() const { return languageList_; }
    // A start-up failure was shown to the user; the program ends when its event loop starts.
    bool TerminateRequested() const { return terminateRequested_; }

    // The default config.ini: four lines, the last without a line end.
    static QByteArray DefaultConfig();

private:
    bool WriteEmbeddedFile(const QString& name, const std::function<bool(const QString&)>& write);

    TdmOptions options_;
    QString languageFolder_;
    int languageId_ = 0;
    std::optional<QStringList> languageList_;
    bool terminateRequested_ = false;
};

// The id of the language table that serves `languageId`: 2052 at once; otherwise the
// string 97 of the first table in `folder` whose string 98 names the id, or the id itself.
int FindLanguageDll(int languageId, const QString& folder);
