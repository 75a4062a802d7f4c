#include "core/base/checkstr.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"
#include "work/facades/transfer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

namespace {

using testsupport::ReadFile;

// Fills the array as whole 32-bit words, for instance 75000 of them for 300000 bytes. For a size
// divisible by four the seed alone fixes the content, so a failing run can be repeated.
QByteArray TransferBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

class TransferAddress : public StandinFixture {
protected:
    // Stores `bytes` under `resid` on the stand-in through the upload address.
    void Seed(const QString& resid, const QByteArray& bytes)
    {
        QBuffer source;
        // QBuffer accepts new data only while closed, so this comes before open.
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        ASSERT_EQ(CtrlUploadResPiece(resid, "0", &source, 2, nullptr), 200);
        // Drops the seeding upload from the log, so that it is not counted with the requests under
        // test.
        ClearRequests();
    }
    QJsonObject OnlyTransfer(const QString& path)
    {
        const QJsonArray seen = Requests(path);
        EXPECT_EQ(seen.size(), 1) << path.toStdString();
        // The size check above does not stop the test, so an empty log yields an empty object and
        // the caller's comparisons fail in the normal way.
        return seen.isEmpty() ? QJsonObject() : seen.last().toObject();
    }
};

// What each function asks for: the address, its query as the service decoded it, and the body.
TEST_F(TransferAddress, EachFunctionBuildsItsAddress)
{
    const QString odd = "R 1&from=9#x";  // must arrive as one value
    Seed("abc", "0123456789");
    Seed(odd, "0123456789");
    struct Case {
        const char* name;
        std::function<int(QBuffer&)> call;
        QString path;
        QJsonObject query;
        QByteArray downloaded;  // body written into the buffer (downloads)
        // Also chooses the direction: a non-zero length makes the case an upload, zero a download.
        qint64 uploaded;        // body length the service received (uploads)
    };
    const QByteArray tenBytes = "0123456789";
    // Kept outside the table because its case fills in the stream at call time and the received
    // count is read after the loop. It starts at offset 4.
    taglistattachdownparam record{"abc", 4, nullptr};
    const std::vector<Case> cases = {
        {"download",
         [](QBuffer& b) { return CtrlDownloadResToStream("abc", "0", &b); },
         "download.qo",
         {{"resid", "abc"}, {"startpos", "0"}, {"from", "2"}},
         tenBytes,
         0},
        {"download with progress",
         [](QBuffer& b) { return CtrlDownloadResToStreamWithProgress("abc", "3", &b, nullptr); },
         "download.qo",
         {{"resid", "abc"}, {"startpos", "3"}, {"from", "2"}},
         "3456789",
         0},
        {"download by record",
         [&record](QBuffer& b) {
             record.stream = &b;
             return CtrlDownloadResWithProgress(&record, {});
         },
         "download.qo",
         {{"resid", "abc"}, {"startpos", "4"}, {"from", "2"}},
         "456789",
         0},
        {"odd id is one value",
         [odd](QBuffer& b) { return CtrlDownloadResToStream(odd, "0", &b); },
         "download.qo",
         {{"resid", odd}, {"startpos", "0"}, {"from", "2"}},
         tenBytes,
         0},
        {"document download",
         [](QBuffer& b) { return CtrlDownloadDocFile("abc", "0", &b, nullptr); },
         "downloaddocfile.qo",
         {{"resid", "abc"}, {"startpos", "0"}, {"from", "1"}},
         tenBytes,
         0},
        {"resource piece with origin",
         [](QBuffer& b) { return CtrlUploadResPiece("u1", "0", &b, 2, nullptr); },
         "upload.qo",
         {{"resid", "u1"}, {"startpos", "0"}, {"from", "2"}},
         {},
         10},
        {"file piece has no origin",
         [](QBuffer& b) { return CtrlUploadFilePiece("u2", "0", &b, nullptr); },
         "uploadfile.qo",
         {{"resid", "u2"}, {"startpos", "0"}},
         {},
         10},
        {"document piece has no origin",
         [](QBuffer& b) { return CtrlUploadDocFilePiece("u3", "0", &b, nullptr); },
         "uploaddocfile.qo",
         {{"resid", "u3"}, {"startpos", "0"}},
         {},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share download.qo, and OnlyTransfer expects exactly one request.
        ClearRequests();
        QBuffer buffer;
        if (c.uploaded)
            buffer.setData(tenBytes);
        // An upload only reads its source, while a download needs a buffer that can be written and
        // then inspected.
        buffer.open(c.uploaded ? QIODevice::ReadOnly : QIODevice::ReadWrite);
        EXPECT_EQ(c.call(buffer), 200);
        const QJsonObject seen = OnlyTransfer(c.path);
        EXPECT_EQ(seen["query"].toObject(), c.query);
        if (c.uploaded)
            EXPECT_EQ(seen["length"].toInteger(), c.uploaded);
        else
            EXPECT_EQ(buffer.data(), c.downloaded);
    }
    // Ten stored bytes less the four skipped: the count covers this transfer, not the whole
    // resource.
    EXPECT_EQ(record.received, 6);
    // Transfers report through their return value and leave the facades' shared result code alone.
    EXPECT_EQ(LastMethodResult, kUntouched);
}

TEST_F(TransferAddress, MissingResourceIsNotSuccessAndWritesNothing)
{
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    EXPECT_EQ(CtrlDownloadResToStream("", "0", &target), 404);
    EXPECT_EQ(CtrlDownloadDocFile("nothing", "0", &target, nullptr), 404);
    // The body of an error reply must not end up in the caller's stream, where it would pass for
    // content.
    EXPECT_TRUE(target.data().isEmpty());
    EXPECT_EQ(LastMethodResult, kUntouched);
}

// The service names the offset it expects the next byte from; the piece must start there,
// or the bytes it already holds are written again at the wrong place.
TEST_F(TransferAddress, UploadResumesAtTheServersStartPosition)
{
    const QByteArray file = TransferBytes(300000, 7);
    QBuffer first;
    first.setData(file.left(120000));
    first.open(QIODevice::ReadOnly);
    ASSERT_EQ(CtrlUploadFilePiece("RES", "0", &first, nullptr), 200);

    QBuffer whole;
    // The source holds the whole file, not just the rest, so the function itself has to move to
    // offset 120000. It then sends 180000 bytes.
    whole.setData(file);
    whole.open(QIODevice::ReadOnly);
    ASSERT_EQ(CtrlUploadFilePiece("RES", "120000", &whole, nullptr), 200);
    const QJsonObject second = Requests("uploadfile.qo").last().toObject();
    EXPECT_EQ(second["length"].toInteger(), file.size() - 120000);
    // The checksum is compared with that of the whole file although only a piece was sent, so it
    // shows the two pieces were joined correctly.
    EXPECT_EQ(second["md5"].toString().toUtf8(), QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex());

    QBuffer back;
    back.open(QIODevice::ReadWrite);
    ASSERT_EQ(CtrlDownloadResToStream("RES", "0", &back), 200);
    EXPECT_EQ(back.data(), file);
}

TEST_F(TransferAddress, StartPositionOutsideTheFileSendsNothing)
{
    QBuffer source;
    source.setData("abc");
    source.open(QIODevice::ReadOnly);
    // With three bytes of data, 4 lies past the end, -1 before the start, and the last two are not
    // numbers. Position 3 is still valid, as the call after the loop shows.
    for (const char* pos : {"4", "-1", "", "1x"}) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(CtrlUploadDocFilePiece("R", pos, &source, nullptr), 0);
    }
    EXPECT_TRUE(Requests("uploaddocfile.qo").isEmpty());
    EXPECT_EQ(CtrlUploadDocFilePiece("R", "0", &source, nullptr), 200);
    EXPECT_EQ(CtrlUploadDocFilePiece("R", "3", &source, nullptr), 200);  // nothing left: an empty piece
    EXPECT_EQ(Requests("uploaddocfile.qo").last()["length"].toInteger(), 0);
}

// A 5 MiB file up and down again, its check strings and bytes compared with outside tools.
TEST_F(TransferAddress, FiveMebibyteFileRoundTripMatchesOutsideTools)
{
    TESV_NEED_TOOL("md5sum");
    TESV_NEED_TOOL("xxd");
    TESV_NEED_TOOL("cmp");
    QTemporaryDir dir;
    const QString original = dir.filePath("original.bin");
    const QByteArray bytes = TransferBytes(5 * 1024 * 1024 + 3, 11);
    ASSERT_TRUE(testsupport::WriteFile(original, bytes));

    QFile source(original);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The same open file passes through three check functions and then the upload, so none of them
    // may depend on where the previous one left the read position.
    const QString checkstr = StreamMd5Hex(source);
    const QString head = StreamCheckHead(source);
    const QString tail = StreamCheckTail(source);
    // md5sum prints 32 hex digits followed by the file name, which is cut off here.
    EXPECT_EQ(checkstr.toLower().toUtf8(), testsupport::Run("md5sum", {original}).out.left(32));
    const qint64 size = bytes.size();
    auto xxd = [&](qint64 at) {
        // Ten bytes as plain hex make 20 digits; xxd prints them in lower case with a line end,
        // hence the trimming and upper case.
        return testsupport::Run("xxd", {"-p", "-s", QString::number(at), "-l", "10", original}).out.trimmed().toUpper();
    };
    EXPECT_EQ(head.toUtf8(), xxd(size / 3));
    // Multiplying before dividing matters here: for 5242883 bytes size * 2 / 3 gives 3495255,
    // while twice size / 3 would give 3495254. The head offset is 1747627.
    EXPECT_EQ(tail.toUtf8(), xxd(size * 2 / 3));

    ASSERT_EQ(CtrlUploadFilePiece("BIG", "0", &source, nullptr), 200);
    const QJsonObject stored = Requests("uploadfile.qo").last().toObject();
    EXPECT_EQ(stored["length"].toInteger(), size);
    EXPECT_EQ(stored["md5"].toString(), checkstr.toLower());

    const QString copy = dir.filePath("copy.bin");
    ASSERT_EQ(CtrlDownloadResToFile("BIG", "0", copy), 200);
    EXPECT_EQ(testsupport::Run("cmp", {original, copy}).exitCode, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left behind";
}

TEST_F(TransferAddress, InterruptedDownloadKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("kept.doc");
    ASSERT_TRUE(testsupport::WriteFile(target, "the old file"));
    Seed("HALF", TransferBytes(400000, 3));
    standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "transfer.breakoff"}, {"value", "HALF"}}));

    EXPECT_NE(CtrlDownloadResToFile("HALF", "0", target), 200);
    EXPECT_EQ(ReadFile(target), "the old file");
    // The listing would also reveal a partial file left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.doc"});
    // A plain refusal must spare the existing file just as a broken transfer does.
    EXPECT_EQ(CtrlDownloadResToFile("missing", "0", target), 404);
    EXPECT_EQ(ReadFile(target), "the old file");
}

}  // namespace
