#pragma once
#include "core/seams/prompter.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

// The program's settings: config.ini in the data folder, one typed getter and setter per key.
// The file keeps the rules of TIniFile (core/base/inifile.h), so the setup launcher, a second
// start and an older version that share it keep reading it. Getters are cheap: the object keeps
// the file's bytes and reads them again only when the file changed on disk (its identity, size
// or times), so another program's or another object's write is still seen at once. Every
// setter writes through to the file and changes only its own line. A setter returns false when
// the file could not be written; a key with a change signal emits it when the value it stored
// differs from the one before. Keys the program only reads (the log switch, the support
// account, the web domains, the export button, the two constants) have no setter: a user or an
// administrator writes them. What a missing or malformed value means is decided here, once per key,
// beside its getter. Getters and setters may be called from any thread.
class TSettings : public QObject {
    Q_OBJECT
public:
    // An empty `file` follows the program's data folder (g_DataFolder, or the data folder's
    // path before the data module has set it).
    explicit TSettings(QString file = {});

    // The file read and written now.
    QString FileName() const;
    // The settings file of the data folder `dataFolder` (ending in '/').
    static QString FileIn(const QString& dataFolder);

    // SERVER/URL: the service base address; the build's default address when the key is missing.
    QString ServiceUrl() const;
    // True when SERVER/URL holds an address (not blank).
    bool HasServiceUrl() const;
    bool SetServiceUrl(const QString& url);

    // SETTINGS/LANGUAGEID: a Windows language id; 0 (the system's language) when missing.
    int LanguageId() const;
    bool SetLanguageId(int id);

    // SETTINGS/PRINTLOG: the log switch, 0 (off) when missing.
    int PrintLog() const;

    // SETTINGS/OPENFILEPATH: the start argument a second start hands to the running one.
    QString OpenFilePath() const;
    bool SetOpenFilePath(const QString& argument);

    // SETTINGS/SENDCTRLENTER: "1" Ctrl+Enter sends, any other value Enter.
    bool SendCtrlEnter() const;
    bool SetSendCtrlEnter(bool ctrlEnter);

    // SETTINGS/SHOWEXPORTBTN: "1" shows the card collection's export button.
    bool ShowExportButton() const;

    // SETTINGS/AUTORUN and SETTINGS/FILEASSOCIATE: the start at login and the card-file
    // default; none while never decided (missing, malformed or -1), else the value is not 0.
    std::optional<bool> AutoRun() const;
    bool SetAutoRun(bool on);
    std::optional<bool> FileAssociate() const;
    bool SetFileAssociate(bool on);

    // SETTINGS/WEBDOMAINS: the service's own web domains, as listed (separated by ",").
    QStringList WebDomains() const;

    // SETTINGS/SUPPORTUSERID, SUPPORTCARDID, SUPPORTCOMPANY: the support account, trimmed;
    // the built-in one when missing or blank.
    QString SupportUserId() const;
    QString SupportCardId() const;
    QString SupportCompany() const;

    // SETTINGS/QOCKEY: the card files' key constant, three printable ASCII characters; the
    // built-in one when missing or anything else (logged).
    QByteArray QocKeyConstant() const;

    // SETTINGS/SEALCONSTANT: the sealed texts' constant, four hex digits; the built-in one when
    // missing, blank or anything else (logged).
    quint16 SealConstant() const;

    // FILEDIALOG/PICTURES, DOCUMENTS, DOWNLOADS: the folder a file dialog of the kind last used.
    QString LastFolder(TFileKind kind) const;
    bool SetLastFolder(TFileKind kind, const QString& folder);
    // FILEDIALOG/WIDTH and HEIGHT: the size in pixels the user last gave a file dialog; an
    // invalid size when either is missing, not a number or not above 0.
    QSize FileDialogSize() const;
    bool SetFileDialogSize(const QSize& size);

    // OWNMESSAGECHECK/<user id>: the conversations whose own messages that account still has
    // to compare with the service's history, in the form the caller wrote.
    QString OwedOwnMessages(const QString& userId) const;
    bool SetOwedOwnMessages(const QString& userId, const QString& owed);

    static constexpr int kDefaultLanguageId = 0;
    static constexpr int kDefaultPrintLog = 0;
    static constexpr const char* kDefaultSupportUserId = "5f0c3a9e-2b71-4d8e-9c46-7a1e0b3d5f28";
    static constexpr const char* kDefaultSupportCardId = "a83d6e14-9f2c-4b07-8e5a-3c1d7f9b2e60";
    static constexpr const char* kDefaultSupportCompany = "蓝苇笺客户服务中心";
    static constexpr const char* kDefaultQocKeyConstant = "tsv";
    static constexpr quint16 kDefaultSealConstant = 0x5AC3;

signals:
    // The settings dialog shows these two and follows a change made while it is open. A key
    // gets a signal only when something shows it and must follow a change made elsewhere.
    void AutoRunChanged(bool on);
    void FileAssociateChanged(bool on);

private:
    QString Read(const QString& section, const QString& key, const QString& def = {}) const;
    int ReadInt(const QString& section, const QString& key, int def) const;
    bool Write(const QString& section, const QString& key, const QString& value);
    QString SupportValue(const char* key, const char* builtIn) const;
    // The settings file's bytes as they are on disk now; empty when it cannot be read.
    QByteArray Text() const;

    QString file_;

    // What Text() last read, and the file's stamp then.
    struct Snapshot {
        QString path;
        QByteArray stamp;
        QByteArray text;
    };
    mutable std::mutex snapshotLock_;
    mutable Snapshot snapshot_;
};

// The program's own settings object, shared by every window and thread; its file follows the
// data folder. Created on first use, it lives on the main thread.
TSettings& ProgramSettings();
