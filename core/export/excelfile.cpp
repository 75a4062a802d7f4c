/*
 * Builds an HTML table that spreadsheet programs read as a worksheet and fills it with card data.
 * ExportCardsToExcel drives the writer in a fixed order: Open, column definitions, rows of cells,
 * Close. All output passes through Write, which turns line ends into CR LF and records a failure
 * in WriteFailed instead of stopping. Close therefore delivers the verdict on the whole file.
 */
#include "core/export/excelfile.h"

#include "core/base/paths.h"

namespace generate_excel {

namespace {
// Written as CR LF, as the readers of these files expect of a text file.
QByteArray WithCrLf(QByteArrayView text)
{
    QByteArray out;
    // Leaves room for one added CR per 16 bytes; text with more line ends just makes the buffer
    // grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // An existing CR is not looked for, so input must use bare LF: "\r\n" would come out as
        // "\r\r\n".
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
}  // namespace

gen_excel_file::~gen_excel_file() = default;

void gen_excel_file::Write(QByteArrayView text)
{
    // Without an open file this does nothing and does not count as a failure.
    if (!File)
        return;
    const QByteArray bytes = WithCrLf(text);
    if (File->write(bytes) != bytes.size())
        WriteFailed = true;
}

int gen_excel_file::Open(const QString& path, const QString& stylePath)
{
    File.reset();
    WriteFailed = false;
    // File is set only once the open succeeds, so after a return of 1 later writes do nothing and
    // Close gives 4.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        return 1;
    File = std::move(file);
    Write("<html xmlns:v=\"urn:schemas-microsoft-com:vml\"\n"
          "xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
          "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
          "xmlns=\"http://www.w3.org/TR/REC-html40\">\n");
    if (CopyStyleFile(stylePath) != 0)
        return 2;
    Write("\n\n<body link=blue vlink=purple>\n\n");
    Write("<table x:str border=0 cellpadding=0 cellspacing=0 width=1296 "
          "style='border-collapse:collapse;table-layout:fixed;width:972pt'>\n");
    return 0;
}

int gen_excel_file::CopyStyleFile(const QString& stylePath)
{
    if (!File)
        return 4;
    QFile style(stylePath);
    if (!style.open(QIODevice::ReadOnly))
        return 2;
    QByteArray text = style.readAll();
    // Folded to LF first because Write puts a CR before every LF.
    text.replace("\r\n", "\n");
    Write(text);
    Write("\n");
    return 0;
}

void gen_excel_file::WriteColumns(int span, int width)
{
    // The second width is 32 times the first: span 2 and width 120 give width=120 span=2 and
    // mso-width-alt:3840.
    const QByteArray line = span < 2
        ? QByteArray(" <col width=%1 style='mso-width-source:userset;mso-width-alt:%2'>\n")
              .replace("%1", QByteArray::number(width))
              .replace("%2", QByteArray::number(width * 32))
        : QByteArray(" <col width=%1 span=%3 style='mso-width-source:userset;mso-width-alt:%2'>\n")
              .replace("%1", QByteArray::number(width))
              .replace("%2", QByteArray::number(width * 32))
              .replace("%3", QByteArray::number(span));
    Write(line);
}

void gen_excel_file::BeginRow(float heightPt)
{
    Write(" <tr style='mso-height-source:userset;height:" + QByteArray::number(heightPt, 'f', 2) + "pt'>\n");
}

void gen_excel_file::WriteCell(const char* tdLine, const QString& text)
{
    Write(tdLine);
    Write(text.toUtf8());
    Write("</td>\n");
}

void gen_excel_file::EndRow()
{
    Write(" </tr>\n");
}

int gen_excel_file::Close()
{
    if (!File)
        return 4;
    Write("</table>\n");
    Write("</body>\n");
    Write("</html>\n");
    // Buffered bytes may fail only when they reach the disk, so flush and close are checked as
    // well as each write.
    if (!File->flush())
        WriteFailed = true;
    File->close();
    if (File->error() != QFileDevice::NoError)
        WriteFailed = true;
    File.reset();
    return WriteFailed ? 3 : 0;
}

}  // namespace generate_excel

namespace {
// The two title cells span 10 + 11 = 21 columns, matching the entries in kHeaderNames.
constexpr const char* kTitleCellWide =
    "  <td colspan=10 class=xl30  style='border-bottom:.5pt solid black;border-top:none;' >\n";
constexpr const char* kTitleCellRest =
    "  <td colspan=11 class=xl30  style='border-bottom:.5pt solid black;border-top:none;' >\n";
constexpr const char* kHeaderCell = "  <td class=xl32  style='border-bottom:.5pt solid black;border-top:none;' >\n";
// Data cells are text: postcodes and telephone numbers keep their leading zeros, and long
// digit strings are not rounded into floating-point numbers.
constexpr const char* kDataCell =
    "  <td class=xl24  style='border-bottom:.5pt solid black;border-top:none;mso-number-format:\"\\@\";' x:str>\n";

const char* const kHeaderNames[] = {
    "姓名",     "单位", "部门", "职务", "地址", "邮编",     "邮箱",    "网址",     "手机",  "电话", "传真",
    "股票代码", "QQ",   "微博", "微信", "博客", "Facebook", "Twitter", "阿里旺旺", "Skype", "其他",
};
}  // namespace

// Spreadsheet programs start a new row at a <br> in a cell, and fold a plain line feed or tab
// into a space like any HTML white space; a character reference keeps the line break or tab
// inside the cell.
QString ExcelCellText(const QString& value)
{
    const QString lineBreak = QStringLiteral("&#10;");
    // Splitting comes before escaping, which would turn "<br>" into "&lt;br&gt;". The references
    // go in after escaping, or their "&" would be escaped too. CR LF is replaced before single CR
    // and LF so that a pair gives one break: "a<br>b\r\nc" becomes "a&#10;b&#10;c".
    QStringList parts = value.split(QStringLiteral("<br>"));
    for (QString& part : parts) {
        part = part.toHtmlEscaped();
        part.replace(QStringLiteral("\r\n"), lineBreak);
        part.replace(u'\r', lineBreak);
        part.replace(u'\n', lineBreak);
        part.replace(u'\t', QStringLiteral("&#9;"));
    }
    return parts.join(lineBreak);
}

int ExportCardsToExcel(const QString& outputPath, const QString& stylePath, const QList<QStringList>& rows)
{
    generate_excel::gen_excel_file out;
    if (out.Open(outputPath, stylePath) != 0)
        return 0;
    // Pairs of span and width; the spans add up to 21, in the order of kHeaderNames. For example,
    // {2, 120} covers the fourth column and the one before it, and {10, 100} the last ten.
    const std::pair<int, int> columns[] = {{1, 120}, {1, 260}, {2, 120}, {1, 300},
                                           {1, 80},  {2, 160}, {3, 130}, {10, 100}};
    for (const auto& [span, width] : columns)
        out.WriteColumns(span, width);

    out.BeginRow(30);
    out.WriteCell(kTitleCellWide, QStringLiteral("名片导出表"));
    out.WriteCell(kTitleCellRest, QString());
    out.EndRow();

    out.BeginRow(20);
    for (const char* name : kHeaderNames)
        out.WriteCell(kHeaderCell, QString::fromUtf8(name));
    out.EndRow();

    for (const QStringList& row : rows) {
        out.BeginRow(24);
        // Cells are written as they come, with no padding or cutting to 21, so the caller must
        // supply empty texts for missing values.
        for (const QString& text : row)
            out.WriteCell(kDataCell, ExcelCellText(text));
        out.EndRow();
    }
    return out.Close() == 0 ? 1 : 0;
}

QString ExcelStyleHeadPath()
{
    // The name is appended without a separator, so the folder has to end in one.
    return ProgramDataFolder() + QStringLiteral("xlstemp.head");
}
