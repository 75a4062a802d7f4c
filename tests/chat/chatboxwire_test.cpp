// Chat boxes sending through the message connection to the stand-in's message server, which
// plays the other side.
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "chat/emoji/emojidict.h"
#include "chat/pictures/fmscreenshot.h"
#include "chat/pictures/frmwarnpiccompress.h"
#include "chat/richtext/chatrichtext.h"
#include "core/data/tdm.h"
#include "core/text/restext.h"
#include "message/conn/pendingtcpmsgs.h"
#include "shell/areas/windowids.h"
#include "shell/base/winmsgwidget.h"
#include "tests/chat/chattestview.h"
#include "tests/chat/livechatbox.h"
#include "tests/common/modaldriver.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"
#include "work/facades/transfer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace {

using conntest::Pump;

// Drives live chat boxes against a scripted message server and checks both ends: the chat event
// the server recorded and what the box shows in its history. Each test loads a conversation, sends
// through the box, then pumps events until the server's count or the status icon changes, because
// delivery and answers arrive asynchronously. Server behaviour and the answers to modal questions
// are queued before the call that meets them. The message content is read back by Python's parser,
// so the box's own JSON code does not judge itself.
class ChatBoxWire : public chattest::LiveChatBox {
protected:
    // Keeps just the last path segment of each image name, so "a/b/icon_x.gif" becomes
    // "icon_x.gif". An embedded object without an image name adds an empty string.
    static QStringList Icons(TChatBox& box)
    {
        QStringList names;
        QTextEdit* view = box.HistoryView();
        for (int at : chattest::ObjectPositions(view->document()))
            names.append(chattest::FormatAt(view->document(), at).toImageFormat().name().section(QLatin1Char('/'), -1));
        return names;
    }
    // Compares the whole list, so {kSucc} holds only while there is exactly one status icon and it
    // shows success; a duplicate message or a leftover error icon makes it false.
    static bool IconsAre(TChatBox& box, const QStringList& names) { return StatusIcons(box) == names; }

    // The status icons only (the message texts' emoji are pictures too).
    static QStringList StatusIcons(TChatBox& box)
    {
        QStringList icons;
        for (const QString& name : Icons(box))
            if (name.startsWith(QStringLiteral("icon_")))
                icons.append(name);
        return icons;
    }

    // The content JSON as Python's json module reads it, keys sorted.
    static QJsonObject PythonReads(const QString& json)
    {
        // json.loads raises on malformed input, which gives a non-zero exit code. The check is an
        // EXPECT because ASSERT macros cannot be used in a function that returns a value; after a
        // failure the object comes back empty and the callers' field checks fail too. json.dumps
        // escapes non-ASCII text by default, so the output does not depend on a console encoding.
        const auto r = testsupport::Run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json,sys; print(json.dumps(json.loads(sys.stdin.read()), sort_keys=True))")},
            json.toUtf8());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object();
    }

    // Answers information questions from infoAnswers and records each one in asked, where the
    // tests read its text, title and buttons.
    testsupport::ScriptedPrompter prompter_;
};

// Bare file names, as Icons() leaves them after cutting the path.
const QString kSucc = QStringLiteral("icon_msgbox_state_succ.gif");
const QString kErr = QStringLiteral("icon_msgbox_state_err.gif");

TEST_F(ChatBoxWire, TextWithEmojiGoesOutOnceAndItsAnswerShowsSuccess)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    ASSERT_FALSE(EmojiLookup().isEmpty());
    const QString emoji = EmojiLookup().first();
    QString characters;
    // An emoji's key is its code points in hex joined by underscores: "1f468_200d_1f469" would
    // yield three code points. fromUcs4 turns those above 0xFFFF into surrogate pairs, and the
    // one-element string supplies the terminating zero it reads up to.
    for (const QString& code : emoji.split(QLatin1Char('_')))
        characters += QString::fromUcs4(std::u32string(1, char32_t(code.toUInt(nullptr, 16))).c_str());
    // The tab ends this text but not the message, since the emoji follows it. Trimming must
    // therefore remove the two leading blanks and keep the tab, while the quotes test the JSON
    // escaping.
    box.InputEdit()->setPlainText(QStringLiteral("  你好 \"引号\"\t"));
    // setPlainText leaves the cursor at the start, so it is moved to the end first; otherwise the
    // emoji would land before the leading blanks.
    QTextCursor end(box.InputEdit()->document());
    end.movePosition(QTextCursor::End);
    box.InputEdit()->setTextCursor(end);
    ASSERT_TRUE(InsertEmoji(box.InputEdit(), emoji, true));
    // Puts white space after the emoji picture, so the trimming at the end has something to
    // remove.
    box.InputEdit()->textCursor().insertText(QStringLiteral("\n"));
    QTest::keyClick(box.InputEdit(), Qt::Key_Return);
    // Waiting for the success icon first means the server has received and answered the message
    // before its events are examined.
    ASSERT_TRUE(Pump([&] { return IconsAre(box, {kSucc}); })) << StatusIcons(box).join(',').toStdString();

    const QJsonObject chat = server_->WaitEvent("chat");
    EXPECT_EQ(chat["command"].toInt(), 31001);
    // The receiver list is JSON text inside a string field, and the newline at its end is part of
    // the expected value.
    EXPECT_EQ(chat["recvers"].toString(), QStringLiteral("[\"p1\"]\n"));
    const QJsonObject content = PythonReads(chat["content"].toString());
    EXPECT_EQ(content["content"].toString(), QStringLiteral("你好 \"引号\"\t") + characters)
        << "trimmed at both ends, the emoji as its characters";
    EXPECT_EQ(content["contenttype"].toInt(), 0);
    // Counted after the success icon, so a second copy sent along with the first would show here
    // as 2.
    EXPECT_EQ(server_->CountEvents("chat"), 1);
    EXPECT_EQ(box.WaitingSends(), 0);
}

TEST_F(ChatBoxWire, RefusedMessagesKeepTheirFailureAndNoCardAsksForCardMaking)
{
    // Makes the server refuse with -701. It is set before sending, since the answer follows as
    // soon as the message arrives.
    server_->Control({{"op", "results"}, {"codes", QJsonArray{-701}}});
    TfmMsgBox box;
    // Kind and company are set before the conversation is loaded. They show on the wire as command
    // 31004 with a company field, where the plain person chats in the other tests send 31001.
    box.SetChatKind(10);
    box.SetCompanyId(QStringLiteral("co-7"));
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    int cardMaking = 0;
    box.OpenCardMaking = [&] { ++cardMaking; };
    // Queued ahead because the question comes up while Pump runs, when the test itself cannot step
    // in. With this answer the box calls OpenCardMaking, which the counter records.
    prompter_.infoAnswers = {1};
    box.SendChatMessage(QStringLiteral("报价"), std::nullopt);
    ASSERT_TRUE(Pump([&] { return IconsAre(box, {kErr}); }));
    EXPECT_EQ(cardMaking, 1);
    ASSERT_FALSE(prompter_.asked.empty());
    EXPECT_EQ(prompter_.asked.back().text, LoadResText(758));
    const QJsonObject chat = server_->WaitEvent("chat");
    EXPECT_EQ(chat["command"].toInt(), 31004);
    EXPECT_EQ(chat["company"].toString(), QStringLiteral("co-7"));
}

TEST_F(ChatBoxWire, AMessageLostWithTheConnectionIsSentAgainFromItsIcon)
{
    // The server records one message without answering it, so the send is still waiting when the
    // connection is dropped.
    server_->Control({{"op", "silent"}, {"count", 1}});
    TfmMsgGroupBox box;
    box.SetGroupKind(2);
    box.LoadConversation({}, QStringLiteral("项目组"), QStringLiteral("g-1"));
    box.SendChatMessage(QStringLiteral("在吗"), std::nullopt);
    // The drop must come after the server has recorded the message; dropped earlier, the first
    // send might never be counted and the total of 2 below would not be reached.
    ASSERT_TRUE(Pump([&] { return server_->CountEvents("chat") == 1; }));
    server_->Control({{"op", "drop"}, {"user", kUser}});
    ASSERT_TRUE(Pump([&] { return IconsAre(box, {kErr}); }));
    RedtPicRecord failed;
    // Ends on the last object listed. The history holds a single message without pictures, so that
    // is its status icon, whose Message leads back to the failed send.
    for (const RedtPicRecord& object : ListRichObjects(box.HistoryView()))
        failed = object;
    ASSERT_TRUE(failed && failed->Message);
    EXPECT_EQ(failed->Message->status, kTcpMsgConnectionLost);

    ASSERT_TRUE(Pump([&] { return server_->CountEvents("login2", {{"ok", true}}) >= 1; }));
    box.SendAgain(failed);
    // The list goes from one error icon to one success icon: sending again reuses the existing
    // message's icon instead of adding a second message to the history.
    ASSERT_TRUE(Pump([&] { return IconsAre(box, {kSucc}); })) << StatusIcons(box).join(',').toStdString();
    ASSERT_TRUE(Pump([&] { return server_->CountEvents("chat") == 2; }));
    const QJsonObject resent = server_->WaitEvent("chat", {{"group", "g-1"}});
    EXPECT_EQ(resent["command"].toInt(), 31002);
    // A group message names its target in the group field and leaves the receiver list an empty
    // array, unlike a person chat, whose receiver stands in the list.
    EXPECT_EQ(resent["recvers"].toString(), QStringLiteral("[]\n"));
    EXPECT_EQ(box.WaitingSends(), 0);
}

// A file sent from a box goes up whole to the file service (the bytes the service stored hash to
// what coreutils' md5sum says of the file), then out as one message carrying the typed text and
// the service's resource id.
TEST_F(ChatBoxWire, AFileGoesUpWholeAndOutAsOneMessageWithTheTypedText)
{
    TESV_NEED_TOOL(QStringLiteral("md5sum"));
    QTemporaryDir dir;
    // The blank and the non-ASCII characters must survive unchanged into the file name of the
    // message.
    const QString path = dir.filePath(QStringLiteral("报价 单.bin"));
    // Left uninitialised because the loop writes every byte. The multiple of 131 alone would
    // repeat every 256 bytes; adding i / 977 shifts the sequence by one after each 977 bytes, so
    // byte 977 is 244 instead of 243. Blocks stored in the wrong order would therefore tend to
    // change the hash.
    QByteArray bytes(300 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + i / 977) & 0xff);
    ASSERT_TRUE(testsupport::WriteFile(path, bytes));
    const auto md5sum = testsupport::Run(QStringLiteral("md5sum"), {path});
    ASSERT_EQ(md5sum.exitCode, 0);
    // md5sum prints 32 lower-case hex digits before the file name.
    const QString md5 = QString::fromLatin1(md5sum.out.left(32));

    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.InputEdit()->setPlainText(QStringLiteral("请查收"));
    box.SendFile(path);
    // The message carries the upload's resource id and so follows the upload; once it has arrived,
    // the upload is in the request list.
    ASSERT_TRUE(Pump([&] { return server_->CountEvents("chat") == 1; }));

    QJsonArray uploads;
    for (const QJsonValue& r : server_->standin.Admin(QStringLiteral("requests")).array())
        if (r[QStringLiteral("path")].toString() == QStringLiteral("uploadfile.qo"))
            uploads.append(r);
    // An ASSERT, because the checks below index the first entry.
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0][QStringLiteral("length")].toInteger(), bytes.size());
    EXPECT_EQ(uploads[0][QStringLiteral("md5")].toString(), md5);

    const QJsonObject chat = server_->WaitEvent("chat");
    EXPECT_EQ(chat["command"].toInt(), 31001);
    const QJsonObject content = PythonReads(chat["content"].toString());
    EXPECT_EQ(content["content"].toString(), QStringLiteral("请查收"));
    const QJsonArray files = content["attachfiles"].toArray();
    ASSERT_EQ(files.size(), 1);
    const QJsonObject file = files[0].toObject();
    EXPECT_EQ(file["filename"].toString(), QStringLiteral("报价 单.bin"));
    EXPECT_EQ(file["size"].toInteger(), bytes.size());
    // The message carries the hash in upper case, while md5sum and the service's record have it in
    // lower case.
    EXPECT_EQ(file["checkstr"].toString(), md5.toUpper());
    EXPECT_EQ(file["resid"].toString(), uploads[0][QStringLiteral("query")][QStringLiteral("resid")].toString());
    // Needed beside the comparison above: if both ids were missing, both would read as empty
    // strings and compare equal.
    EXPECT_FALSE(file["resid"].toString().isEmpty());
    EXPECT_TRUE(box.InputEdit()->toPlainText().isEmpty());
}

// A chosen picture goes through the compress question: nothing is sent when the user declines
// (the typed text stays), the file as it is when asked to send it as a file, and a smaller JPEG
// when asked to compress.
TEST_F(ChatBoxWire, APictureIsSentAsTheUserAnswersTheCompressQuestion)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("照片.bmp"));
    QImage image(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 5) & 0xff, ((x ^ y) * 3) & 0xff));
    ASSERT_TRUE(image.save(bmp, "BMP"));
    const qint64 bmpSize = QFileInfo(bmp).size();
    // Asks the service anew on each call and gets the uploads since the test began, so the second
    // picture's upload is at index 1.
    const auto uploads = [&] {
        QJsonArray found;
        for (const QJsonValue& r : server_->standin.Admin(QStringLiteral("requests")).array())
            if (r[QStringLiteral("path")].toString() == QStringLiteral("uploadfile.qo"))
                found.append(r);
        return found;
    };
    const auto sentFile = [&] {
        const QJsonObject content = PythonReads(server_->WaitEvent("chat")["content"].toString());
        return content["attachfiles"].toArray().first().toObject();
    };

    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    testsupport::ModalDriver driver;
    // Must be called before SendPicture, which meets the modal question before it returns. The
    // result is captured by value because the handler runs after this lambda has ended.
    const auto answer = [&](int result) {
        driver.AnswerWith<TfrmWarnPicCompress>([result](TfrmWarnPicCompress& d) { d.done(result); });
    };

    box.InputEdit()->setPlainText(QStringLiteral("看图"));
    answer(TfrmWarnPicCompress::kSendNothing);
    box.SendPicture(bmp);
    // Shows that the question really came up; without this, the checks that nothing was sent could
    // pass for the wrong reason.
    EXPECT_EQ(driver.Answered(), 1);
    EXPECT_EQ(box.InputEdit()->toPlainText(), QStringLiteral("看图")) << "the typed text stays";
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(server_->CountEvents("chat"), 0);

    answer(TfrmWarnPicCompress::kSendAsFile);
    box.SendPicture(bmp);
    ASSERT_TRUE(Pump([&] { return server_->CountEvents("chat") == 1; }));
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads()[0][QStringLiteral("length")].toInteger(), bmpSize);
    const QJsonObject asFile = sentFile();
    EXPECT_EQ(asFile["size"].toInteger(), bmpSize);
    EXPECT_EQ(asFile["filename"].toString(), QStringLiteral("照片.bmp"));

    answer(TfrmWarnPicCompress::kCompress);
    box.SendPicture(bmp);
    ASSERT_TRUE(Pump([&] { return server_->CountEvents("chat") == 2; }));
    ASSERT_EQ(uploads().size(), 2);
    const qint64 compressed = uploads()[1][QStringLiteral("length")].toInteger();
    EXPECT_GT(compressed, 0);
    EXPECT_LT(compressed, bmpSize / 4) << "a JPEG of the picture went up, not the bitmap";
    server_->WaitEvent("chat");
    // Every queued answer was used and no other dialog appeared.
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

// Stands in for the main window a screenshot hides.
class ChatBoxWireFakeMainWindow : public TWinMsgWidget<QWidget> {
public:
    // Registers this window's id as the main window for as long as the object lives; the
    // destructor resets it to 0 so that no later code looks up a window that is gone.
    ChatBoxWireFakeMainWindow() { SetMainWindowId(Id()); }
    ~ChatBoxWireFakeMainWindow() override { SetMainWindowId(0); }
};

void ChatBoxWireMouse(QWidget& w, QEvent::Type type, QPoint at)
{
    // Qt reports the buttons held after the event, so a release has none, and a move has no
    // causing button though the left one is still held during the drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// The mean difference of two pictures' channels, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b)
{
    // Pictures that cannot be compared count as completely different, so a failed decode misses
    // the limit instead of causing a division by zero.
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Three channels per pixel: if each channel is off by 2, every pixel adds 6 and the mean is 2.
    return sum / (3.0 * a.width() * a.height());
}

// The screenshot button: the main window is hidden only when the user says yes to minimising
// and is back afterwards; the region kept in the capture window goes up as a JPEG named
// "<key>_3.jpg" and out as a picture message, and the capture's bitmap is not left behind.
TEST_F(ChatBoxWire, AScreenshotGoesOutAsAPictureWithTheMainWindowAwayOnlyWhenAsked)
{
    ChatBoxWireFakeMainWindow main;
    main.resize(300, 200);
    main.show();
    // Colour encodes position: pixel (40, 30) is (20, 15, 128). The gradient is smooth, so JPEG
    // loss stays small, while a region taken 40 pixels too far right would differ by 20 in red, a
    // mean of about 6.7 and over the limit of 4.
    QImage screen(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            screen.setPixel(x, y, qRgb(x / 2, y / 2, 128));
    const QRect region(40, 30, 120, 80);
    const QString chatimg = g_DataFolder + QStringLiteral("chatimg/");

    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    const struct {
        int answer;
        bool hidden;
    } cases[] = {{1, true}, {2, false}};
    // Both turns use the same box, so the second adds to the first one's history and server
    // events; that is why the count is taken before each capture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        prompter_.asked.clear();
        prompter_.infoAnswers = {c.answer};
        bool mainShownWhileCapturing = true;
        testsupport::ModalDriver driver;
        driver.AnswerWith<TfmScreenShot>([&](TfmScreenShot& w) {
            mainShownWhileCapturing = main.isVisible();
            // Replaces the captured screen with the known picture before any region is dragged.
            w.SetFrozenImage(screen);
            ChatBoxWireMouse(w, QEvent::MouseButtonPress, region.topLeft());
            ChatBoxWireMouse(w, QEvent::MouseMove, region.center());
            // The drag ends at (160, 110), the corner plus the full size. QRect's bottomRight()
            // would be (159, 109), one pixel short each way.
            ChatBoxWireMouse(w, QEvent::MouseMove, region.topLeft() + QPoint(region.width(), region.height()));
            ChatBoxWireMouse(w, QEvent::MouseButtonRelease, region.topLeft() + QPoint(region.width(), region.height()));
            // A double click in the order Qt delivers it, at a point outside the region. It comes
            // last and ends the capture, as the handler never calls done() itself.
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                   QEvent::MouseButtonRelease})
                ChatBoxWireMouse(w, t, {300, 250});
        });
        const int before = server_->CountEvents("chat");
        box.TakeScreenshot();
        EXPECT_EQ(driver.Answered(), 1);
        ASSERT_EQ(prompter_.asked.size(), 1u);
        EXPECT_EQ(prompter_.asked[0].title, LoadResText(745));
        EXPECT_EQ(prompter_.asked[0].text, LoadResText(746));
        EXPECT_EQ(prompter_.asked[0].buttons, 2);
        EXPECT_EQ(mainShownWhileCapturing, !c.hidden);
        EXPECT_TRUE(main.isVisible()) << "back after the capture";
        ASSERT_TRUE(Pump([&] { return server_->CountEvents("chat") == before + 1; }));

        QJsonObject chat;
        // Runs through all events so far and keeps the last chat event, which is this turn's
        // message.
        for (const QJsonValue& e : server_->Control({{"op", "events"}})["events"].toArray())
            if (e[QStringLiteral("type")].toString() == QStringLiteral("chat"))
                chat = e.toObject();
        const QJsonObject file = PythonReads(chat["content"].toString())["attachfiles"].toArray().first().toObject();
        const QString name = file["filename"].toString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}_3\\.jpg$")).match(name).hasMatch())
            << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(chatimg + name)) << "the JPEG stays in chatimg";
        QByteArray uploaded;
        QBuffer into(&uploaded);
        into.open(QIODevice::WriteOnly);
        // Fetches the picture back from the file service by the message's resource id, so the
        // checks below see what was stored and not the local copy in chatimg.
        ASSERT_EQ(CtrlDownloadResToStream(file["resid"].toString(), QStringLiteral("0"), &into), 200);
        EXPECT_TRUE(uploaded.startsWith("\xff\xd8\xff")) << "a JPEG went up";
        const QImage sent = QImage::fromData(uploaded).convertToFormat(QImage::Format_RGB32);
        EXPECT_LT(MeanDifference(sent, screen.copy(region)), 4.0) << "the kept region";
        EXPECT_TRUE(QDir(chatimg).entryList({QStringLiteral("*.bmp")}, QDir::Files).isEmpty())
            << "the capture's bitmap went";
    }
    // Shown as pictures, not as file lines.
    QStringList pictures;
    for (const QString& name : Icons(box))
        if (!name.startsWith(QStringLiteral("icon_")))
            pictures.append(name);
    EXPECT_EQ(pictures.size(), 2) << Icons(box).join(',').toStdString();
    // The text is a template with a % placeholder, so only the fixed part before the first % can
    // be searched for.
    EXPECT_FALSE(box.HistoryView()->toPlainText().contains(LoadResText(552).section(QLatin1Char('%'), 0, 0)));
    EXPECT_TRUE(Pump([&] { return IconsAre(box, {kSucc, kSucc}); })) << StatusIcons(box).join(',').toStdString();
}

}  // namespace
