#include "core/base/checkstr.h"
#include "core/winmsg/winmsgids.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"
#include "tests/work/winmsgtestutil.h"
#include "work/facades/templatedoc.h"
#include "work/facades/transfer.h"
#include "work/operations/comdocops.h"

#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <mutex>

namespace {

// The seed fixes the content, so the same size and seed give the same bytes on every run. The
// array starts uninitialized, which is fine because the loop writes each byte, with values from 0
// to 255.
QByteArray DocumentBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (char& c : bytes)
        c = static_cast<char>(gen.bounded(256));
    return bytes;
}

// Text that does not parse, or is not an object, becomes an empty object. A typo in an expected
// body therefore shows up as a mismatch against {}, not as a parse error.
QJsonObject Json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// A file on disk, opened as the window would hand it to the thread.
DocStream OpenFile(const QString& path, QIODevice::OpenMode mode)
{
    auto file = std::make_shared<QFile>(path);
    // A failed open is recorded but does not stop the caller, which still gets the unopened file.
    EXPECT_TRUE(file->open(mode)) << path.toStdString();
    return file;
}

// The digest an outside tool computes of a file.
QByteArray Md5sum(const QString& path)
{
    // md5sum prints the digest before the file name; its 32 hex digits are all that is kept.
    return testsupport::Run("md5sum", {path}).out.left(32);
}

// The wait box's progress sink as a test sees it: every move, from whichever thread.
struct ProgressLog {
    // Guards moves, because the sink may be called on the worker thread while the test reads from
    // its own.
    std::mutex m;
    std::vector<std::pair<qint64, qint64>> moves;
    // The returned function keeps a pointer to this log, so the log must outlive the operation
    // that reports into it.
    TransferProgress Sink()
    {
        return [this](qint64 done, qint64 total) {
            std::lock_guard lk(m);
            moves.emplace_back(done, total);
        };
    }
    std::pair<qint64, qint64> Last()
    {
        std::lock_guard lk(m);
        // {-1, -1} means that no progress was reported at all, which keeps it apart from a real
        // report of {0, 0}.
        return moves.empty() ? std::pair<qint64, qint64>{-1, -1} : moves.back();
    }
};

// One request as the stand-in saw it: a method's JSON body, or a transfer's query.
struct Seen {
    QString path;
    // For paths ending in ".qo" this is the query, whose values are strings such as "0"; for the
    // others it is the parsed body, where numbers stay numbers.
    QJsonObject content;
};

// A row of the table of every operation: `fill` makes the operation's record as the window
// does and gives back the run, which runs the operation and checks the record.
struct ComdocOperationCase {
    const char* name;
    std::function<std::function<void()>()> fill;
    // A function and not a ready list, because some expected requests contain ids that exist only
    // once the row has run.
    std::function<std::vector<Seen>()> want;
    // The code expected in LastMethodResult, or kUntouched for the two file transfers, which do
    // not write it.
    int lastResult;
};

class ComdocOpsTest : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Runs `op` on its own thread as a window does: the window holds the thread until the
    // report and the thread's end, then drops it. Checks the report: 1034 to the window, wParam
    // the record's address, lParam the operation's tag, the payload a share of the very record.
    template <class R>
    void Run(PostingOperation (*op)(std::shared_ptr<R>), const std::shared_ptr<R>& record)
    {
        TestReceiver window;
        std::shared_ptr<R> reported;
        // Takes the payload out while the event is at hand, so that the share can be compared with
        // the record after the event is gone.
        window.onMessage = [&](WinMsgEvent& m) { reported = m.payload.Take<std::shared_ptr<R>>(); };
        PostingOperation thread = op(record);
        // The reply window has to be set before Resume, since a quick operation could finish
        // before a later call took effect.
        thread->SetReplyWindow(window.Id());
        // Read now because thread is reset before the tag is compared with lParam.
        const int tag = thread->Op();
        thread->Resume();
        // The wait runs the event loop, which delivers the posted report to the window. A plain
        // blocking wait for the thread here would leave the report in the queue.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.seen.empty(); }, 20000)) << "no report from tag " << tag;
        ASSERT_TRUE(thread->WaitFor(std::chrono::seconds(20)));
        // A weak pointer sees the thread object die without keeping it alive. Its end is polled,
        // because a finishing thread may hold itself for a moment longer than the test does.
        std::weak_ptr<TThreadBaseP> watch = thread;
        thread.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, 5000)) << "the window's drop frees the thread";
        ASSERT_EQ(window.seen.size(), 1u);
        EXPECT_EQ(window.seen[0].msg, winmsg::WM_THREADDONE);
        EXPECT_EQ(window.seen[0].wParam, reinterpret_cast<qintptr>(record.get()));
        EXPECT_EQ(window.seen[0].lParam, tag);
        // Compares the pointers and not the contents: the window must get this very record, not a
        // copy of it.
        EXPECT_EQ(reported, record);
    }

    // type_identity_t keeps fill and check out of template deduction, so R comes from op alone.
    // Without it the call would not compile with lambdas, since a lambda is not itself a
    // std::function.
    template <class R>
    ComdocOperationCase MakeCase(const char* name, PostingOperation (*op)(std::shared_ptr<R>),
                                 std::type_identity_t<std::function<void(R&)>> fill,
                                 std::function<std::vector<Seen>()> want,
                                 std::type_identity_t<std::function<void(const R&)>> check, int lastResult)
    {
        // The record is made and filled only when the row's turn comes, not while the table is
        // built, so fill can use ids from earlier rows. The run it returns shares the record,
        // which keeps it alive until check has read it.
        auto start = [this, op, fill, check] {
            auto record = std::make_shared<R>();
            fill(*record);
            return std::function<void()>([this, op, check, record] {
                Run(op, record);
                check(*record);
            });
        };
        return {name, start, std::move(want), lastResult};
    }

    // Every request since the last clear, oldest first.
    std::vector<Seen> SeenRequests() const
    {
        std::vector<Seen> out;
        for (const QJsonValue& r : standin.Admin("requests").array()) {
            const QString path = r["path"].toString();
            out.push_back({path,
                           path.endsWith(".qo") ? r["query"].toObject()
                                                : QJsonDocument::fromJson(r["body"].toString().toUtf8()).object()});
        }
        return out;
    }

    // Order counts between requests but not between the keys of one object, because QJsonObject
    // compares regardless of how the keys were written. The size is asserted first, so indexing
    // got stays in range.
    void ExpectSeen(const std::vector<Seen>& want) const
    {
        const std::vector<Seen> got = SeenRequests();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].path, want[i].path) << "request " << i;
            EXPECT_EQ(got[i].content, want[i].content)
                << got[i].path.toStdString() << ": " << QJsonDocument(got[i].content).toJson().toStdString();
        }
    }

    // The digest of the resource after the last upload, as the stand-in's hashlib saw it.
    QByteArray StoredMd5(const QString& path) const
    {
        // Uses the last request on this path, and gives an empty digest if there was none. The log
        // must not be cleared between the upload and this call.
        const QJsonArray seen = Requests(path);
        return seen.isEmpty() ? QByteArray() : seen.last()["md5"].toString().toUtf8();
    }

    // A new document of demo's that can still be changed.
    QString NewDocument(const QString& title)
    {
        // Goes through the service, so it leaves an addcompanydoc request in the log. Call it
        // before ClearRequests when the requests are compared afterwards.
        tagAddcompanydocParam p;
        p.companyid = "CO1";
        p.title = title;
        p.doctype = 1;
        return CtrlAddcompanydoc(p);
    }

    // The announcement of `path` as the window prepares it: name and check strings.
    static tagUploaddocfileParam Announcement(const QString& path, const QString& filename, const QString& docid)
    {
        // This handle serves only the three check strings and closes on return. The operation
        // reads the content through the separate handle in its record.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        tagUploaddocfileParam p;
        p.filename = filename;
        p.checkstr = StreamMd5Hex(f);
        p.checkdata1 = StreamCheckHead(f);
        p.checkdata2 = StreamCheckTail(f);
        p.docid = docid;
        return p;
    }

    // Returns the full path, ready for QFile or md5sum.
    QString WriteBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }

    // Removes its files when the fixture is destroyed, after the test body and its threads are
    // done with them.
    QTemporaryDir dir;
};

template <class T>
const std::vector<std::unique_ptr<T>>& ListIn(const FacadeList<T>& list)
{
    // The fallback has to be static because the function returns a reference. A missing list is
    // then a recorded failure and an empty list, so the caller's size check fails instead of a
    // null pointer being read.
    static const std::vector<std::unique_ptr<T>> none;
    EXPECT_TRUE(list) << "the operation found no list";
    return list ? *list : none;
}

// Every operation against the service: what the window puts in, what the service is
// asked, what the window finds in the record afterwards. Rows run in order on one service, so
// a later row may use what an earlier one made.
TEST_F(ComdocOpsTest, EveryOperationAsTheServiceAndTheWindowSeeIt)
{
    TESV_NEED_TOOL("md5sum");
    // 300 * 1024 + 7 is 307207 bytes, an odd number, so no transfer in blocks of an even size can
    // end on a full block.
    const QByteArray attachment = DocumentBytes(300 * 1024 + 7, 5);
    const QString original = WriteBytes("original.bin", attachment);
    const QString copy = dir.filePath("copy.bin");
    // The logs and id strings stand before the table because its lambdas hold them by reference,
    // and they carry values from one row to later ones.
    ProgressLog downloadProgress;
    ProgressLog uploadProgress;
    QString addedDoc;     // made by AddDoc, changed by UpdateDoc and UpdateAndDetach
    QString spareDoc;     // made for SubmitDoc and DelDocs
    QString uploadedRes;  // stored by UploadAttachment, removed by UpdateAndDetach
    {
        // The file the fetch row reads back, stored as an attachment's upload leaves it.
        QFile stored(original);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        // Stores the whole file from position 0 under the id the fetch row asks for. This request
        // does not disturb the first row, since the loop clears the log before each run.
        ASSERT_EQ(CtrlUploadDocFilePiece("RES7", "0", &stored, nullptr), 200);
    }

    // The order of the rows is part of the test. The list row expects exactly one added document,
    // the flow row needs the approval before it, and the detail row needs the attachment gone.
    const std::vector<ComdocOperationCase> cases = {
        MakeCase(
            "document types of a company", ComdocOps::EnumDocTypes, [](tagEnumDocTypes& r) { r.companyId = "CO1"; },
            [] {
                // The record holds only the company id; the operation adds flag 1 itself.
                return std::vector<Seen>{{"enumdoctype", Json(R"({"companyid":"CO1","flag":1})")}};
            },
            [](const tagEnumDocTypes& r) {
                const auto& types = ListIn(r.result);
                ASSERT_EQ(types.size(), 2u);
                EXPECT_EQ(types[0]->name, "请假单");
                EXPECT_EQ(types[1]->doctype, 2);
            },
            0),
        MakeCase(
            "add a document", ComdocOps::AddDoc,
            [](tagAddDoc& r) {
                tagAddcompanydocParam p;
                p.companyid = "CO1";
                p.title = "出差申请";
                p.doctype = 1;
                p.remark = "去杭州";
                // The form data is JSON text inside a string field, which is why the expected body
                // shows it with escaped quotes.
                p.data = R"({"days":3})";
                r.request = p;
            },
            [] {
                return std::vector<Seen>{{"addcompanydoc", Json(R"({"companyid":"CO1","data":"{\"days\":3}","doctype":1,
                                                               "remark":"去杭州","title":"出差申请"})")}};
            },
            [&](const tagAddDoc& r) {
                EXPECT_TRUE(r.result.startsWith("DOC"));
                // The service chooses the id, so it is known only after the run; the list, update,
                // upload and detail rows all use it.
                addedDoc = r.result;
            },
            0),
        MakeCase(
            "list of the user's documents with its total", ComdocOps::EnumDocs,
            [](tagEnumDocs& r) {
                tagEnumcompanydocParam p;
                p.companyid = "CO1";
                p.flag = 1;
                p.pageno = 1;
                // A page of one separates the two numbers checked below: total counts all 5
                // documents, while the list holds a single entry.
                p.countperpage = 1;
                r.request = p;
            },
            [] {
                // doctype and statuses were not set by the window, yet they are sent, each as 0.
                return std::vector<Seen>{{"enumcompanydoc", Json(R"({"companyid":"CO1","countperpage":1,"doctype":0,
                                                                 "flag":1,"pageno":1,"statuses":0})")}};
            },
            [&](const tagEnumDocs& r) {
                EXPECT_EQ(r.total, 5) << "DOC1 to DOC4 and the one just added";
                const auto& docs = ListIn(r.result);
                ASSERT_EQ(docs.size(), 1u) << "one page of one";
                EXPECT_EQ(docs[0]->docid, addedDoc) << "newest first";
            },
            0),
        MakeCase(
            "submit for approval", ComdocOps::SubmitDoc,
            [&](tagSubmitDoc& r) {
                // Made while filling, so its own request is cleared before the run. It also comes
                // after the list row; created earlier, it would raise that row's total from 5 to 6
                // and take the newest place.
                spareDoc = NewDocument("备用");
                r.request = tagSubmitcompanydocParam{"CO1", spareDoc, "CP3"};
            },
            [&] {
                // Reads spareDoc when called after the run. A value captured while the table was
                // built would still be empty.
                return std::vector<Seen>{
                    {"submitcompanydoc",
                     QJsonObject{{"companyid", "CO1"}, {"docid", spareDoc}, {"checkcardid", "CP3"}}}};
            },
            [](const tagSubmitDoc& r) { EXPECT_EQ(r.result, 1); }, 0),
        MakeCase(
            "approve", ComdocOps::CheckDoc,
            [](tagCheckDoc& r) {
                // Initialized by position: flag, company, document, remark, next card. The empty
                // last field is still sent, as an empty string.
                r.request = tagCheckcompanydocParam{1, "CO1", "DOC1", "同意", ""};
            },
            [] {
                return std::vector<Seen>{{"checkcompanydoc", Json(R"({"companyid":"CO1","docid":"DOC1","flag":1,
                                                                  "nextcheckcardid":"","remark":"同意"})")}};
            },
            [](const tagCheckDoc& r) { EXPECT_EQ(r.result, 1); }, 0),
        MakeCase(
            "approval flow", ComdocOps::EnumDocFlow,
            [](tagEnumDocFlow& r) {
                r.request = tagEnumcompanydocflowParam{"CO1", "DOC1", 1, 20};
            },
            [] {
                return std::vector<Seen>{
                    {"enumcompanydocflow", Json(R"({"companyid":"CO1","countperpage":20,"docid":"DOC1","pageno":1})")}};
            },
            [](const tagEnumDocFlow& r) {
                const auto& steps = ListIn(r.result);
                ASSERT_EQ(steps.size(), 1u);
                EXPECT_EQ(steps[0]->checkcardid, "CP3");
                EXPECT_EQ(steps[0]->status, 2) << "approved by the row before";
                EXPECT_EQ(steps[0]->remark, "同意");
            },
            0),
        MakeCase(
            "fetch a file with progress", ComdocOps::DownloadDocFile,
            [&](tagDocFileTransfer& r) {
                r.resid = "RES7";
                // The record shares the open file with the operation, which writes into it; the
                // check closes it.
                r.file = OpenFile(copy, QIODevice::WriteOnly);
                r.progress = downloadProgress.Sink();
            },
            [] {
                // Query values arrive as text, so the start position is compared with "0" and not
                // with the number 0.
                return std::vector<Seen>{{"downloaddocfile.qo", Json(R"({"from":"1","resid":"RES7","startpos":"0"})")}};
            },
            [&](const tagDocFileTransfer& r) {
                EXPECT_EQ(r.status, 200);
                // Closing flushes what QFile still buffers. md5sum is another process and would
                // otherwise read a file that may lack its end.
                r.file->close();
                EXPECT_EQ(Md5sum(copy), Md5sum(original));
                // The last report has to show done equal to total, here 307207 of 307207, or the
                // window's bar would stop short.
                EXPECT_EQ(downloadProgress.Last(), (std::pair<qint64, qint64>(attachment.size(), attachment.size())));
            },
            kUntouched),
        MakeCase(
            "remove an attachment", ComdocOps::DelDocAttach,
            [](tagDelDocAttach& r) {
                r.request = tagDeldocattachParam{QStringList{"R900"}, "DOC1"};
            },
            [] {
                return std::vector<Seen>{{"deldocattach", Json(R"({"attaches":["R900"],"docid":"DOC1"})")}};
            },
            [](const tagDelDocAttach& r) { EXPECT_EQ(r.result, 1); }, 0),
        MakeCase(
            "delete documents", ComdocOps::DelDocs, [&](tagDelDocs& r) { r.ids = QStringList{spareDoc}; },
            [&] {
                return std::vector<Seen>{{"delcompanydoc", QJsonObject{{"docids", QJsonArray{spareDoc}}}}};
            },
            [](const tagDelDocs& r) { EXPECT_EQ(r.result, 1); }, 0),
        MakeCase(
            "update a document", ComdocOps::UpdateDoc,
            [&](tagUpdateDoc& r) {
                tagAddcompanydocParam p;
                p.companyid = "CO1";
                p.docid = addedDoc;
                p.title = "出差申请（改）";
                p.doctype = 1;
                // remark is left out on purpose: the request still carries it, as an empty string.
                p.data = R"({"days":4})";
                r.request = p;
            },
            [&] {
                return std::vector<Seen>{{"updatecompanydoc",
                                          QJsonObject{{"companyid", "CO1"},
                                                      {"docid", addedDoc},
                                                      {"title", "出差申请（改）"},
                                                      {"doctype", 1},
                                                      {"remark", ""},
                                                      {"data", R"({"days":4})"}}}};
            },
            [](const tagUpdateDoc& r) { EXPECT_EQ(r.result, 1); }, 0),
        MakeCase(
            "upload an attachment with progress", ComdocOps::UploadAttachment,
            [&](tagUploadAttachment& r) {
                // The name announced to the service is independent of the name on disk,
                // original.bin.
                r.request = Announcement(original, "行程.bin", addedDoc);
                r.file = OpenFile(original, QIODevice::ReadOnly);
                r.progress = uploadProgress.Sink();
            },
            [&] {
                // Called after the check has stored the new id, so uploadedRes is filled by now.
                // The check strings are computed again from the unchanged file and come out the
                // same.
                const tagUploaddocfileParam a = Announcement(original, "行程.bin", addedDoc);
                return std::vector<Seen>{{"uploaddocfile",
                                          QJsonObject{{"filename", a.filename},
                                                      {"checkstr", a.checkstr},
                                                      {"checkdata1", a.checkdata1},
                                                      {"checkdata2", a.checkdata2},
                                                      {"docid", addedDoc}}},
                                         {"uploaddocfile.qo", QJsonObject{{"resid", uploadedRes}, {"startpos", "0"}}}};
            },
            [&](const tagUploadAttachment& r) {
                // The id is stored only once this holds, because the expected transfer and the
                // removal in the next row are built from it.
                ASSERT_TRUE(r.result.startsWith("R"));
                uploadedRes = r.result;
                // The single transfer must carry the whole file, 307207 bytes, and the digest then
                // shows that the content arrived unchanged.
                EXPECT_EQ(Requests("uploaddocfile.qo").last()["length"].toInteger(), attachment.size());
                EXPECT_EQ(StoredMd5("uploaddocfile.qo"), Md5sum(original));
                EXPECT_EQ(uploadProgress.Last(), (std::pair<qint64, qint64>(attachment.size(), attachment.size())));
            },
            kUntouched),
        MakeCase(
            "update, then remove attachments", ComdocOps::UpdateAndDetach,
            [&](tagUpdateAndDetach& r) {
                tagAddcompanydocParam p;
                p.companyid = "CO1";
                p.docid = addedDoc;
                p.title = "出差";
                p.doctype = 1;
                r.request = p;
                // Removes the resource stored by the upload row, so the detail row can find the
                // document without attachments.
                r.detach = tagDeldocattachParam{QStringList{uploadedRes}, addedDoc};
            },
            [&] {
                // The update must come first and the removal second; the comparison goes by
                // position and fails if they are swapped.
                return std::vector<Seen>{
                    {"updatecompanydoc",
                     QJsonObject{{"companyid", "CO1"},
                                 {"docid", addedDoc},
                                 {"title", "出差"},
                                 {"doctype", 1},
                                 {"remark", ""},
                                 {"data", ""}}},
                    {"deldocattach", QJsonObject{{"attaches", QJsonArray{uploadedRes}}, {"docid", addedDoc}}}};
            },
            [](const tagUpdateAndDetach& r) { EXPECT_EQ(r.result, 1); }, 0),
        MakeCase(
            "document detail", ComdocOps::ViewDocDetail,
            [&](tagViewDocDetail& r) {
                tagAddcompanydocParam p;
                p.companyid = "CO1";
                p.docid = addedDoc;
                // Uses the same parameter type as add and update, but only the company and
                // document ids reach the service.
                r.request = p;
            },
            [&] {
                return std::vector<Seen>{{"viewdocdetail", QJsonObject{{"companyid", "CO1"}, {"docid", addedDoc}}}};
            },
            [&](const tagViewDocDetail& r) {
                const auto* doc = r.result.get();
                ASSERT_TRUE(doc);
                EXPECT_EQ(doc->title, "出差");
                EXPECT_TRUE(doc->attachfiles.isEmpty()) << "the row before removed the attachment";
            },
            0),
        MakeCase(
            "currencies", ComdocOps::EnumMoneyTypes, [](tagEnumMoneyTypes&) {},
            [] {
                // The operation takes no arguments, so the body must be an empty object.
                return std::vector<Seen>{{"enummoneytype", {}}};
            },
            [](const tagEnumMoneyTypes& r) {
                const auto& money = ListIn(r.result);
                ASSERT_EQ(money.size(), 3u);
                EXPECT_EQ(money[0]->code, "CNY");
                EXPECT_EQ(money[0]->name, "人民币");
            },
            0),
        MakeCase(
            "document type's form", ComdocOps::GetDocTypeInfo,
            [](tagGetDocTypeInfo& r) {
                // The last two members stay empty and do not appear in the request; flag does,
                // although it is 0.
                r.request = tagGetdoctypeinfoParam{"CO1", 2, 0, {}, {}};
            },
            [] {
                return std::vector<Seen>{{"getdoctypeinfo", Json(R"({"companyid":"CO1","doctype":2,"flag":0})")}};
            },
            [](const tagGetDocTypeInfo& r) {
                // The form comes back as JSON text and is parsed here. Text that is not an array
                // would give a size of 0 and stop at the next line.
                const QJsonArray form = QJsonDocument::fromJson(r.result.toUtf8()).array();
                ASSERT_EQ(form.size(), 5);
                EXPECT_EQ(form[0]["id"].toString(), "E1");
                EXPECT_EQ(form[0]["datatype"].toInt(), 16);
            },
            0),
    };
    for (const ComdocOperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling comes before the clearing and the marker, because a fill may call the service
        // itself, as the submit row does.
        const std::function<void()> runAndCheck = c.fill();
        ClearRequests();
        // The marker lets the last check tell an operation that stored 0 from one that stored
        // nothing.
        LastMethodResult = kUntouched;
        runAndCheck();
        // want is called only now, after the run, when ids returned by the service are known.
        ExpectSeen(c.want());
        EXPECT_EQ(LastMethodResult, c.lastResult);
    }
}

// The report comes also when there is nothing to do: the wait box must not wait out its
// time-out. Nothing is asked of the service and the record is left as it was.
TEST_F(ComdocOpsTest, ReportsWithoutARequestWhenThereIsNothingToDo)
{
    // Generic, so that each call can pass its own record type with a matching test for
    // "unchanged". The empty list given to ExpectSeen means that not one request may have gone
    // out.
    auto expectNothingDone = [this](const char* name, auto op, auto record, auto untouched) {
        SCOPED_TRACE(name);
        ClearRequests();
        LastMethodResult = kUntouched;
        Run(op, record);
        ExpectSeen({});
        EXPECT_TRUE(untouched(*record));
        EXPECT_EQ(LastMethodResult, kUntouched);
    };
    const auto noStatus = [](const tagDocFileTransfer& r) { return r.status == 0; };
    // The id is valid and only the file is null, so it is the missing file alone that has to keep
    // the request from going out.
    expectNothingDone("fetch into a null file", ComdocOps::DownloadDocFile,
                      std::make_shared<tagDocFileTransfer>(tagDocFileTransfer{.resid = "RES", .file = DocStream{}}),
                      noStatus);
    // The announcement needs no file to be sent, yet it must not go out either: without the file
    // nothing could follow it.
    expectNothingDone("attachment without its file", ComdocOps::UploadAttachment,
                      std::make_shared<tagUploadAttachment>(tagUploadAttachment{.request = tagUploaddocfileParam{}}),
                      [](const tagUploadAttachment& r) { return r.result.isEmpty(); });

    // A thread started without a record reports too, with address 0.
    TestReceiver window;
    // Done without Run, which needs a typed record to compare the payload with. A window's handler
    // must expect a wParam of 0 in this case and not use it as a record.
    auto thread = ComdocOps::EnumMoneyTypes(nullptr);
    thread->SetReplyWindow(window.Id());
    thread->Resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.seen.empty(); }, 10000));
    EXPECT_EQ(window.seen[0].wParam, 0);
    EXPECT_EQ(window.seen[0].lParam, thread->Op());
    EXPECT_TRUE(thread->WaitFor(std::chrono::seconds(10)));
}

// Failed calls leave nothing in the record and their code in LastMethodResult.
TEST_F(ComdocOpsTest, FailedCallsLeaveNothingAndTheirCode)
{
    // Scripts one reply, runs the operation and expects an empty result. The three codes used are
    // -2601, 0 and -2602, so each differs from the one before and a value left over from the
    // previous call cannot pass.
    auto expectNothingFound = [this](const char* name, const char* path, const char* reply, auto op, auto record,
                                     int lastResult) {
        SCOPED_TRACE(name);
        standin.Script(path, reply);
        Run(op, record);
        EXPECT_FALSE(record->result);
        EXPECT_EQ(LastMethodResult, lastResult);
    };
    expectNothingFound("types refused", "enumdoctype", R"({"returnCode":-2601})", ComdocOps::EnumDocTypes,
                       std::make_shared<tagEnumDocTypes>(tagEnumDocTypes{.companyId = "CO1"}), -2601);
    // The call succeeds with an empty list, and the record then holds no list at all. Callers have
    // to test the pointer before they ask for a size.
    expectNothingFound("no currencies", "enummoneytype", R"({"returnCode":0,"returnValue":{"moneytypes":[]}})",
                       ComdocOps::EnumMoneyTypes, std::make_shared<tagEnumMoneyTypes>(), 0);
    // Initialized by position; the last member is the document id, here one that the scripted
    // reply refuses.
    expectNothingFound(
        "detail of a missing document", "viewdocdetail", R"({"returnCode":-2602})", ComdocOps::ViewDocDetail,
        std::make_shared<tagViewDocDetail>(tagViewDocDetail{.request = {"CO1", {}, 0, {}, {}, {}, "NONE"}}), -2602);

    // A file the service does not have: its status is kept as it came.
    auto record = std::make_shared<tagDocFileTransfer>();
    record->resid = "NOSUCH";
    record->file = OpenFile(dir.filePath("nothing.bin"), QIODevice::WriteOnly);
    LastMethodResult = kUntouched;
    Run(ComdocOps::DownloadDocFile, record);
    EXPECT_EQ(record->status, 404);
    // A transfer's outcome is found only in the record's status, so the marker must survive a
    // failed fetch too.
    EXPECT_EQ(LastMethodResult, kUntouched);
}

// Uploading an attachment: only an announcement answered with 0 leads to a transfer, a file the
// service already holds yields its id without one, and any other outcome leaves no id.
TEST_F(ComdocOpsTest, AttachmentUploadOutcomes)
{
    const QByteArray bytes = DocumentBytes(4096, 9);
    const QString path = WriteBytes("a.bin", bytes);
    // Uploads the same file each time, checks which requests were made and in what order, and
    // returns the id the operation left, which is empty on failure.
    auto upload = [&](std::vector<QString> wantPaths) {
        auto record = std::make_shared<tagUploadAttachment>();
        record->request = Announcement(path, "a.bin", "DOC1");
        // A fresh handle for each call, since an earlier transfer may have read its own to the
        // end.
        record->file = OpenFile(path, QIODevice::ReadOnly);
        ClearRequests();
        Run(ComdocOps::UploadAttachment, record);
        std::vector<QString> paths;
        for (const Seen& s : SeenRequests())
            paths.push_back(s.path);
        EXPECT_EQ(paths, wantPaths);
        return record->result;
    };

    const QString first = upload({"uploaddocfile", "uploaddocfile.qo"});
    ASSERT_FALSE(first.isEmpty());
    // The same bytes give the same check strings, by which the service recognizes the file and
    // answers with the first id.
    EXPECT_EQ(upload({"uploaddocfile"}), first) << "the service holds the file already (203): nothing is sent";

    const struct {
        const char* name;
        QJsonObject script;
        std::vector<QString> paths;
    } failures[] = {
        {"refused",
         QJsonObject{{"reply", Json(R"({"returnCode":-5,"returnValue":{"resid":"RX","startpos":0}})")}},
         {"uploaddocfile"}},
        {"accepted without a record", QJsonObject{{"reply", Json(R"({"returnCode":0})")}}, {"uploaddocfile"}},
        {"transfer refused",
         QJsonObject{
             {"reply", Json(R"({"returnCode":0,"returnValue":{"resid":"RNEW","startpos":5,"linkcode":"LNEW"}})")}},
         {"uploaddocfile", "uploaddocfile.qo"}},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        QJsonObject script = f.script;
        // Each row holds only the reply; the path is the same for all and is added here.
        script["path"] = "uploaddocfile";
        standin.Admin("script", QJsonDocument(script));
        EXPECT_EQ(upload(f.paths), "");
    }

    UseUnreachableService();
    EXPECT_EQ(upload({}), "") << "no answer to the announcement";
}

// Operation 13 words the update's outcome, whatever the removal after it did.
TEST_F(ComdocOpsTest, UpdateAndDetachKeepsTheUpdatesOutcome)
{
    const struct {
        const char* name;
        const char* updateReply;
        bool detach;
        std::vector<QString> paths;
        int result;
        int lastResult;
    } cases[] = {
        {"update refused, removal done", R"({"returnCode":-7})", true, {"updatecompanydoc", "deldocattach"}, 0, -7},
        {"update done, removal refused", "", true, {"updatecompanydoc", "deldocattach"}, 1, 0},
        {"nothing to remove", "", false, {"updatecompanydoc"}, 1, 0},
    };
    // The rows without a scripted update need a real document that can still be changed.
    const QString doc = NewDocument("待改");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At most one of the two calls is scripted in a row: the update if the row has a reply for
        // it, otherwise the removal if there is one. The third row scripts nothing.
        if (*c.updateReply)
            standin.Script("updatecompanydoc", c.updateReply);
        else if (c.detach)
            standin.Script("deldocattach", R"({"returnCode":-2602})");
        auto record = std::make_shared<tagUpdateAndDetach>();
        record->request = tagAddcompanydocParam{"CO1", "新标题", 1, {}, {}, {}, doc};
        // Left unset, detach means that there is no second request, as the third row expects.
        if (c.detach)
            record->detach = tagDeldocattachParam{QStringList{"R900"}, "DOC1"};
        // Drops the request made by NewDocument, or that of the previous row, before the paths are
        // compared.
        ClearRequests();
        LastMethodResult = kUntouched;
        Run(ComdocOps::UpdateAndDetach, record);
        std::vector<QString> paths;
        for (const Seen& s : SeenRequests())
            paths.push_back(s.path);
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(record->result, c.result);
        EXPECT_EQ(LastMethodResult, c.lastResult);
    }
}

// Operation 15 asks for the user's companies at most three times and takes the last one.
// A window that gives up before the thread ends (its wait box timed out, then the window
// closed) drops the thread, the record and its own handle of the file at once. The thread
// still finishes with a live file, and everything is freed once, when it ends.
TEST_F(ComdocOpsTest, AbandonedThreadFinishesWithALiveFileAndFreesEverything)
{
    TESV_NEED_TOOL("md5sum");
    const QString path = WriteBytes("late.bin", DocumentBytes(200 * 1024, 3));
    // Holds back the answer to the announcement by 0.3 seconds, so that the worker is still busy
    // when the test lets go of everything below.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "uploaddocfile"}, {"delay", 0.3}}));

    auto window = std::make_unique<TestReceiver>();
    auto record = std::make_shared<tagUploadAttachment>();
    record->request = Announcement(path, "late.bin", "DOC1");
    // A handle of its own besides the one in the record, standing for the file the window itself
    // keeps open.
    auto file = OpenFile(path, QIODevice::ReadOnly);
    record->file = file;
    auto thread = ComdocOps::UploadAttachment(record);
    thread->SetReplyWindow(window->Id());
    // Weak pointers watch the thread, the record and the file without keeping them alive; with
    // ordinary copies none of the three could ever expire.
    std::weak_ptr<TThreadBaseP> watchThread = thread;
    std::weak_ptr<tagUploadAttachment> watchRecord = record;
    std::weak_ptr<QIODevice> watchFile = file;
    thread->Resume();
    // From here on only the running thread owns the record and the file, and the report will be
    // addressed to a window that no longer exists.
    thread.reset();
    record.reset();
    file.reset();
    window.reset();
    // Holds because of the scripted delay: the worker is still waiting for its answer at this
    // point.
    EXPECT_FALSE(watchThread.expired()) << "a running thread keeps itself and its record alive";

    // No window is left to signal the end, so the test watches the thread object itself disappear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watchThread.expired(); }, 20000));
    // The worker lets go of its own copies as its thread unwinds, which a loaded machine may
    // leave for a moment after the thread object is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watchRecord.expired(); }, 20000))
        << "the late report to a closed window frees its share";
    EXPECT_TRUE(QTest::qWaitFor([&] { return watchFile.expired(); }, 20000));
    // The transfer began after the test had dropped its handle, so a matching digest over all
    // 204800 bytes shows that the file stayed open to the end.
    EXPECT_EQ(StoredMd5("uploaddocfile.qo"), Md5sum(path)) << "the whole file went out";
}

}  // namespace
