/*
 * Compares the fonts in the database with those the system reports, and fetches and registers the
 * files of fonts that are lacking. Server fonts go into the database first; g_FontTable is a copy
 * that sees them only after LoadFontTable, which EnumInstalledFonts runs. ListMissingFonts then
 * works from that copy, while DownloadFont reads the style bits from the database itself. Files
 * reach the font folder under names built by FontFileName, and both download and start-up
 * registration pass through RegisterFontFile.
 */
#include "service/font/fontmanager.h"

#include "core/base/idfilename.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/base/savefile.h"
#include "core/json/wirejson.h"
#include "core/net/httptransport.h"
#include "service/account/accountmethods.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>
#include <QSet>

#include <stdexcept>

namespace {
// Each value is a bit of fnStyle, the "type" sent to the font server and the number in the file
// name, so the three must stay in step.
constexpr int kStyles[] = {1, 2, 4, 8};

// addApplicationFont adds a file again each time it is called: each file goes in once.
void RegisterFontFile(const QString& path)
{
    static QSet<QString> registered;
    if (registered.contains(path) || !QFileInfo::exists(path))
        return;
    // A rejected file stays out of the set, so a later call tries it again.
    if (QFontDatabase::addApplicationFont(path) < 0)
        WriteLog(QStringLiteral("font not registered: %1").arg(path));
    else
        registered.insert(path);
}

QString NameKey(const QString& name)
{
    return name.trimmed().toCaseFolded();
}
}  // namespace

QString FontFolder()
{
    return DataFolder() + QStringLiteral("font/");
}

QString FontFileName(const QString& folder, const QString& name, int style)
{
    return folder + IdFileName(name) + QLatin1Char('_') + QString::number(style) + QStringLiteral(".ttf");
}

int FetchServerFonts(const QString& base)
{
    tagFontParam request;
    TFontListMethod method;
    method.BaseUrl = base;
    method.Params = &request;
    if (!method.Execute() || method.GetReturnCode() != 0)
        return 0;
    // An item that yields no record is skipped and the rest are still saved.
    for (int i = 0; i < method.GetItemCount(); ++i)
        if (auto font = method.GetItem(i))
            SaveFontRecord(font->fontname, font->localname, font->type);
    return 0;
}

void LoadFontTable()
{
    g_FontTable = ReadFontRows();
}

bool IsKnownFont(const QString& name)
{
    const QString key = NameKey(name);
    for (const tagFontMap& f : g_FontTable)
        if (NameKey(f.fsEnName) == key || NameKey(f.fsLocalName) == key)
            return true;
    return false;
}

void EnumInstalledFonts(QStringList& list)
{
    EnumInstalledFonts(list, QFontDatabase::families());
}

void EnumInstalledFonts(QStringList& list, const QStringList& families)
{
    LoadFontTable();
    list = KnownInstalledFonts(g_FontTable, families);
}

QStringList KnownInstalledFonts(const QList<tagFontMap>& table, const QStringList& families)
{
    // A system has hundreds of families: each is looked up once, not compared with every row.
    QSet<QString> known;
    for (const tagFontMap& f : table) {
        known.insert(NameKey(f.fsEnName));
        known.insert(NameKey(f.fsLocalName));
    }
    QStringList list;
    QSet<QString> seen;
    for (const QString& family : families) {
        const QString name = family.trimmed();
        const QString key = NameKey(name);
        // A row without a local name puts an empty key into `known`, so blank families need their
        // own test. The first spelling wins: from "Arial" and "ARIAL " only "Arial" is listed.
        if (name.isEmpty() || seen.contains(key) || !known.contains(key))
            continue;
        seen.insert(key);
        list << name;
    }
    list.sort(Qt::CaseInsensitive);
    return list;
}

void ListMissingFonts(const QStringList& installed, QStringList& out)
{
    out.clear();
    // Uses the table as last loaded, so LoadFontTable or EnumInstalledFonts must have run before.
    // Names are compared without trimming.
    for (const tagFontMap& f : g_FontTable)
        if (!installed.contains(f.fsEnName, Qt::CaseInsensitive)
            && !installed.contains(f.fsLocalName, Qt::CaseInsensitive))
            out << f.fsEnName;
}

void DownloadFont(const QString& name, const QString& base)
{
    const int styles = GetFontStyleBits(name);
    const QString folder = FontFolder();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("Cannot create font directory.");
    // With bits 5, styles 1 and 4 are fetched and 2 and 8 passed over. The first failure ends the
    // call before anything is registered; files that did arrive stay for RegisterDownloadedFonts.
    for (int style : kStyles)
        if ((styles & style) && !DownloadFontFile(name, folder, style, base))
            return;
    // All four styles can be tried because RegisterFontFile ignores files that do not exist.
    for (int style : kStyles)
        RegisterFontFile(FontFileName(folder, name, style));
}

bool DownloadFontFile(const QString& name, const QString& folder, int style, const QString& base)
{
    Json::Value request(Json::objectValue);
    request["fontname"] = name.toStdString();
    request["type"] = style;
    std::string body = WriteWireJson(request);
    // Relies on WriteWireJson ending its text with one line end; without it this would cut off the
    // closing brace.
    body.pop_back();  // the font server takes the object without the line end

    const QString target = FontFileName(folder, name, style);
    QSaveFile file(target);
    if (!OpenSaveFile(file))
        return false;
    HttpTransport().HttpPostTextToStream(QStringLiteral("download"), QString::fromStdString(body), base, &file);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so cancelling
    // here leaves an older font file as it was.
    if (file.size() == 0) {
        WriteLog(QStringLiteral("font %1 style %2 not downloaded").arg(name).arg(style));
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}

void RegisterDownloadedFonts()
{
    const QDir dir(FontFolder());
    if (!dir.exists())
        return;
    // The suffix is the one FontFileName writes; the temporary files of QSaveFile carry a further
    // ending and are passed over.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files))
        if (info.fileName().endsWith(QLatin1String(".ttf"), Qt::CaseSensitive))
            RegisterFontFile(info.absoluteFilePath());
}
