/*
 * Gives typed access to one INI file. A getter goes through Read or ReadInt to Text, which hands
 * back cached bytes while the file's stamp is unchanged, and a missing or malformed value is then
 * replaced by a default. A setter goes through Write straight to the file and leaves the cache
 * alone; the next getter notices the new stamp. The mutex guards only the cached snapshot, and
 * ProgramSettings creates the shared object.
 */
#include "core/data/settings.h"

#include "core/base/hexdigit.h"
#include "core/base/inifile.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/data/tdm.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace {

const QString kServer = QStringLiteral("SERVER");
const QString kSettings = QStringLiteral("SETTINGS");
const QString kFileDialog = QStringLiteral("FILEDIALOG");
const QString kOwnMessageCheck = QStringLiteral("OWNMESSAGECHECK");

QString OnOff(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString FolderKey(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Pictures: return QStringLiteral("PICTURES");
    case TFileKind::Documents: return QStringLiteral("DOCUMENTS");
    // Downloads shares the return below, which also gives a value outside the enum a key.
    case TFileKind::Downloads: break;
    }
    return QStringLiteral("DOWNLOADS");
}

bool IsKeyConstant(const QByteArray& value)
{
    // A space passes, while DEL does not. Bytes from 0x80 up fail as well: where char is signed
    // they are negative and miss the lower bound, elsewhere they miss the upper one.
    return value.size() == 3 && std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Writes with `write` and tells `changed` the value `read` gives afterwards when it differs
// from the one before: a value the getter takes as malformed reads as its default both times.
template <typename Read, typename Changed>
bool StoreAndNotify(Read read, const std::function<bool()>& write, Changed changed)
{
    const auto before = read();
    if (!write())
        return false;
    // Read back rather than taken from the caller's argument, so the signal carries what a getter
    // would return now.
    const auto after = read();
    if (after != before)
        changed(after);
    return true;
}

// What tells one state of a file from another without reading it: a write through TIniFile
// replaces the file (a new inode), one in place changes its size or its change time.
QByteArray FileStamp(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // All fields have one type, so the array has no padding and two equal states give equal bytes.
    const long long fields[] = {static_cast<long long>(st.st_dev),          static_cast<long long>(st.st_ino),
                                static_cast<long long>(st.st_size),         static_cast<long long>(st.st_mtim.tv_sec),
                                static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
                                static_cast<long long>(st.st_ctim.tv_nsec)};
    return QByteArray(reinterpret_cast<const char*>(fields), sizeof fields);
}

}  // namespace

TSettings::TSettings(QString file) : file_(std::move(file))
{}

QString TSettings::FileName() const
{
    // Resolved at each call, so an object made without a file name moves to g_DataFolder as soon
    // as that is set.
    if (!file_.isEmpty())
        return file_;
    return FileIn(g_DataFolder.isEmpty() ? DataFolderPath() : g_DataFolder);
}

QString TSettings::FileIn(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("config.ini");
}

QByteArray TSettings::Text() const
{
    const QString path = FileName();
    // Taken before the read: a change during the read then shows as a different stamp afterwards,
    // instead of old bytes being kept under the new stamp.
    const QByteArray stamp = FileStamp(path);
    std::lock_guard lock(snapshotLock_);
    // An empty stamp means that the file could not be examined; it counts as stale, so a missing
    // file is tried again at each call. The path is compared too, because the data folder can
    // change during the object's life.
    if (stamp.isEmpty() || path != snapshot_.path || stamp != snapshot_.stamp) {
        QFile file(path);
        snapshot_ = {path, stamp, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()};
        // A file that changed while it was read is read again next time.
        if (FileStamp(path) != stamp)
            snapshot_.stamp.clear();
    }
    // The returned copy is made before the lock is released. QByteArray shares its data, so the
    // text itself is not duplicated.
    return snapshot_.text;
}

QString TSettings::Read(const QString& section, const QString& key, const QString& def) const
{
    QString value;
    return TIniFile::Find(Text(), section, key, &value) ? value : def;
}

int TSettings::ReadInt(const QString& section, const QString& key, int def) const
{
    return TIniFile::IntegerValue(Read(section, key), def);
}

bool TSettings::Write(const QString& section, const QString& key, const QString& value)
{
    return TIniFile(FileName()).WriteString(section, key, value);
}

QString TSettings::ServiceUrl() const
{
    return Read(kServer, QStringLiteral("URL"), DefaultServiceUrl());
}

bool TSettings::HasServiceUrl() const
{
    // Read without the default address, so a missing key counts as no address although ServiceUrl
    // still returns one.
    return !Read(kServer, QStringLiteral("URL")).trimmed().isEmpty();
}

bool TSettings::SetServiceUrl(const QString& url)
{
    return Write(kServer, QStringLiteral("URL"), url);
}

int TSettings::LanguageId() const
{
    return ReadInt(kSettings, QStringLiteral("LANGUAGEID"), kDefaultLanguageId);
}

bool TSettings::SetLanguageId(int id)
{
    return Write(kSettings, QStringLiteral("LANGUAGEID"), QString::number(id));
}

int TSettings::PrintLog() const
{
    return ReadInt(kSettings, QStringLiteral("PRINTLOG"), kDefaultPrintLog);
}

QString TSettings::OpenFilePath() const
{
    return Read(kSettings, QStringLiteral("OPENFILEPATH"));
}

bool TSettings::SetOpenFilePath(const QString& argument)
{
    return Write(kSettings, QStringLiteral("OPENFILEPATH"), argument);
}

bool TSettings::SendCtrlEnter() const
{
    // Only 1 turns this on. A value of 2 is off here, whereas AutoRun and FileAssociate take it as
    // on.
    return ReadInt(kSettings, QStringLiteral("SENDCTRLENTER"), 0) == 1;
}

bool TSettings::SetSendCtrlEnter(bool ctrlEnter)
{
    return Write(kSettings, QStringLiteral("SENDCTRLENTER"), OnOff(ctrlEnter));
}

bool TSettings::ShowExportButton() const
{
    return ReadInt(kSettings, QStringLiteral("SHOWEXPORTBTN"), 0) == 1;
}

std::optional<bool> TSettings::AutoRun() const
{
    const int value = ReadInt(kSettings, QStringLiteral("AUTORUN"), -1);
    return value == -1 ? std::nullopt : std::optional<bool>(value != 0);
}

bool TSettings::SetAutoRun(bool on)
{
    // The first decision counts as a change: with no key stored, SetAutoRun(false) goes from no
    // value to false and emits false. The fallback true is used only if the key still reads as
    // undecided after the write.
    return StoreAndNotify([this] { return AutoRun(); },
                          [&] { return Write(kSettings, QStringLiteral("AUTORUN"), OnOff(on)); },
                          [this](std::optional<bool> v) { emit AutoRunChanged(v.value_or(true)); });
}

std::optional<bool> TSettings::FileAssociate() const
{
    const int value = ReadInt(kSettings, QStringLiteral("FILEASSOCIATE"), -1);
    return value == -1 ? std::nullopt : std::optional<bool>(value != 0);
}

bool TSettings::SetFileAssociate(bool on)
{
    // Works as SetAutoRun does; storing the value already held writes the file but emits nothing.
    return StoreAndNotify([this] { return FileAssociate(); },
                          [&] { return Write(kSettings, QStringLiteral("FILEASSOCIATE"), OnOff(on)); },
                          [this](std::optional<bool> v) { emit FileAssociateChanged(v.value_or(true)); });
}

QStringList TSettings::WebDomains() const
{
    // Empty parts are dropped but blanks are kept: "a,,b" gives two entries, and "a, b" gives "a"
    // and " b".
    return Read(kSettings, QStringLiteral("WEBDOMAINS")).split(u',', Qt::SkipEmptyParts);
}

QString TSettings::SupportValue(const char* key, const char* builtIn) const
{
    const QString value = Read(kSettings, QString::fromLatin1(key)).trimmed();
    return value.isEmpty() ? QString::fromUtf8(builtIn) : value;
}

QString TSettings::SupportUserId() const
{
    return SupportValue("SUPPORTUSERID", kDefaultSupportUserId);
}

QString TSettings::SupportCardId() const
{
    return SupportValue("SUPPORTCARDID", kDefaultSupportCardId);
}

QString TSettings::SupportCompany() const
{
    return SupportValue("SUPPORTCOMPANY", kDefaultSupportCompany);
}

QByteArray TSettings::QocKeyConstant() const
{
    const QByteArray builtIn(kDefaultQocKeyConstant);
    const QString value = Read(kSettings, QStringLiteral("QOCKEY"), QString::fromLatin1(builtIn));
    const QByteArray bytes = value.toLatin1();
    // A character outside Latin-1 can turn into a printable one such as "?" in toLatin1.
    // Converting back and comparing rejects such a value, which the length and range test alone
    // would accept.
    if (IsKeyConstant(bytes) && QString::fromLatin1(bytes) == value)
        return bytes;
    WriteLog(QStringLiteral("SETTINGS/QOCKEY is not three printable characters; using the built-in value"));
    return builtIn;
}

quint16 TSettings::SealConstant() const
{
    const QString text = Read(kSettings, QStringLiteral("SEALCONSTANT")).trimmed();
    if (text.isEmpty())
        return kDefaultSealConstant;
    // The test holds for an empty text too, which is why the blank case has returned before it.
    const bool hex = std::all_of(text.begin(), text.end(), [](QChar c) { return HexDigitValue(c.unicode()) >= 0; });
    // Four hex digits reach at most FFFF, so the cast loses nothing; "0010" gives 16.
    if (text.size() == 4 && hex)
        return static_cast<quint16>(text.toUInt(nullptr, 16));
    WriteLog("SETTINGS/SEALCONSTANT is not four hex digits; the built-in value is used");
    return kDefaultSealConstant;
}

QString TSettings::LastFolder(TFileKind kind) const
{
    return Read(kFileDialog, FolderKey(kind));
}

bool TSettings::SetLastFolder(TFileKind kind, const QString& folder)
{
    return Write(kFileDialog, FolderKey(kind), folder);
}

QSize TSettings::FileDialogSize() const
{
    const QSize size(ReadInt(kFileDialog, QStringLiteral("WIDTH"), 0),
                     ReadInt(kFileDialog, QStringLiteral("HEIGHT"), 0));
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

bool TSettings::SetFileDialogSize(const QSize& size)
{
    // The height is not tried once the width has failed. When only the height fails, the new width
    // stays in the file and the result is false.
    return Write(kFileDialog, QStringLiteral("WIDTH"), QString::number(size.width()))
        && Write(kFileDialog, QStringLiteral("HEIGHT"), QString::number(size.height()));
}

QString TSettings::OwedOwnMessages(const QString& userId) const
{
    // The user id itself is the key, so each account has its own line in the section.
    return Read(kOwnMessageCheck, userId);
}

bool TSettings::SetOwedOwnMessages(const QString& userId, const QString& owed)
{
    return Write(kOwnMessageCheck, userId, owed);
}

TSettings& ProgramSettings()
{
    // The static is initialised once even when several threads arrive together. The object is not
    // deleted, so code that runs during program exit can still use it. Without an application
    // object, it stays on the thread that created it.
    static TSettings* const settings = [] {
        auto* made = new TSettings;
        // A worker may ask first; the object still belongs to the main thread.
        if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() != QThread::currentThread())
            made->moveToThread(app->thread());
        return made;
    }();
    return *settings;
}
