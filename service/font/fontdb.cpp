/*
 * Keeps the font table in a small SQLite file and answers lookups from it. No connection outlives
 * a call: each reader or writer opens its own through OpenFontDb, which builds the file from the
 * shipped rows when it is missing and then runs a query to prove the table readable. Inserts skip
 * names that are already present, so shipped and earlier rows win over later ones. When the file
 * cannot be opened, the readers give an empty list or 0.
 */
#include "service/font/fontdb.h"

#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/store/sqlitehelper.h"

#include <QFile>

#include <array>

namespace {
struct ShippedFont {
    const char* enName;
    // A sum of the bits 1, 2, 4 and 8, one for each style file: 5 is 1 + 4, so DownloadFont asks
    // for the files of styles 1 and 4.
    int style;
    const char* localName;  // null: the English name
};

// The fonts a new table starts with, in stored order.
constexpr std::array<ShippedFont, 68> kShippedFonts{{
    {"Franklin Gothic Medium", 5, nullptr},
    {"STSong", 1, "华文宋体"},
    {"NSimSun", 1, "新宋体"},
    {"Lucida Sans Unicode", 1, nullptr},
    {"YouYuan", 1, "幼圆"},
    {"Arial Unicode MS", 1, nullptr},
    {"Tunga", 1, nullptr},
    {"Verdana", 15, nullptr},
    {"Microsoft YaHei", 3, "微软雅黑"},
    {"Cambria", 15, nullptr},
    {"Mangal", 1, nullptr},
    {"Monotype Corsiva", 4, nullptr},
    {"STXinwei", 1, "华文新魏"},
    {"STXingkai", 1, "华文行楷"},
    {"STLiti", 1, "华文隶书"},
    {"Arial Black", 1, nullptr},
    {"Comic Sans MS", 3, nullptr},
    {"Roboto", 15, nullptr},
    {"STZhongsong", 1, "华文中宋"},
    {"Garamond", 7, nullptr},
    {"STCaiyun", 1, "华文彩云"},
    {"STXihei", 1, "华文细黑"},
    {"SimHei", 1, "黑体"},
    {"Cambria Math", 1, nullptr},
    {"Gautami", 1, nullptr},
    {"FangSong_GB2312", 1, "仿宋_GB2312"},
    {"Sylfaen", 1, nullptr},
    {"Corbel", 15, nullptr},
    {"Arial", 15, nullptr},
    {"Bookman Old Style", 15, nullptr},
    {"Lucida Sans", 15, nullptr},
    {"Trebuchet MS", 15, nullptr},
    {"Courier New", 15, nullptr},
    {"Lucida Console", 1, nullptr},
    {"Calibri", 15, nullptr},
    {"Raavi", 1, nullptr},
    {"Candara", 15, nullptr},
    {"SimSun", 1, "宋体"},
    {"Microsoft Sans Serif", 1, nullptr},
    {"Segoe Condensed", 3, nullptr},
    {"Times New Roman", 15, nullptr},
    {"FZYaoTi", 1, "方正姚体"},
    {"Palatino Linotype", 15, nullptr},
    {"Segoe UI", 15, nullptr},
    {"FZShuTi", 1, "方正舒体"},
    {"Century Gothic", 15, nullptr},
    {"Impact", 1, nullptr},
    {"Constantia", 15, nullptr},
    {"STKaiti", 1, "华文楷体"},
    {"MS UI Gothic", 1, nullptr},
    {"Book Antiqua", 15, nullptr},
    {"STFangsong", 1, "华文仿宋"},
    {"Shruti", 1, nullptr},
    {"Vrinda", 1, nullptr},
    {"Tahoma", 3, nullptr},
    {"Nina", 3, nullptr},
    {"Latha", 1, nullptr},
    {"Century", 1, nullptr},
    {"LiSu", 1, "隶书"},
    {"Roboto Th", 1, nullptr},
    {"Kartika", 1, nullptr},
    {"Consolas", 15, nullptr},
    {"Estrangelo Edessa", 1, nullptr},
    {"STHupo", 1, "华文琥珀"},
    {"Georgia", 15, nullptr},
    {"Arial Narrow", 15, nullptr},
    {"MV Boli", 1, nullptr},
    {"MS Reference Sans Serif", 1, nullptr},
}};

// Family names compare as the system compares them: without regard to case.
const char* const kSchema =
    "create table tblfont (fsEnName text not null collate nocase, fnStyle integer not null default 0,"
    " fsLocalName text not null default '', constraint tblfont_PK2 primary key (fsEnName));";
// Values are bound as English name, local name, style, which is not the column order of kSchema. A
// name that is already there is skipped without an error.
const char* const kInsert = "insert or ignore into tblfont (fsEnName,fsLocalName,fnStyle) values (?,?,?)";

// A null cell becomes a null QString, which reads as empty text and as 0 through toInt.
QString Cell(const TSqlTable& t, int row, int column)
{
    const auto& c = t.Cell(row, column);
    return c ? QString::fromUtf8(*c) : QString();
}

// Opens font.db, creating it when missing; false (logged) when it is not a font table.
bool OpenFontDb(TSQLiteHelper& db)
{
    const QString path = FontDbPath();
    if (!QFile::exists(path) && !CreateFontDb(path))
        return false;
    // SQLite reads a file's content only when a statement needs it, so a file that is no database
    // can still open without an error. The count forces that read and also shows that tblfont
    // exists; its value is not used.
    TSqlTable probe;
    if (db.Open(path) != 0 || db.GetTable(QStringLiteral("select count(*) from tblfont"), probe) != 0) {
        WriteLog(QStringLiteral("font database cannot be read: %1").arg(path));
        return false;
    }
    return true;
}
}  // namespace

QString FontDbPath()
{
    return DataFolder() + QStringLiteral("font.db");
}

// Expects no file at `path`: if tblfont were already there, the create statement would fail and
// the failure branch would remove the file. OpenFontDb tests for the file first.
bool CreateFontDb(const QString& path)
{
    bool ok = false;
    {
        // The inner block ends the life of db before the file is removed below; Windows refuses to
        // delete a file that is still open.
        TSQLiteHelper db;
        // Schema and rows share one transaction, so a partly filled table is never committed and
        // the inserts do not each wait for the disk.
        ok = db.Open(path) == 0 && db.Exec(QStringLiteral("begin transaction;")) == 0
            && db.Exec(QString::fromLatin1(kSchema)) == 0;
        for (const ShippedFont& f : kShippedFonts) {
            if (!ok)
                break;
            const QString en = QString::fromUtf8(f.enName);
            ok = db.Exec(QString::fromLatin1(kInsert),
                         {en, f.localName ? QString::fromUtf8(f.localName) : en, std::int64_t(f.style)})
                == 0;
        }
        ok = ok && db.Exec(QStringLiteral("commit transaction;")) == 0;
    }
    if (!ok) {
        WriteLog(QStringLiteral("cannot create the font database %1").arg(path));
        QFile::remove(path);
    }
    return ok;
}

void SaveFontRecord(const QString& enName, const QString& localName, int style)
{
    // The trim serves this test alone: the name is stored as given.
    if (enName.trimmed().isEmpty())
        return;
    TSQLiteHelper db;
    if (OpenFontDb(db))
        db.Exec(QString::fromLatin1(kInsert), {enName, localName, std::int64_t(style)});
}

QList<tagFontMap> ReadFontRows()
{
    QList<tagFontMap> rows;
    TSQLiteHelper db;
    TSqlTable t;
    // Rows are not deleted, so rowid follows the order of insertion: shipped rows first, then
    // added ones as they came.
    if (!OpenFontDb(db)
        || db.GetTable(QStringLiteral("select fsEnName, fsLocalName from tblfont order by rowid"), t) != 0)
        return rows;
    for (int i = 0; i < t.rows; ++i)
        rows.append({Cell(t, i, 0), Cell(t, i, 1)});
    return rows;
}

int GetFontStyleBits(const QString& enName)
{
    TSQLiteHelper db;
    TSqlTable t;
    // The column's nocase collation applies here too: "arial" finds the shipped row "Arial" and
    // gives 15. It folds ASCII letters only. A failure gives 0 as well, and DownloadFont then
    // fetches nothing.
    if (!OpenFontDb(db)
        || db.GetTable(QStringLiteral("select fnStyle from tblfont where fsEnName = ?"), t, {enName}) != 0
        || t.rows == 0)
        return 0;
    return Cell(t, 0, 0).toInt();
}
