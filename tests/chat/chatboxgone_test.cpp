// Chat boxes closed while what they started still runs: downloads, an upload, a message waiting
// for its answer, and the box's own questions. What finishes afterwards reaches no window,
// sends nothing the user did not send and stores nothing twice.
#include "chat/boxes/fmmsgbox.h"
#include "chat/filerows/filerowlist.h"
#include "chat/pictures/fmscreenshot.h"
#include "chat/pictures/frmwarnpiccompress.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/voice/frmvoiceprogress.h"
#include "chat/voice/voicewav.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/pushes/recvstore.h"
#include "shell/areas/windowids.h"
#include "shell/base/winmsgwidget.h"
#include "shell/boxes/definfobox.h"
#include "shell/prompter/qtprompter.h"
#include "tests/chat/chattestview.h"
#include "tests/chat/fakevoicedevices.h"
#include "tests/chat/livechatbox.h"
#include "tests/common/drainqueue.h"
#include "tests/common/modaldriver.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"
#include "tests/tools/wavbytes.h"
#include "work/facades/transfer.h"
#include "work/workers/threadwavtoamr.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using conntest::Pump;

// Stands in for the main window the screenshot hides.
class FakeMainWindow : public TWinMsgWidget<QWidget> {
public:
    // The window registers its own id as the main window's for as long as it lives. The destructor
    // puts 0 back, so a later screenshot doesn't look for a window that has been destroyed.
    FakeMainWindow() { SetMainWindowId(Id()); }
    ~FakeMainWindow() override { SetMainWindowId(0); }
};

// The Qt message boxes, so a box can be closed while one is up; file names from the test, and
// what the user does while a file dialog is up.
class QuestionsUp final : public IPrompter {
public:
    QString openAs;
    QString saveAs;
    // Runs inside the picker call, before the name is returned. With closeBox in it, the asking
    // box is deleted first and its own code then receives a chosen name, as when a window is
    // closed under an open dialog.
    std::function<void()> whilePicking;
    // Info boxes go through to the real Qt prompter, so a modal window comes up that a ModalDriver
    // can act on. The file dialogs below are answered in place and never show a window.
    int InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons) override
    {
        return qt_.InfoBox(owner, title, text, buttons);
    }
    QString OpenFileName(QWidget*, TFileKind, const QString&, const QString&) override { return Picked(openAs); }
    QStringList OpenFileNames(QWidget*, TFileKind, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, TFileKind, const QString&, const QString&, const QString&) override
    {
        return Picked(saveAs);
    }
    std::optional<QColor> Colour(QWidget*, const QColor&) override { return std::nullopt; }

private:
    // Takes the name by reference and copies it only after the callback, so a callback that
    // changed openAs or saveAs would change the answer too.
    QString Picked(const QString& name) const
    {
        if (whilePicking)
            whilePicking();
        return name;
    }
    TQtPrompter qt_;
};

void Mouse(QWidget& w, QEvent::Type type, QPoint at)
{
    // Qt reports the buttons held after the event, so a release carries none while a press, a move
    // and a double click carry the left one. A move has no button that caused it, hence NoButton
    // in the call below.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    // Delivered synchronously: everything the event sets off, nested modal loops included, is over
    // when Mouse returns, and the widget may be deleted by then.
    QApplication::sendEvent(&w, &e);
}

// Waits without a condition: long enough for a delayed answer of the stand-in to come.
void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    // pause on purpose: nothing reports the end of an upload whose box has gone, so the check
    // that it never became a message waits out the stand-in's delayed answer
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ChatBoxGone : public chattest::LiveChatBoxWithStore {
protected:
    void SetUp() override
    {
        LiveChatBoxWithStore::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the rest of the setup relies on what the base prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreAnsweredSends();
        tagEnumChatPersonParam item;
        item.senduserid = QStringLiteral("p1");
        DbMsgListSave(item, 1);
    }
    void TearDown() override
    {
        // The prompter is a local of the test body and is already destroyed at this point, so the
        // global pointer to it has to be cleared before the base tears down the rest.
        SetPrompter(nullptr);
        LiveChatBoxWithStore::TearDown();
    }

    // Stores `bytes` at the file service under `resid`.
    static void Offer(const QString& resid, const QByteArray& bytes)
    {
        QBuffer source;
        source.setData(bytes);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        // A failed assertion leaves only this helper and the calling test runs on. A test that
        // offered nothing then fails later, while waiting for its downloads.
        ASSERT_EQ(CtrlUploadFilePiece(resid, QStringLiteral("0"), &source, nullptr), 200) << resid.toStdString();
    }
    // Without a resid, one request to the path is enough. With one, the query has to name it too,
    // which tells the picture's download from the voice clip's, as both use the same path.
    bool Requested(const QString& path, const QString& resid = {}) const
    {
        for (const QJsonValue& r : server_->standin.Admin(QStringLiteral("requests")).array())
            if (r[QStringLiteral("path")].toString() == path
                && (resid.isEmpty() || r[QStringLiteral("query")][QStringLiteral("resid")].toString() == resid))
                return true;
        return false;
    }
    // One value read with the sqlite3 shell, independently of the store's code.
    QString Sql(const QString& sql) const
    {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"), sql);
    }
    QStringList FilesIn(const char* folder) const
    {
        // Plain files only and sorted by name, so the result can be compared with a whole expected
        // list, and a leftover partial file makes that comparison fail.
        return QDir(g_DataFolder + QLatin1String(folder)).entryList(QDir::Files, QDir::Name);
    }
};

// A picture and a voice clip arriving, a file going up and a text waiting for its answer when
// the box goes: the downloads finish into their files and records once, the upload never
// becomes a message, and the text the service took is stored once.
TEST_F(ChatBoxGone, TransfersAndSendsRunningWhenTheBoxGoesFinishQuietly)
{
    TESV_NEED_TOOL(QStringLiteral("sqlite3"));
    // Each pixel depends on its position, so a piece that is lost, repeated or out of order shows
    // in the final comparison. For example, pixel (2, 1) gets red 2*31+17=79, green 2 and blue
    // 2^1=3.
    QImage noise(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 31 + y * 17) & 0xff, (x * y) & 0xff, (x ^ y) & 0xff));
    QByteArray picture;
    {
        QBuffer out(&picture);
        out.open(QIODevice::WriteOnly);
        // BMP keeps the pixels exactly, which the comparison with the downloaded file at the end
        // depends on.
        ASSERT_TRUE(noise.save(&out, "BMP"));
    }
    Offer(QStringLiteral("pic-1"), picture);
    // Six header bytes and 400*1024 filler bytes make 409606, the size the attachment record
    // states further down.
    Offer(QStringLiteral("voc-1"), QByteArray("#!AMR\n") + QByteArray(400 * 1024, '\x3c'));
    // Both arrive in small pieces, so the box goes while they move.
    server_->standin.Admin(
        QStringLiteral("setdata"),
        QJsonDocument(QJsonObject{{"key", "transfer.slow"}, {"value", QJsonArray{"pic-1", "voc-1"}}}));
    // The upload's answer is held back for a second, so the box can be deleted after the request
    // has gone out and before its result is known.
    server_->standin.Admin(QStringLiteral("script"),
                           QJsonDocument(QJsonObject{{"path", "uploadfile"}, {"delay", 1.0}}));
    QTemporaryDir dir;
    const QString sent = dir.filePath(QStringLiteral("报价.txt"));
    ASSERT_TRUE(testsupport::WriteFile(sent, QByteArray(64 * 1024, 'q')));

    tagEnumChatParam row;
    row.id = 1;
    row.chatid = QStringLiteral("c-in");
    row.chatdate = QDateTime::currentMSecsSinceEpoch() - 60'000;
    row.chattype = 1;
    // 1 marks a received message; the user's own rows carry 0.
    row.chatobj = 1;
    tagChatAttachment pic;
    pic.filename = QStringLiteral("照片.bmp");
    pic.resid = QStringLiteral("pic-1");
    pic.size = picture.size();
    tagChatAttachment clip;
    clip.filename = QStringLiteral("voc-1.amr");
    clip.resid = QStringLiteral("voc-1");
    clip.size = 400 * 1024 + 6;
    clip.flag = 8;
    row.attachfiles = {pic, clip};
    row.attachcount = 2;
    // The row is stored before the box shows it, because the finished downloads are recognised
    // later by the fsStatus of its two attachment records. It is also one of the two messages
    // counted at the end.
    ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), row, 1), 1);

    auto box = std::make_unique<TfmMsgBox>();
    // Nothing in the test asks for the downloads: showing a row whose attachments have no local
    // file yet is what starts them.
    box->LoadConversation({row}, QStringLiteral("张三"), QStringLiteral("p1"));
    // Typed but never sent. The single chat event expected at the end also proves that this text
    // did not go out with the file or with the closing box.
    box->InputEdit()->setPlainText(QStringLiteral("请看附件"));
    box->SendFile(sent);
    // Has to come before the send, so that the text is still waiting for its answer when the box
    // is deleted.
    Delay(1.0);
    box->SendChatMessage(QStringLiteral("还在吗"), std::nullopt);
    // All four operations must have reached the service before the box goes. If it were deleted
    // earlier, one of them might not have started, and the checks below would say nothing about
    // it.
    ASSERT_TRUE(Pump([&] {
        return Requested(QStringLiteral("download.qo"), QStringLiteral("pic-1"))
            && Requested(QStringLiteral("download.qo"), QStringLiteral("voc-1"))
            && Requested(QStringLiteral("uploadfile")) && server_->CountEvents("chat") == 1;
    }));
    EXPECT_TRUE(FilesIn("chatimg").filter(QStringLiteral("pic-1.bmp")).isEmpty()) << "still on its way";
    box.reset();

    ASSERT_TRUE(Pump([&] {
        return Sql(QStringLiteral("select count(*) from tbmsgattach where fsStatus=1")) == QStringLiteral("2")
            && Sql(QStringLiteral("select count(*) from tbmessagedetail where fsRemark='还在吗'"))
            == QStringLiteral("1");
    })) << "the downloads end and the text's answer is stored although the box went: "
        << Sql(QStringLiteral("select fsResid, fsStatus from tbmsgattach")).toStdString() << " / "
        << Sql(QStringLiteral("select fsRemark from tbmessagedetail")).toStdString();
    Settle(1500);  // the upload's announcement is answered after a second

    EXPECT_EQ(server_->CountEvents("chat"), 1) << "the file never went out as a message";
    EXPECT_EQ(Sql(QStringLiteral("select count(*) from tbmessagedetail where fsRemark='还在吗'")), QStringLiteral("1"));
    // The received row and the sent text. A file message made by the late upload would be a third.
    EXPECT_EQ(Sql(QStringLiteral("select count(*) from tbmessagedetail")), QStringLiteral("2"));
    // One arg() call fills both %1 marks, as QString replaces every occurrence of the
    // lowest-numbered marker.
    EXPECT_EQ(Sql(QStringLiteral("select fsResid || ' ' || fsPathfile from tbmsgattach where fsChatid='c-in' "
                                 "order by fsResid")),
              QStringLiteral("pic-1 %1chatimg/pic-1.bmp\nvoc-1 %1chatvoice/voc-1.amr").arg(g_DataFolder));
    EXPECT_EQ(FilesIn("chatimg"), (QStringList{QStringLiteral("pic-1.bmp"), QStringLiteral("pic-1_1.gif")}))
        << "each kept once, no piece left behind";
    // The loaded image may come back in another pixel format, and QImage equality is meant for
    // like formats, so it is converted to that of the source first.
    EXPECT_EQ(QImage(g_DataFolder + QStringLiteral("chatimg/pic-1.bmp")).convertToFormat(QImage::Format_RGB32), noise);
    EXPECT_EQ(FilesIn("chatvoice"), QStringList{QStringLiteral("voc-1.amr")});
    // The answer took the text off the pending list even though no window was there to receive it.
    EXPECT_EQ(PendingTcpMsgCount(), 0);
}

// A box closed while one of its questions is up: nothing the question led to happens, the
// main window a screenshot hid comes back, and a capture kept for the gone box is not left.
TEST_F(ChatBoxGone, ABoxClosedWhileItAsksDoesNothingMoreAndGivesTheMainWindowBack)
{
    QuestionsUp questions;
    SetPrompter(&questions);
    TThreadWavToAmr::SetConverterProgram(testsupport::BinaryPath(QStringLiteral(WAV2AMR_PATH)));
    // The converter path is static and would outlast this test. The guard resets it on an early
    // return from a failed assertion as well.
    const auto converterBack = qScopeGuard([] { TThreadWavToAmr::SetConverterProgram({}); });
    FakeMainWindow main;
    main.resize(300, 200);
    main.show();
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("照片.bmp"));
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(bmp, "BMP"));
    const QString existing = dir.filePath(QStringLiteral("表.xls"));
    ASSERT_TRUE(testsupport::WriteFile(existing, "old"));
    // A target that exists brings up the overwrite question. Its content "old" is compared at the
    // end, so a download that went ahead regardless would be noticed.
    questions.saveAs = existing;

    // Shared by all cases, so the counts checked after the loop are totals: two cases record,
    // which gives two inputs opened and two stopped.
    voicetest::FakeVoiceDevices devices;
    TfmMsgBox* box = nullptr;
    int cardMaking = 0;
    bool mainHiddenWhileCapturing = false;
    // Deletes the box while its own member function is usually still on the stack, waiting in a
    // nested modal loop or a picker. The null pointer is what the loop below waits for, and it
    // turns a second call into a harmless delete of null.
    const auto closeBox = [&] {
        delete box;
        box = nullptr;
    };
    // Gives the question no answer at all; the box is deleted and that is everything that happens
    // to the dialog.
    const auto toBox = [&](QWidget&) { closeBox(); };
    // `answers` registers what to do with the coming dialogs and `act` sets them off. The order
    // matters because `act` may block in a modal loop until a handler has run.
    struct Case {
        const char* name;
        std::function<void(testsupport::ModalDriver&)> answers;
        std::function<void()> act;
    };
    // A file offered in a message, and the user asks to download it.
    const auto downloadFileRow = [&] {
        tagEnumChatParam m;
        m.id = 1;
        m.chatid = QStringLiteral("c-file");
        m.chatdate = QDateTime::currentMSecsSinceEpoch();
        m.chatobj = 1;
        tagChatAttachment offered;
        offered.filename = QStringLiteral("表.xls");
        offered.resid = QStringLiteral("res-xls");
        offered.size = 3;
        m.attachfiles = {offered};
        m.attachcount = 1;
        box->ShowMessages({m});
        QCoreApplication::processEvents();
        // A failure here leaves only the lambda. The box then stays, and the loop's wait for it to
        // go reports the case.
        ASSERT_EQ(box->FileRows()->Count(), 1);
        // The box can be gone when this call returns, so nothing after it may use the box.
        box->FileRowDownloadClick(box->FileRows()->EntryAt(0).rowId);
    };
    // A received voice clip with its file and WAV.
    const auto showClip = [&] {
        const QString amr = dir.filePath(QStringLiteral("v-gone.amr"));
        ASSERT_TRUE(testsupport::WriteFile(amr, "#!AMR\n"));
        TVoiceWavWriter wav;
        ASSERT_TRUE(wav.Create(dir.filePath(QStringLiteral("v-gone.wav"))));
        ASSERT_TRUE(wav.Append(QByteArray(1600, '\0').constData(), 1600));
        wav.Close();
        tagEnumChatParam m;
        m.id = 1;
        m.chatid = QStringLiteral("v-gone");
        m.chatdate = QDateTime::currentMSecsSinceEpoch();
        m.chatobj = 1;
        tagChatAttachment clip;
        clip.filename = QStringLiteral("v-gone.amr");
        clip.size = 3206;
        // Status 1 with a path marks the clip as already saved, so it is shown ready to play or
        // save.
        clip.status = 1;
        clip.pathfile = amr;
        m.attachfiles = {clip};
        m.attachcount = 1;
        box->ShowMessages({m});
        QCoreApplication::processEvents();
    };
    const Case cases[] = {
        {"the compress question",
         [&](testsupport::ModalDriver& d) {
             d.AnswerWith<TfrmWarnPicCompress>([&](TfrmWarnPicCompress&) { closeBox(); });
         },
         [&] { box->SendPicture(bmp); }},
        {"the minimise question", [&](testsupport::ModalDriver& d) { d.AnswerWith<TfrmDefInfoBox>(toBox); },
         [&] { box->TakeScreenshot(); }},
        {"the screenshot window",
         [&](testsupport::ModalDriver& d) {
             // Lets the minimise question through, so the screenshot window follows. The handler
             // for that window is registered second, in the order the two come up.
             d.AnswerWith<TfrmDefInfoBox>([](TfrmDefInfoBox& q) { q.done(1); });
             d.AnswerWith<TfmScreenShot>([&](TfmScreenShot& w) {
                 mainHiddenWhileCapturing = !main.isVisible();
                 // The drag selects the region from (20, 20) to (80, 60). The double click further
                 // down lands on (50, 40), its centre, and so inside the selection.
                 Mouse(w, QEvent::MouseButtonPress, {20, 20});
                 Mouse(w, QEvent::MouseMove, {80, 60});
                 Mouse(w, QEvent::MouseButtonRelease, {80, 60});
                 // The screenshot window has to survive its box: the events below still go to it.
                 closeBox();
                 // The user keeps the region after the box went.
                 Mouse(w, QEvent::MouseButtonPress, {50, 40});
                 // Press, release, double click, release is the sequence Qt delivers for a real
                 // double click.
                 Mouse(w, QEvent::MouseButtonRelease, {50, 40});
                 Mouse(w, QEvent::MouseButtonDblClick, {50, 40});
                 Mouse(w, QEvent::MouseButtonRelease, {50, 40});
             });
         },
         [&] { box->TakeScreenshot(); }},
        {"the overwrite question", [&](testsupport::ModalDriver& d) { d.AnswerWith<TfrmDefInfoBox>(toBox); },
         [&] { downloadFileRow(); }},
        {"the voice recorder while it records",
         [&](testsupport::ModalDriver& d) {
             d.AnswerWith<TfrmVoiceProgress>([&](TfrmVoiceProgress& recorder) {
                 recorder.RecordClick();
                 devices.Feed(std::vector<qint16>(4000, 1200));
                 closeBox();
             });
         },
         [&] { box->RecordVoice(); }},
        {"the missing clip's notice", [&](testsupport::ModalDriver& d) { d.AnswerWith<TfrmDefInfoBox>(toBox); },
         [&] {
             // A clip whose file went: its click reports that in a modal box, on the receive
             // pane's own mouse event.
             showClip();
             QWidget* pane = box->HistoryView()->viewport();
             const QPoint at = chattest::ObjectCentre(*box->HistoryView(), 1);
             ASSERT_FALSE(at.isNull()) << "the clip is shown";
             // The file goes only after the clip is shown, so the box still takes it for playable
             // and finds out at the click.
             ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("v-gone.amr"))));
             Mouse(*pane, QEvent::MouseButtonPress, at);
             // The release completes the click, and the notice comes up inside this call. The pane
             // is deleted with its box before the call returns and can't be used afterwards.
             Mouse(*pane, QEvent::MouseButtonRelease, at);
         }},
        {"the file row's save dialog", [](testsupport::ModalDriver&) {},
         [&] {
             // A name that does not exist yet, so no overwrite question comes in between, and a
             // file found there at the end could only come from this download.
             questions.saveAs = dir.filePath(QStringLiteral("新表.xls"));
             questions.whilePicking = closeBox;
             downloadFileRow();
         }},
        {"the send-file dialog", [](testsupport::ModalDriver&) {},
         [&] {
             // A real, readable picture: the send could succeed, so the absence of an upload
             // request at the end is down to the box having gone.
             questions.openAs = bmp;
             questions.whilePicking = closeBox;
             box->ChooseFileToSend();
         }},
        {"the picture dialog", [](testsupport::ModalDriver&) {},
         [&] {
             questions.openAs = bmp;
             questions.whilePicking = closeBox;
             box->ChoosePictureToSend();
         }},
        {"the save-as dialog of a clip", [](testsupport::ModalDriver&) {},
         [&] {
             showClip();
             // value(0) gives a null record when nothing is listed, where first() on an empty list
             // would be invalid.
             const RedtPicRecord clip = ListRichObjects(box->HistoryView()).value(0);
             ASSERT_TRUE(clip);
             questions.saveAs = dir.filePath(QStringLiteral("录音.amr"));
             questions.whilePicking = closeBox;
             box->SaveObjectAs(clip);
         }},
        {"the voice recorder while it converts",
         [&](testsupport::ModalDriver& d) {
             d.AnswerWith<TfrmVoiceProgress>([&](TfrmVoiceProgress& recorder) {
                 recorder.RecordClick();
                 const std::vector<qint16> tone = wavtest::Tone(16000);
                 // Feeds blocks of 8000 samples with a countdown tick after each. The tone's
                 // length has to be a multiple of 8000, or the last block would reach past its
                 // end.
                 for (size_t at = 0; at < tone.size(); at += 8000) {
                     devices.Feed({tone.begin() + at, tone.begin() + at + 8000});
                     recorder.CountdownTick();
                 }
                 // Delivers what the feeding has posted, so the samples arrive before the next
                 // RecordClick ends the recording.
                 QCoreApplication::sendPostedEvents();
                 recorder.RecordClick();
                 recorder.SendClick();
                 closeBox();
             });
         },
         [&] { box->RecordVoice(); }},
        {"the card making question", [&](testsupport::ModalDriver& d) { d.AnswerWith<TfrmDefInfoBox>(toBox); },
         [&] {
             // The service refuses the next message with -701, which makes the box ask about
             // making a card. The message itself has reached the service and is the one chat event
             // counted at the end.
             server_->Control({{"op", "results"}, {"codes", QJsonArray{-701}}});
             box->SetChatKind(10);
             box->SendChatMessage(QStringLiteral("报价"), std::nullopt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.openAs.clear();
        questions.saveAs = existing;
        // A closeBox left over from the case before would delete this case's box at the first file
        // dialog.
        questions.whilePicking = nullptr;
        box = new TfmMsgBox;
        box->LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
        box->OpenCardMaking = [&] { ++cardMaking; };
        box->show();
        testsupport::ModalDriver driver;
        // The handlers have to be in place first, as most of the actions don't return until their
        // dialog has been dealt with.
        c.answers(driver);
        c.act();
        // Pumped rather than checked at once, because a question can come after `act` has
        // returned: the card question waits for the service's refusal.
        ASSERT_TRUE(Pump([&] { return box == nullptr; })) << "the question came and the box went";
        // Nothing pending means each registered dialog did appear; nothing unexpected means no
        // further one followed after the box had gone.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join(',').toStdString();
        EXPECT_TRUE(main.isVisible());
    }
    ASSERT_TRUE(Pump([&] { return devices.inputsStopped == 2; })) << "each recording ended with its window";
    // Work queued for the gone boxes gets its chance to run first. Without this, the checks below
    // that something is absent could pass merely by being early.
    ASSERT_TRUE(testsupport::DrainQueued());
    EXPECT_TRUE(mainHiddenWhileCapturing);
    EXPECT_EQ(devices.inputsOpened, 2);
    EXPECT_EQ(devices.inputsStopped, 2) << "each recording ended with its window";
    EXPECT_TRUE(FilesIn("chatvoice").isEmpty())
        << "no recording or clip is kept for a gone box: " << FilesIn("chatvoice").join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("新表.xls"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("录音.amr"))));
    EXPECT_EQ(cardMaking, 0);
    EXPECT_FALSE(Requested(QStringLiteral("uploadfile")));
    EXPECT_FALSE(Requested(QStringLiteral("download.qo"), QStringLiteral("res-xls")));
    EXPECT_EQ(testsupport::ReadFile(existing), QByteArray("old"));
    EXPECT_EQ(server_->CountEvents("chat"), 1) << "only the text refused for want of a card";
    EXPECT_EQ(FilesIn("chatimg"), QStringList{}) << "the capture of the gone box is not kept";
}

}  // namespace
