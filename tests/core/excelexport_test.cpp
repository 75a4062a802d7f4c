/*
 * Exports small sets of cards to an .xls file made of HTML and checks it from three sides:
 * LibreOffice converts it to CSV, a Python HTML parser reads its cells and text marks, and the
 * remaining tests look at the raw bytes. The first two routes both end as JSON rows that pass
 * through ToRows into ExpectTheCards, so they hold the export to the same values. The fixture
 * gives each test a temporary folder of its own. ExportCardsToExcel answers 1 for success and 0
 * for failure.
 */
#include "core/export/excelfile.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <ostream>

// Failures show the texts rather than their bytes.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The order matters: the second row of an export must equal this list, and the column numbers in
// the cards below count along it, so 5 is the postal code, 8 the mobile number and 20 the last
// column.
const QStringList kHeader{"姓名", "单位", "部门",     "职务",    "地址",     "邮编",  "邮箱",
                          "网址", "手机", "电话",     "传真",    "股票代码", "QQ",    "微博",
                          "微信", "博客", "Facebook", "Twitter", "阿里旺旺", "Skype", "其他"};

// A row of 21 texts with the given values at the given columns.
QStringList SpreadsheetExportCard(std::initializer_list<std::pair<int, QString>> values)
{
    // All 21 columns exist before the values go in, because assigning through an index does not
    // extend a list. A column number must therefore lie from 0 to 20.
    QStringList row;
    for (int i = 0; i < 21; ++i)
        row << QString();
    for (const auto& [column, text] : values)
        row[column] = text;
    return row;
}

// The table as an outside HTML reader sees it: rows of cells with their character references
// read, and for each data cell whether it is marked as text.
const char* kReader = R"PY(
import json, sys
from html.parser import HTMLParser

class Table(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell, self.text_marks, self.charset = [], None, [], ""
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "meta" and "charset=utf-8" in (a.get("content") or "").lower():
            self.charset = "utf-8"
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ""
            self.text_marks.append("x:str" in a and 'mso-number-format:"\\@"' in (a.get("style") or ""))
    def handle_endtag(self, tag):
        if tag == "td":
            text = self.cell[2:] if self.cell.startswith("\r\n") else self.cell
            self.rows[-1].append(text)
            self.cell = None
    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data

raw = open(sys.argv[1], "rb").read()
t = Table()
t.feed(raw.decode("utf-8"))
t.close()
json.dump({"rows": t.rows, "text": t.text_marks, "charset": t.charset}, sys.stdout, ensure_ascii=False)
)PY";

// Output that is not valid JSON arrives here as an empty array and gives no rows, so the row count
// check in ExpectTheCards catches it. A cell that is not a string becomes an empty text.
QList<QStringList> ToRows(const QJsonArray& rows)
{
    QList<QStringList> out;
    for (const QJsonValue& r : rows) {
        QStringList cells;
        for (const QJsonValue& c : r.toArray())
            cells << c.toString();
        out << cells;
    }
    return out;
}

// The folder and all that a test wrote into it go away with the fixture, so the tests can use the
// same file names without meeting each other's output.
class SpreadsheetExportTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Style() const { return ExcelStyleHeadPath(); }

    QTemporaryDir dir;
};

TEST_F(SpreadsheetExportTest, TheShippedStyleHeadDeclaresUtf8AndTheCellClasses)
{
    const QByteArray head = testsupport::ReadFile(Style());
    ASSERT_FALSE(head.isEmpty()) << Style().toStdString();
    EXPECT_TRUE(head.contains("charset=utf-8"));
    for (const char* cls : {".xl24", ".xl30", ".xl32"})
        EXPECT_TRUE(head.contains(cls)) << cls;
    // Compares the head that the export finds at run time with the one in the source tree, so a
    // stale copy in the build shows up here.
    EXPECT_EQ(head, testsupport::ReadFile(testsupport::SourcePath("resources/export/xlstemp.head")))
        << "the build tree holds the shipped file";
}

// Cards with markup characters, joined values, line breaks and tabs inside values, and digit
// strings that a spreadsheet would otherwise take as numbers. LibreOffice folds a tab into a
// space in a cell of one line whatever the markup, so the tab stands in a cell of two.
const QList<QStringList> kCards{
    SpreadsheetExportCard({{0, "A&B <Co>"},
                           {1, "\"Quotes\" & 'apostrophes' </td><td>"},
                           {6, "a@b.com<br>c@d.com"},
                           {20, "x < y && y > z"}}),
    SpreadsheetExportCard({{0, "王五"},
                           {5, "0571"},
                           {8, "8613912345678"},
                           {9, "0571-88880000"},
                           {11, "000001"},
                           {12, "12345678901234567890"}}),
    SpreadsheetExportCard({{0, "Plain"}, {1, "公司"}, {4, "Line 1\nLine 2\r\nLine 3"}, {19, "a\tb\nc"}, {20, "1e5"}}),
};

// What a reader must get back: the values with every line break a line feed.
QStringList Expected(const QStringList& card)
{
    QStringList expected = card;
    for (QString& text : expected)
        text.replace("<br>", "\n").replace("\r\n", "\n");
    return expected;
}

void ExpectTheCards(const QList<QStringList>& rows)
{
    // Row 0 is the title, row 1 the header, and card i stands in row 2 + i, so three cards make
    // five rows. The assertion leaves this function before the rows are indexed if the count is
    // wrong.
    ASSERT_EQ(rows.size(), 2 + kCards.size());
    EXPECT_EQ(rows[0].value(0), "名片导出表");
    EXPECT_EQ(rows[1], kHeader);
    for (int i = 0; i < kCards.size(); ++i) {
        QStringList got = rows[2 + i];
        // Trailing empty cells may be missing from what a reader returns. Filling up to 21 makes
        // such a row comparable, while a row with more cells still fails.
        while (got.size() < 21)
            got << QString();
        EXPECT_EQ(got, Expected(kCards[i])) << "card " << i;
    }
}

TEST_F(SpreadsheetExportTest, LibreOfficeGetsTheValuesBackExactly)
{
    // The converter keeps the base name, which is why the result is read back from cards.csv in
    // the same folder.
    const QString out = Path("cards.xls");
    ASSERT_EQ(ExportCardsToExcel(out, Style(), kCards), 1);

    // LibreOffice reads the file as a spreadsheet program does; its CSV has one record per
    // row. Its own profile keeps it apart from any other instance.
    ASSERT_TRUE(testsupport::HaveTool("soffice")) << "LibreOffice (libreoffice-calc-nogui) is the outside reader";
    const auto r = testsupport::Run(
        "soffice",
        {"-env:UserInstallation=" + QUrl::fromLocalFile(Path("profile")).toString(), "--headless", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true", "--outdir", dir.path(), out},
        {}, 280000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Python's csv module joins the records, because a cell with line breaks spans several lines
    // of the file. Opening it with newline='' keeps those breaks as they were written.
    const auto py = testsupport::Run(
        testsupport::Python3(),
        {"-c",
         "import csv,json,sys; json.dump(list(csv.reader(open(sys.argv[1],encoding='utf-8',newline=''))),"
         "sys.stdout,ensure_ascii=False)",
         Path("cards.csv")});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    QList<QStringList> rows = ToRows(QJsonDocument::fromJson(py.out).array());
    // Only the first 21 columns belong to a card; columns that the CSV has beyond them are dropped
    // before the comparison.
    for (QStringList& row : rows)
        while (row.size() > 21)
            row.removeLast();
    ExpectTheCards(rows);
}

TEST_F(SpreadsheetExportTest, AnHtmlReaderGetsTheValuesAndTheTextMarks)
{
    const QString out = Path("cards.xls");
    ASSERT_EQ(ExportCardsToExcel(out, Style(), kCards), 1);
    const auto py = testsupport::Run(testsupport::Python3(), {"-c", kReader, out});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    const QJsonObject parsed = QJsonDocument::fromJson(py.out).object();
    EXPECT_EQ(parsed["charset"].toString(), "utf-8");
    const QJsonArray marks = parsed["text"].toArray();
    // The reader records one mark for each cell: 2 in the title row, 21 in the header and 21 for
    // each of the three cards, 86 in all. The cards' cells thus start at index 23, where the loop
    // begins.
    ASSERT_EQ(marks.size(), 2 + 21 + kCards.size() * 21);
    for (int i = 23; i < marks.size(); ++i)
        EXPECT_TRUE(marks[i].toBool()) << "data cell " << i << " is marked as text";
    ExpectTheCards(ToRows(parsed["rows"].toArray()));
}

TEST_F(SpreadsheetExportTest, TheMarkupHasTheTableTheColumnsAndCrLfLines)
{
    const QString out = Path("empty.xls");
    ASSERT_EQ(ExportCardsToExcel(out, Style(), {}), 1);
    const QByteArray text = testsupport::ReadFile(out);
    EXPECT_TRUE(text.startsWith("<html xmlns:v=\"urn:schemas-microsoft-com:vml\"\r\n"
                                "xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
                                "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
                                "xmlns=\"http://www.w3.org/TR/REC-html40\">\r\n<head>"));
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(text.count("\n"), text.count("\r\n")) << "every line ends in CR LF";
    // With their spans the columns add up to 1 + 1 + 2 + 1 + 1 + 2 + 3 + 10 = 21, one for each
    // header. The second width is 32 times the first, as in 120 * 32 = 3840, so both have to
    // change together.
    EXPECT_TRUE(text.contains(" <col width=120 style='mso-width-source:userset;mso-width-alt:3840'>\r\n"
                              " <col width=260 style='mso-width-source:userset;mso-width-alt:8320'>\r\n"
                              " <col width=120 span=2 style='mso-width-source:userset;mso-width-alt:3840'>\r\n"
                              " <col width=300 style='mso-width-source:userset;mso-width-alt:9600'>\r\n"
                              " <col width=80 style='mso-width-source:userset;mso-width-alt:2560'>\r\n"
                              " <col width=160 span=2 style='mso-width-source:userset;mso-width-alt:5120'>\r\n"
                              " <col width=130 span=3 style='mso-width-source:userset;mso-width-alt:4160'>\r\n"
                              " <col width=100 span=10 style='mso-width-source:userset;mso-width-alt:3200'>\r\n"));
    EXPECT_TRUE(text.contains(" <tr style='mso-height-source:userset;height:30.00pt'>\r\n"));
    EXPECT_TRUE(text.contains(" <tr style='mso-height-source:userset;height:20.00pt'>\r\n"));
    // The height of 24 points belongs to card rows alone, which lets the next test count cards by
    // it.
    EXPECT_FALSE(text.contains("height:24.00pt")) << "no card rows";
    EXPECT_TRUE(text.endsWith(" </tr>\r\n</table>\r\n</body>\r\n</html>\r\n"));
}

TEST_F(SpreadsheetExportTest, RowsOfAnyLengthAndCellEscaping)
{
    const QString out = Path("rows.xls");
    // Rows are written as long as they are, neither filled up nor cut: one has 2 cells and the
    // other 21 plus "extra", which gives the 24 cells counted below.
    ASSERT_EQ(ExportCardsToExcel(out, Style(), {{"a", "b"}, SpreadsheetExportCard({{0, "x"}}) << "extra"}), 1);
    const QByteArray text = testsupport::ReadFile(out);
    EXPECT_EQ(text.count("height:24.00pt"), 2);
    EXPECT_EQ(text.count("class=xl24"), 2 + 22);

    // Only the exact lower-case "<br>" counts as a line break; "<BR>" is escaped like other
    // markup. An ampersand is escaped even where it already begins a reference, so "&amp;" becomes
    // "&amp;amp;". CR LF makes one break, not two.
    const struct {
        const char* value;
        const char* cell;
    } cases[] = {
        {"a<br>b", "a&#10;b"},      {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
        {"<br><br>", "&#10;&#10;"}, {"a\nb\r\nc\rd", "a&#10;b&#10;c&#10;d"},
        {"\ta\t", "&#9;a&#9;"},     {"<BR>", "&lt;BR&gt;"},
        {"\"q\"", "&quot;q&quot;"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExcelCellText(QString::fromUtf8(c.value)), QString::fromUtf8(c.cell)) << c.value;
}

TEST_F(SpreadsheetExportTest, TheStyleHeadIsCopiedWithOneLineEndAdded)
{
    // Three line ends stand between the copied head and the body, on top of the one the head may
    // bring itself. That makes three for a head without a final line end and four for the others,
    // whose LF also becomes CR LF.
    const struct {
        const char* name;
        QByteArray head;
        QByteArray copied;
    } cases[] = {
        {"no final line end", "<head></head>", "<head></head>\r\n\r\n\r\n<body"},
        {"LF line end", "<head>\n</head>\n", "<head>\r\n</head>\r\n\r\n\r\n\r\n<body"},
        {"CRLF line end", "<head>\r\n</head>\r\n", "<head>\r\n</head>\r\n\r\n\r\n\r\n<body"},
    };
    for (const auto& c : cases) {
        const QString style = Path("style.head");
        ASSERT_TRUE(testsupport::WriteFile(style, c.head));
        const QString out = Path("styled.xls");
        ASSERT_EQ(ExportCardsToExcel(out, style, {}), 1) << c.name;
        const QByteArray text = testsupport::ReadFile(out);
        // Starting the match at the end of the opening element shows that nothing slips in between
        // it and the head.
        EXPECT_TRUE(text.contains("html40\">\r\n" + c.copied)) << c.name << "\n" << text.left(300).toStdString();
    }
}

TEST_F(SpreadsheetExportTest, FailuresAreReported)
{
    // The output is created and its opening element written before the style head is read, so a
    // missing head gives 0 and still leaves a short file behind.
    const QString noStyle = Path("nostyle.xls");
    EXPECT_EQ(ExportCardsToExcel(noStyle, Path("missing.head"), {SpreadsheetExportCard({{0, "x"}})}), 0);
    const QByteArray partial = testsupport::ReadFile(noStyle);
    EXPECT_TRUE(partial.endsWith("xmlns=\"http://www.w3.org/TR/REC-html40\">\r\n")) << "only the opening element";
    EXPECT_FALSE(partial.contains("<table"));

    EXPECT_EQ(ExportCardsToExcel(Path("no/such/folder/cards.xls"), Style(), {}), 0)
        << "an output that cannot be created is a failure";
    EXPECT_EQ(ExportCardsToExcel(dir.path(), Style(), {}), 0) << "a folder is not a file";
    // On Linux this device accepts opening and refuses writes as if the disk were full. The 200
    // cards carry 80000 characters of values, so there is plenty to write. Where the device does
    // not exist, the check is left out.
    if (QFile::exists("/dev/full")) {
        const QList<QStringList> many(200, SpreadsheetExportCard({{0, QString(400, QChar('x'))}}));
        EXPECT_EQ(ExportCardsToExcel("/dev/full", Style(), many), 0) << "a write that fails is a failure";
    }

    // An object that never opened a file answers 4 from the calls that return a result; the void
    // calls must come back without writing.
    generate_excel::gen_excel_file closed;
    EXPECT_EQ(closed.Close(), 4);
    EXPECT_EQ(closed.CopyStyleFile(Style()), 4);
    closed.WriteColumns(1, 10);  // nothing open: nothing happens
    closed.BeginRow(1);
    closed.WriteCell("<td>", "x");
    closed.EndRow();

    const QString existing = Path("existing.xls");
    // The long run of one letter would show through after the new text if the old file were not
    // emptied first.
    ASSERT_TRUE(testsupport::WriteFile(existing, QByteArray(10000, 'z')));
    ASSERT_EQ(ExportCardsToExcel(existing, Style(), {}), 1);
    EXPECT_FALSE(testsupport::ReadFile(existing).contains("zzz")) << "an old file is replaced, not overlaid";
}

}  // namespace
