#pragma once
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Writes a worksheet as the HTML table that spreadsheet programs open (Office HTML with
// the Excel namespaces), saved under ".xls". UTF-8 throughout; line ends are CR LF.
namespace generate_excel {

class gen_excel_file {
public:
    gen_excel_file() = default;
    // Closes an open file without its closing markup.
    ~gen_excel_file();
    gen_excel_file(const gen_excel_file&) = delete;
    gen_excel_file& operator=(const gen_excel_file&) = delete;

    // Creates or truncates `path`, writes the opening element, the style head and the table
    // opening. 0 done; 1 the output could not be created; 2 the style head could not be read
    // (the output stays open with the opening element only).
    int Open(const QString& path, const QString& stylePath);
    // 0 done; 2 the style head could not be read; 4 no output open.
    int CopyStyleFile(const QString& stylePath);
    // One column definition; a span below 2 writes a single column.
    void WriteColumns(int span, int width);
    void BeginRow(float heightPt);
    // `tdLine` is the whole opening td line; `text` goes in as it is (the caller escapes).
    void WriteCell(const char* tdLine, const QString& text);
    void EndRow();
    // Writes the closing markup and closes the file. 0 done; 3 a write failed at some point
    // since Open; 4 no output open.
    int Close();

private:
    void Write(QByteArrayView text);

    std::unique_ptr<QFile> File;
    bool WriteFailed = false;
};

}  // namespace generate_excel

// The cell text of a card value: HTML-escaped; the "<br>" with which multiple values are
// joined, and any line break (LF, CR LF or CR) of a value, becomes a line break within the
// cell, a tab stays a tab.
QString ExcelCellText(const QString& value);

// Writes the card table: a title row, the 21 column names and one row per entry of `rows`
// (each a list of texts in the names' order). 1 when the file was written; 0 when the
// style head could not be read or the output could not be created or written.
int ExportCardsToExcel(const QString& outputPath, const QString& stylePath, const QList<QStringList>& rows);

// The style head that ships with the program.
QString ExcelStyleHeadPath();
