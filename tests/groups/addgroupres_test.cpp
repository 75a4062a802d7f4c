// The compose window of a group's notices and shares: which files it takes, where their tiles
// go, what a drop adds, and what publishing sends to the stand-in.
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/addgroupres.h"
#include "groups/resources/attachtile.h"
#include "groups/resources/resourcekinds.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/taborder.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace resourcekind;

// Ten mebibytes, 10 * 1024 * 1024 bytes. The limit itself still passes: 10485760 is taken and
// 10485761 is refused.
constexpr qint64 kLimit = 10485760;

// The id set here is what the publishing test looks for in the sent request's groupid.
tagEnumGroupParam GroupG1()
{
    tagEnumGroupParam g;
    g.groupid = QStringLiteral("G1");
    g.groupname = QStringLiteral("产品讨论组");
    g.memlevel = 10;
    return g;
}

class AddGroupRes : public StandinFixture {
protected:
    // A file of `size` bytes; sizes past a few KiB are sparse, so they cost no disk.
    QString MakeFile(const QString& name, qint64 size, char fill = 'a')
    {
        // The file lives in the fixture's temporary folder and goes with it. Using a name twice in
        // one test overwrites the first file.
        const QString path = dir_.filePath(name);
        QFile f(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Up to 64 KiB the bytes are really written, so `fill` counts. Above that only the length
        // is set and `fill` is ignored, which is enough for the size checks.
        if (size <= 65536)
            f.write(QByteArray(int(size), fill));
        else
            f.resize(size);
        // Leaving the function closes `f`, so the content is flushed before the caller uses the
        // path.
        return path;
    }
    // The prompter logs file dialogs and messages in one list, so only the "info" entries are
    // taken. They pile up over a test until `prompter.asked` is cleared.
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            if (q.kind == "info")
                texts.append(q.text);
        return texts;
    }
    // Plays a whole drag: true only if the widget accepts both the enter and the drop. As with a
    // real drag, a refused enter means that no drop is delivered.
    static bool Drop(QWidget& target, const QList<QUrl>& urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        // sendEvent returns only after the event is handled, so the mime data and events can live
        // on the stack.
        QCoreApplication::sendEvent(&target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&target, &drop);
        return drop.isAccepted();
    }
    // Focus comes first, as for a user: an untouched title holds a grey text of its own, and the
    // focus change must be handled before the new text is set. Any widget that is not a QLineEdit
    // is cast unchecked, so it has to be a QTextEdit.
    static void Type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QCoreApplication::processEvents();
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->setText(text);
        else
            static_cast<QTextEdit*>(edit)->setPlainText(text);
    }

    // Answers put in filesAnswers are what the file dialogs return, one list for each dialog;
    // `asked` keeps every prompt in order.
    testsupport::ScriptedPrompter prompter;
    QTemporaryDir dir_;
    tagEnumGroupParam group_ = GroupG1();
};

TEST_F(AddGroupRes, TakesFilesUpToTenMebibytes)
{
    TfmAddGroupRes window(nullptr, group_, kShare, kOwnerGroup);
    const QString tooLarge = LoadResText(607).replace("%d", "10");
    // Shows that the number really landed in the text, since the later comparisons would not
    // notice a text without its placeholder.
    EXPECT_TRUE(tooLarge.contains("10")) << tooLarge.toStdString();

    EXPECT_TRUE(window.AddAttachment(MakeFile("exact.bin", kLimit)));
    EXPECT_FALSE(window.AddAttachment(MakeFile("over.bin", kLimit + 1)));
    // One message for two calls, so the file of exactly the limit raised none.
    EXPECT_EQ(Messages(), QStringList{tooLarge});

    // Picked together: one message for the large file, tiles for the two others.
    prompter.asked.clear();
    // One answer of three files, the refused one first, so its refusal must not stop the two after
    // it.
    prompter.filesAnswers.push_back({MakeFile("big.bin", kLimit + 100), MakeFile("a.txt", 10), MakeFile("b.docx", 20)});
    window.AttachClick();
    EXPECT_EQ(Messages(), QStringList{tooLarge});
    // The dialog is asked before any file is checked, so it is the first entry.
    ASSERT_EQ(prompter.asked[0].kind, "opens");
    EXPECT_EQ(prompter.asked[0].title, LoadResText(705));
    EXPECT_EQ(window.Paths(),
              (QStringList{dir_.filePath("exact.bin"), dir_.filePath("a.txt"), dir_.filePath("b.docx")}));
    EXPECT_EQ(window.Tiles().size(), 3);

    // Gone between the dialog and the check.
    prompter.asked.clear();
    // Created and then deleted, so the dialog returns a plausible path with nothing behind it.
    const QString vanished = MakeFile("vanished.txt", 5);
    QFile::remove(vanished);
    prompter.filesAnswers.push_back({vanished});
    window.AttachClick();
    EXPECT_EQ(Messages(), QStringList{LoadResText(555)});
    EXPECT_EQ(window.Tiles().size(), 3);
}

TEST_F(AddGroupRes, TilesFourToARowAndCloseUpOnRemoval)
{
    TfmAddGroupRes window(nullptr, group_, kNotice, kOwnerGroup);
    window.show();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(window.AddAttachment(MakeFile(QStringLiteral("f%1.txt").arg(i), 10)));
    const auto& tiles = window.Tiles();
    // Columns are 205 pixels apart and rows 55: the fourth tile is at 5 + 3 * 205 = 620, and the
    // fifth is back at 5, one row down at 5 + 55 = 60. A tile of 202 by 52 leaves a gap of 3 both
    // ways.
    EXPECT_EQ(tiles[0]->pos(), QPoint(5, 5));
    EXPECT_EQ(tiles[3]->pos(), QPoint(620, 5));
    EXPECT_EQ(tiles[4]->pos(), QPoint(5, 60)) << "the fifth starts a second row";
    EXPECT_EQ(tiles[4]->size(), QSize(202, 52));
    EXPECT_EQ(tiles[4]->NameLabel()->toolTip(), dir_.filePath("f4.txt"));

    // The first tile's own button.
    TAttachTile* fifth = tiles[4];
    QTest::mouseClick(tiles[0]->RemoveButton(), Qt::LeftButton, {}, tiles[0]->RemoveButton()->rect().center());
    ASSERT_EQ(window.Tiles().size(), 4);
    EXPECT_EQ(fifth->pos(), QPoint(620, 5)) << "each moves one place back";
    EXPECT_EQ(window.Paths().first(), dir_.filePath("f1.txt"));
    EXPECT_EQ(window.Paths().last(), dir_.filePath("f4.txt"));

    // The moved tile's button still removes its own file.
    QTest::mouseClick(fifth->RemoveButton(), Qt::LeftButton, {}, fifth->RemoveButton()->rect().center());
    // The tile now stands at index 3. A button tied to its first place, index 4, would miss it.
    EXPECT_EQ(window.Paths(), (QStringList{dir_.filePath("f1.txt"), dir_.filePath("f2.txt"), dir_.filePath("f3.txt")}));
}

TEST_F(AddGroupRes, ADropAddsOnlyTheFirstLocalFile)
{
    TfmAddGroupRes window(nullptr, group_, kShare, kOwnerGroup);
    const QString first = MakeFile("first.pdf", 10);
    const QString second = MakeFile("second.pdf", 10);
    EXPECT_TRUE(Drop(window, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    EXPECT_EQ(window.Paths(), QStringList{first});

    // The first URL decides: a web address there refuses the drag even though a local file
    // follows. A folder is refused too, and neither refusal shows a message.
    EXPECT_FALSE(Drop(window, {QUrl("http://example.com/a.pdf"), QUrl::fromLocalFile(second)}));
    EXPECT_FALSE(Drop(window, {QUrl::fromLocalFile(dir_.path())}));
    EXPECT_EQ(window.Paths(), QStringList{first});
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(AddGroupRes, PublishingChecksTheFieldsAndSendsTrimmedTexts)
{
    TfmAddGroupRes window(nullptr, group_, kShare, kOwnerGroup);
    window.show();
    EXPECT_EQ(window.TitleEdit()->text(), LoadResText(793));
    EXPECT_EQ(window.TitleEdit()->palette().color(QPalette::Text), QColor(153, 153, 153));
    EXPECT_EQ(window.windowTitle(), LoadResText(606));

    // Untouched fields, and a title without a body.
    window.PublishClick();
    Type(window.TitleEdit(), QStringLiteral("标题"));
    window.PublishClick();
    // One message for each attempt: the title's own grey text does not count as typed, and a typed
    // title alone is not enough.
    EXPECT_EQ(Messages(), (QStringList{LoadResText(795), LoadResText(795)}));
    EXPECT_TRUE(Bodies("addresource").isEmpty());

    // A body of blanks passes and goes as an empty remark; lines travel with CRLF.
    prompter.asked.clear();
    // The trimming has to take the control character at the end as well as the blanks and the tab.
    Type(window.TitleEdit(), QStringLiteral(" \t第一季度 \x01"));
    Type(window.BodyEdit(), QStringLiteral("   "));
    window.PublishClick();
    ASSERT_EQ(Bodies("addresource").size(), 1);
    QJsonObject sent = Bodies("addresource").last();
    EXPECT_EQ(sent["title"].toString(), QStringLiteral("第一季度"));
    EXPECT_EQ(sent["remark"].toString(), QString());
    EXPECT_EQ(sent["groupid"].toString(), "G1");
    EXPECT_EQ(sent["restype"].toInt(), kShare);
    // The default of -1 tells a missing key from a 0 that was sent.
    EXPECT_EQ(sent["attachcount"].toInt(-1), 0);
    EXPECT_EQ(sent["flag"].toInt(), 1);
    EXPECT_FALSE(sent.contains("attaches")) << "no files, no key";
    EXPECT_EQ(Messages(), QStringList{LoadResText(146)});
    EXPECT_EQ(window.result(), 1);

    // A new window, since the first one has already ended with result 1.
    TfmAddGroupRes lines(nullptr, group_, kNotice, kOwnerGroup);
    lines.show();
    Type(lines.TitleEdit(), QStringLiteral("会议"));
    Type(lines.BodyEdit(), QStringLiteral("第一行\n第二行\n"));
    lines.AddAttachment(MakeFile("agenda.txt", 300, 'x'));
    lines.PublishClick();
    sent = Bodies("addresource").last();
    // The inner line break becomes CRLF, while the one at the end is trimmed away.
    EXPECT_EQ(sent["remark"].toString(), QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(sent["attachcount"].toInt(-1), 0) << "always 0, whatever the files";
    ASSERT_TRUE(sent["attaches"].isArray());
    EXPECT_EQ(sent["attaches"].toArray().size(), 1);
    // The id listed with the publication must be the one the file's bytes were uploaded under.
    EXPECT_EQ(sent["attaches"].toArray()[0].toString(), Requests("uploadfile.qo").last()["query"]["resid"].toString());
}

TEST_F(AddGroupRes, AFailedPublicationKeepsEverythingAndUploadsAgain)
{
    TfmAddGroupRes window(nullptr, group_, kNotice, kOwnerGroup);
    window.show();
    Type(window.TitleEdit(), QStringLiteral("例会"));
    Type(window.BodyEdit(), QStringLiteral("周五"));
    ASSERT_TRUE(window.AddAttachment(MakeFile("a.txt", 100)));
    standin.Script("addresource", R"({"returnCode":-2301})");
    window.PublishClick();
    EXPECT_EQ(Messages().last(), LoadResText(609) + "\n" + ErrorCodeText(-2301)) << "with its cause";
    EXPECT_EQ(window.result(), 0) << "the window stays";
    EXPECT_EQ(window.TitleEdit()->text(), QStringLiteral("例会"));
    EXPECT_EQ(window.Tiles().size(), 1);

    window.PublishClick();
    EXPECT_EQ(Messages().last(), LoadResText(146));
    // One announcement for each attempt: the id obtained by the failed one is not reused.
    EXPECT_EQ(Bodies("uploadfile").size(), 2) << "announced again";
    EXPECT_EQ(window.result(), 1);
}

TEST_F(AddGroupRes, TheAttachLinkAndPublishAnswerTheMouseAndTheKeyboard)
{
    TfmAddGroupRes window(nullptr, group_, kShare, kOwnerGroup);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // One answer for each opening expected: the click on the link, the click on the picture and
    // the Space key. The right click should open nothing.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        prompter.filesAnswers.push_back({MakeFile(name, 10)});

    QTest::mouseClick(window.AttachLink(), Qt::LeftButton);
    QTest::mouseClick(window.AttachPicture(), Qt::LeftButton);
    QTest::mouseClick(window.AttachLink(), Qt::RightButton);
    // The link takes focus by Tab and not by a click, so the clicks above did not leave it
    // focused.
    window.AttachLink()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.AttachLink(), Qt::Key_Space);
    EXPECT_EQ(window.Paths(), (QStringList{dir_.filePath("a.txt"), dir_.filePath("b.txt"), dir_.filePath("c.txt")}));
    EXPECT_EQ(window.AttachLink()->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(window.AttachLink()->accessibleName(), LoadResText(601));

    // Nothing typed: publishing only says so, whether clicked or pressed.
    prompter.asked.clear();
    QTest::mouseClick(window.PublishButton(), Qt::LeftButton);
    window.PublishButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.PublishButton(), Qt::Key_Return);
    EXPECT_EQ(Messages(), (QStringList{LoadResText(795), LoadResText(795)}));
    EXPECT_EQ(window.PublishButton()->accessibleName(), LoadResText(604));
    EXPECT_EQ(window.result(), 0);
}

TEST_F(AddGroupRes, LooksRightWithFiveTilesInEveryLanguage)
{
    const QStringList names = {QStringLiteral("季度报告.xlsx"), "notes.txt",
                               QStringLiteral("一个很长很长很长的文件名称.docx"), "photo.png", "slides.pptx"};
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // Set before the window is built, so its texts load in this language, and undone only
        // after the window is destroyed.
        testsupport::LanguageScope scope(language);
        TfmAddGroupRes window(nullptr, group_, kNotice, kOwnerGroup);
        for (const QString& n : names)
            window.AddAttachment(MakeFile(n, 10));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage shot = testsupport::Screenshot(window, "addgroupres_" + language);
        const TImageButton* publish = window.PublishButton();
        const QPoint centreLeft = publish->mapTo(&window, QPoint(3, publish->height() / 2));
        // Widget positions are logical and the image is in device pixels, hence the factor: at a
        // ratio of 2, x = 3 is read at 6.
        EXPECT_EQ(shot.pixelColor(centreLeft * shot.devicePixelRatio()), QColor(79, 192, 81));
        // The caption must fit its button in the longest translation too.
        EXPECT_GE(publish->width(), publish->fontMetrics().horizontalAdvance(publish->text()));
        const QWidget* tile = window.Tiles()[4];
        const QPoint corner = tile->mapTo(&window, QPoint(0, 0));
        EXPECT_EQ(shot.pixelColor(corner * shot.devicePixelRatio()), QColor(Qt::black)) << "the tile's border";
    }
}

// The attachments are read where they stand: Tab goes from the attach link through each
// tile's remove button, named by its file, and only then to Publish; also for files picked
// later and after one is removed.
TEST_F(AddGroupRes, TabWalksTheAttachmentsBetweenTheAttachLinkAndPublish)
{
    TfmAddGroupRes window(nullptr, group_, kShare, kOwnerGroup);
    window.show();
    window.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the walk would have
    // nowhere to send its keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Two dialogs: the first Space adds three files together, the second adds one more behind
    // them.
    prompter.filesAnswers.push_back({MakeFile("a.txt", 10), MakeFile("b.txt", 10), MakeFile("c.txt", 10)});
    prompter.filesAnswers.push_back({MakeFile(QStringLiteral("报告.docx"), 10)});
    window.AttachLink()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.AttachLink(), Qt::Key_Space);
    QTest::keyClick(window.AttachLink(), Qt::Key_Space);
    ASSERT_EQ(window.Tiles().size(), 4);
    EXPECT_EQ(window.Tiles()[3]->RemoveButton()->accessibleName(),
              LoadResText(5313).replace("%s", IsolatedName(QStringLiteral("报告.docx"))));

    // Starts at the attach link and records where each Tab lands. It presses once more than there
    // are tiles, so four tiles give five stops, the last being Publish. The count is read from the
    // window, so the walk also fits after a removal.
    const auto walk = [&window] {
        QList<QWidget*> stops;
        window.AttachLink()->setFocus(Qt::TabFocusReason);
        for (int press = 0; press <= window.Tiles().size(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops.append(QApplication::focusWidget());
        }
        return stops;
    };
    QList<QWidget*> expected;
    for (TAttachTile* tile : window.Tiles())
        expected.append(tile->RemoveButton());
    expected.append(window.PublishButton());
    EXPECT_EQ(walk(), expected);
    EXPECT_EQ(testsupport::TabOrderFault(&window).toStdString(), "");

    window.Tiles()[1]->RemoveButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.Tiles()[1]->RemoveButton(), Qt::Key_Space);
    ASSERT_EQ(
        window.Paths(),
        (QStringList{dir_.filePath("a.txt"), dir_.filePath("c.txt"), dir_.filePath(QStringLiteral("报告.docx"))}));
    // Lets whatever the removal queued run before the order is walked again.
    QCoreApplication::processEvents();
    // Built anew from the remaining tiles, because the old list still points to the removed tile's
    // button.
    expected = {window.Tiles()[0]->RemoveButton(), window.Tiles()[1]->RemoveButton(), window.Tiles()[2]->RemoveButton(),
                window.PublishButton()};
    EXPECT_EQ(walk(), expected);
}

}  // namespace
