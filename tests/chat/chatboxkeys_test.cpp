// The chat box's history from the keyboard alone: Tab walks its links and objects (pictures,
// voice clips, file links, failed messages) with a focus mark, Enter and Space act as a click,
// the menu key and Shift+F10 open the object's menu, and the focused object has a name.
#include "chat/richtext/chatrichtext.h"
#include "chat/voice/voicewav.h"
#include "core/text/restext.h"
#include "shell/base/focusframebutton.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/fakevoicedevices.h"
#include "tests/common/languagescope.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/common/taborder.h"
#include "work/facades/chatconnection.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace chatboxtest;

// Fixture for a history driven by keys. It builds rows with real files behind them, gives the
// history the keyboard, and reads the focus mark back through FocusedRun, the text cursor and the
// accessible name. Openers and voice devices are replaced by recording ones, so a key press shows
// up as an entry to compare.
class ChatBoxKeys : public ChatBoxStore {
protected:
    void SetUp() override
    {
        ChatBoxStore::SetUp();
        // Without a connection a sent text fails at once, which gives the history the
        // failed-message icon that the Tab test ends on.
        SetChatConnState(nullptr);
    }

    // A received row with a web address, one with a picture, one with a voice clip and one
    // with a stored file, newest first as the store pages them.
    QList<tagEnumChatParam> EveryKindOfObject()
    {
        auto link = Msg("c1", 1, Noon());
        link.remark = QStringLiteral("see https://example.org/x");
        // The box shows the oldest row first, so the text order is the reverse of this list:
        // address, picture, voice clip, file.
        return {FileRow("c4", 4), VoiceRow("c3", 3), PictureRow("c2", 2), link};
    }
    tagEnumChatParam PictureRow(const char* chatId, int sn)
    {
        const QString picture = dir_.filePath(QString::fromLatin1(chatId) + QStringLiteral("-photo.png"));
        // The original stays empty; the image that can be drawn is the thumbnail copied on the
        // next line. Opening the picture still leads to this path.
        QFile(picture).open(QIODevice::WriteOnly);
        // QFile::copy does not overwrite, so building a second row with the same chatId in one
        // test fails here.
        EXPECT_TRUE(QFile::copy(chattest::EmojiPicture(QStringLiteral("1f431")), ChatThumbnailPath(picture)));
        return WithFile(Msg(chatId, sn, Noon() + sn), QFileInfo(picture).fileName(), picture);
    }
    tagEnumChatParam VoiceRow(const char* chatId, int sn)
    {
        const QString amr = dir_.filePath(QString::fromLatin1(chatId) + QStringLiteral(".amr"));
        QFile clip(amr);
        EXPECT_TRUE(clip.open(QIODevice::WriteOnly));
        clip.write("#!AMR\n");
        TVoiceWavWriter wav;
        // The WAV lies beside the AMR under the same base name, so a clip whose AMR holds nothing
        // but its header can still be played.
        EXPECT_TRUE(wav.Create(dir_.filePath(QString::fromLatin1(chatId) + QStringLiteral(".wav"))));
        const QByteArray silence(1600, '\0');
        EXPECT_TRUE(wav.Append(silence.constData(), silence.size()));
        wav.Close();
        auto row = WithFile(Msg(chatId, sn, Noon() + sn), QFileInfo(amr).fileName(), amr);
        // The file on disk has only its six header bytes, but the row states 3206. That is 6 plus
        // 100 AMR frames of 32 bytes and 20 ms each, two seconds, which matches the
        // VoiceClipLabel(2) expected in the Tab test.
        row.attachfiles[0].size = 3206;
        return row;
    }
    tagEnumChatParam FileRow(const char* chatId, int sn)
    {
        // The name does not depend on chatId, so several file rows in one test share a single
        // file.
        const QString saved = dir_.filePath(QStringLiteral("报告.pdf"));
        QFile(saved).open(QIODevice::WriteOnly);
        return WithFile(Msg(chatId, sn, Noon() + sn), QStringLiteral("报告.pdf"), saved);
    }
    static tagEnumChatParam WithFile(tagEnumChatParam row, const QString& name, const QString& path)
    {
        // The text is cleared so that the row shows its attachment alone. Status 1 with a path
        // marks the file as saved, and attachcount has to agree with the list.
        row.remark.clear();
        tagChatAttachment file;
        file.filename = name;
        file.status = 1;
        file.pathfile = path;
        row.attachfiles = {file};
        row.attachcount = 1;
        return row;
    }

    // A shown, active box whose history has the keyboard.
    static void ShowWithHistoryFocused(TChatBox& box)
    {
        box.resize(800, 600);
        box.show();
        box.activateWindow();
        // Keyboard focus is only real in an active window. The assertions leave just this helper,
        // so after a failure the test goes on and fails at its first key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        // Focus is given as by a click, so no focus frame is drawn and no link is marked until the
        // test presses a key.
        box.HistoryView()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(box.HistoryView()->hasFocus());
    }
    // The object of `kind` under the focus mark, or null.
    static RedtPicRecord FocusedObject(TChatBox& box)
    {
        // An object takes up exactly one character of the document. A longer run is a text link
        // and gives null; for the run from 10 to 11 the object list decides.
        const TTextRun run = box.HistoryView()->FocusedRun();
        if (run.end != run.start + 1)
            return {};
        const QList<RedtPicRecord> found = RichObjectsBetween(box.HistoryView(), run.start, run.end);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The focus mark is the text cursor's selection, so a marked link's text can be read from
    // there.
    static QString FocusedText(TChatBox& box) { return box.HistoryView()->textCursor().selectedText(); }
    // The menu that pops up, its action texts; closed again.
    static QStringList PoppedMenu()
    {
        QStringList texts;
        // The menu opens through the event loop, hence the wait. If none comes within five seconds
        // the list stays empty, and the caller's comparison fails instead of a null menu being
        // used.
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000))
            return texts;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (const QAction* action : menu->actions())
            texts.append(action->text());
        // An open popup would take the following key presses in place of the history.
        menu->close();
        return texts;
    }

    QTemporaryDir dir_;
    testsupport::RecordingOpener opener_;
    voicetest::FakeVoiceDevices devices_;
};

// In text order: the address, the picture, the voice clip, the stored file's two links, then
// the failed message's icon; past the last one Tab leaves the history.
TEST_F(ChatBoxKeys, TabWalksLinksAndObjectsAndEnterOrSpaceActsAsAClick)
{
    TfmMsgBox box;
    box.LoadConversation(EveryKindOfObject(), QStringLiteral("张三"), QStringLiteral("p1"));
    box.SendChatMessage(QStringLiteral("没发出去"), std::nullopt);
    // Three objects: picture, voice clip and failed-message icon. The address and the file's two
    // links are text and do not count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ListRichObjects(box.HistoryView()).size() == 3; }, 5000));
    ShowWithHistoryFocused(box);
    TRichEditURL* view = box.HistoryView();

    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(FocusedText(box), QStringLiteral("https://example.org/x"));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened[0], QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_EQ(FocusedText(box), QStringLiteral("https://example.org/x")) << "the focus mark stays on the link";

    QTest::keyClick(view, Qt::Key_Tab);
    RedtPicRecord object = FocusedObject(box);
    ASSERT_TRUE(object);
    // The checks in this test fix the meaning of Kind: 0 for the picture, 1 for the voice clip and
    // 2 for the failed message's icon.
    EXPECT_EQ(object->Kind, 0);
    EXPECT_EQ(view->accessibleName(), LoadResText(732) + QStringLiteral(" c2-photo.png"));
    // The keypad's Enter is a different key from Return and carries the keypad modifier, so both
    // are tried in this test, along with Space.
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(opener_.opened.size(), 2u) << "the picture opens, as on a double click";
    EXPECT_EQ(opener_.opened[1], QUrl::fromLocalFile(object->Path));

    QTest::keyClick(view, Qt::Key_Tab);
    object = FocusedObject(box);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Kind, 1);
    EXPECT_EQ(view->accessibleName(), LoadResText(725) + QStringLiteral(" ") + VoiceClipLabel(2).trimmed());
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(box.VoicePlaying());
    EXPECT_EQ(box.PlayingClip(), object);
    // Asserted because the next Space acts on whatever is focused: if the mark were lost when the
    // icon changes, the stop check would test nothing.
    ASSERT_EQ(FocusedObject(box), object) << "the playing icon keeps the focus mark";
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(box.VoicePlaying()) << "a second press stops it";

    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(FocusedText(box), LoadResText(152));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(opener_.opened.size(), 3u);
    EXPECT_EQ(opener_.opened[2], QUrl::fromLocalFile(dir_.filePath(QStringLiteral("报告.pdf"))));
    QTest::keyClick(view, Qt::Key_Tab);
    // The file's second link shows the file in its folder. It is recorded in shownInFolder, so the
    // count of opened addresses stays at three to the end.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(opener_.shownInFolder, std::vector<QString>{dir_.filePath(QStringLiteral("报告.pdf"))});
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier. The Tab after the check
    // returns to the second link, so the next one reaches the icon.
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedText(box), LoadResText(152)) << "Shift+Tab goes back";
    QTest::keyClick(view, Qt::Key_Tab);

    QTest::keyClick(view, Qt::Key_Tab);
    object = FocusedObject(box);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Kind, 2);
    EXPECT_EQ(view->accessibleName(), LoadResText(558));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(PoppedMenu(), QStringList{LoadResText(753)}) << "the failed message offers to send it again";

    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_FALSE(view->hasFocus()) << "past the last link Tab leaves the history";
    EXPECT_EQ(view->accessibleName(), LoadResText(5299)) << "the history's own name again";
    EXPECT_EQ(opener_.opened.size(), 3u);
    EXPECT_TRUE(InfoTexts().isEmpty());
}

// Each kind of object has its own menu, and the plain text has another. The first Tab marks the
// address and the second the picture, so the picture's menu is checked first and the clip's one
// Tab later.
TEST_F(ChatBoxKeys, MenuKeyAndShiftF10OpenTheMenuOfTheFocusedObject)
{
    TfmMsgBox box;
    box.LoadConversation(EveryKindOfObject(), QStringLiteral("张三"), QStringLiteral("p1"));
    ShowWithHistoryFocused(box);
    TRichEditURL* view = box.HistoryView();
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_TRUE(FocusedObject(box));
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(PoppedMenu(), (QStringList{LoadResText(117), LoadResText(118)})) << "the picture's menu";

    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_TRUE(FocusedObject(box));
    // The window turns the menu key into a context menu event at the caret, in the view's
    // own coordinates.
    const QPoint caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, caret, view->mapToGlobal(caret));
    QApplication::sendEvent(view, &menuKey);
    EXPECT_EQ(PoppedMenu(), (QStringList{LoadResText(150), LoadResText(118)})) << "the voice clip's menu";

    // Without a focus mark the menu is the text's.
    QTextCursor caretOnly(view->document());
    // A new cursor at the start of the document has no selection, and that removes the focus mark.
    view->setTextCursor(caretOnly);
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(PoppedMenu(), QStringList{LoadResText(148)});
}

// A long history is not scrolled back to its start: Tab begins with the objects in sight and
// Shift+Tab with the last of them.
TEST_F(ChatBoxKeys, TabBeginsWithWhatIsInSight)
{
    QList<tagEnumChatParam> rows;
    // Prepending puts the newest row first, the order in which the store hands out its pages.
    for (int sn = 1; sn <= 30; ++sn)
        rows.prepend(PictureRow(QByteArray("p").append(QByteArray::number(sn)).constData(), sn));
    TfmMsgBox box;
    box.LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
    ShowWithHistoryFocused(box);
    TRichEditURL* view = box.HistoryView();
    QScrollBar* bar = view->verticalScrollBar();
    // Waits until the layout is done and the view rests at its end. Before that, what counts as in
    // sight would still be changing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 5000));
    const QList<RedtPicRecord> objects = ListRichObjects(view);
    ASSERT_EQ(objects.size(), 30);

    QTest::keyClick(view, Qt::Key_Tab);
    const RedtPicRecord first = FocusedObject(box);
    ASSERT_TRUE(first);
    // With 30 pictures in text order, being past index 15 means one of the newest 14, indices 16
    // to 29.
    EXPECT_GT(first->Position, objects[15]->Position) << "not the oldest picture";
    EXPECT_TRUE(view->viewport()->rect().contains(view->cursorRect().center())) << "in sight";
    EXPECT_GE(bar->value(), bar->maximum() - view->viewport()->height()) << "at most a cut line comes into sight";

    view->setTextCursor(QTextCursor(view->document()));
    // Moving the caret to the document's start can scroll the view up, so the bar is put back to
    // the end before Shift+Tab looks for what is in sight.
    bar->setValue(bar->maximum());
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedObject(box), objects.last());
}

// The focus mark is a frame around the focused picture and nothing else changes, in every
// language.
TEST_F(ChatBoxKeys, TheFocusMarkFramesTheObjectAndChangesNothingElse)
{
    // Built once for all languages, because a second PictureRow for the same chatId would fail
    // when copying its thumbnail.
    const QList<tagEnumChatParam> rows = EveryKindOfObject();
    for (const QString& language : testsupport::WindowLanguages()) {
        // The scope has to be in force before the box is built, so that the box takes its texts in
        // this language.
        testsupport::LanguageScope scope(language);
        TfmMsgBox box;
        box.LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
        ShowWithHistoryFocused(box);
        TRichEditURL* view = box.HistoryView();
        // Taken with the history already focused, so the mark is the only thing the two pictures
        // may differ in.
        const QImage before = testsupport::Screenshot(box, QStringLiteral("chatbox_keys_nomark_") + language);
        QTest::keyClick(view, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_Tab);
        const RedtPicRecord picture = FocusedObject(box);
        ASSERT_TRUE(picture && picture->Kind == 0) << language.toStdString();
        const QImage after = testsupport::Screenshot(box, QStringLiteral("chatbox_keys_mark_") + language);
        ASSERT_EQ(before.size(), after.size());

        QTextCursor c(view->document());
        c.setPosition(picture->Position);
        const QRect start = view->cursorRect(c);
        c.setPosition(picture->Position + 1);
        // The cursor's position before the object gives its left and top edge, and the position
        // after it the right edge.
        const QRect glyph(start.topLeft(), QPoint(view->cursorRect(c).left(), start.bottom()));
        // Allows a margin of 3 pixels on each side, in the box's coordinates because the
        // screenshots show the whole box. A 20x20 picture at (100, 50) may change within 26x26 at
        // (97, 47).
        const QRect allowed(view->viewport()->mapTo(&box, glyph.topLeft()) - QPoint(3, 3), glyph.size() + QSize(6, 6));
        // Grows into the bounding rectangle of all differing pixels, so a single stray pixel far
        // from the picture takes it out of the allowed area.
        QRect changed;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        EXPECT_FALSE(changed.isEmpty()) << "a mark is drawn: " << language.toStdString();
        EXPECT_TRUE(allowed.contains(changed)) << language.toStdString() << " changed " << changed.x() << ','
                                               << changed.y() << ' ' << changed.width() << 'x' << changed.height();
    }
}

// The history reached by Tab shows the focus frame inside its edge, though it holds no link or
// picture to mark; it goes with the focus, and a click into it shows none: the click shows
// where the user is.
TEST_F(ChatBoxKeys, TheHistoryReachedByTabShowsTheFocusFrame)
{
    auto plain = Msg("c1", 1, Noon());
    plain.remark = QStringLiteral("明天见");
    TfmMsgBox box;
    box.LoadConversation({plain}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.resize(800, 600);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    TRichEditURL* view = box.HistoryView();
    const QList<QWidget*> chain = testsupport::TabChain(&box);
    const qsizetype at = chain.indexOf(view);
    // Rules out both a history missing from the chain (-1) and one at its very start, as the
    // widget before it is needed next.
    ASSERT_GT(at, 0);
    chain[at - 1]->setFocus(Qt::TabFocusReason);
    // A real Tab press on the widget before, so the history gets its focus with the Tab reason and
    // through the real tab order.
    QTest::keyClick(chain[at - 1], Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view);
    ASSERT_TRUE(view->FocusedRun().start == view->FocusedRun().end) << "no link is marked";

    const QRect edge(view->viewport()->mapTo(&box, QPoint(0, 0)), view->viewport()->size());
    const auto frameShown = [&](const QString& shot) {
        const QImage image = testsupport::Screenshot(box, shot);
        // Samples the middle of the top, left and bottom edges. One pixel of another colour is
        // enough to count as no frame.
        for (const QPoint p :
             {edge.topLeft() + QPoint(edge.width() / 2, 0), edge.bottomLeft() - QPoint(0, edge.height() / 2),
              edge.bottomRight() - QPoint(edge.width() / 2, 0)}) {
            if (QColor(image.pixel(p)) != kFocusRingDark)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(frameShown(QStringLiteral("chatbox_history_tabbed")));
    // With no link to walk to, a single Tab leaves the history, and the frame has to go with the
    // focus.
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), view);
    EXPECT_FALSE(frameShown(QStringLiteral("chatbox_history_left")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_FALSE(frameShown(QStringLiteral("chatbox_history_clicked")));
}

}  // namespace
