// Pictures in chat views: their positions, user values, replacement, animation and failures.
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/richanchor.h"
#include "chat/richtext/richviewstate.h"
#include "tests/chat/chattestview.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMovie>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using chattest::ChatView;
using chattest::EmojiPicture;
using chattest::ObjectPositions;

// Asked when used: the test program names its data folder only once main() runs.
QString AnimatedPicture()
{
    return ProgramDataFolder() + QStringLiteral("icon_progress_waiting.gif");
}
QString FailedPicture()
{
    return ProgramDataFolder() + QStringLiteral("icon_msgbox_state_err.gif");
}

// How many descriptors of this process are open on `path`.
int OpenDescriptors(const QString& path)
{
    // The links under /proc/self/fd name resolved paths, so the path is resolved in the same way
    // first. Otherwise a data folder reached through a symbolic link would never match.
    const QString target = QFileInfo(path).canonicalFilePath();
    int open = 0;
    // Each entry is a link to what the descriptor has open. System is asked for as well so that
    // entries that are not regular files are listed. A file opened twice is counted twice.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        open += fd.symLinkTarget() == target ? 1 : 0;
    return open;
}

// Position is not set here; the tests read it from the records that ListRichObjects returns.
RedtPicRecord Record(const QString& path, int kind = 0)
{
    auto r = std::make_shared<tagRedtPicParam>();
    r->Path = path;
    r->Kind = kind;
    return r;
}

// Keeps the order of the list, so comparing the result with document positions also checks that
// the records come in text order.
QList<int> Positions(const QList<RedtPicRecord>& records)
{
    QList<int> out;
    for (const RedtPicRecord& r : records)
        out.append(r->Position);
    return out;
}

// A view with three lines, each a text and a picture carrying a record.
struct ThreePictures : ChatView {
    // Holds a reference to each record beside the view's own, so a test can see from the use count
    // when the view has let go of one.
    QList<RedtPicRecord> records;
    ThreePictures()
    {
        for (int i = 0; i < 3; ++i) {
            AppendChatText(&edit, QStringLiteral("消息 %1 ").arg(i), 6, true);
            records.append(Record(QStringLiteral("/pictures/%1.jpg").arg(i)));
            // EXPECT is used because the ASSERT macros return from the function, which GoogleTest
            // does not support in a constructor.
            EXPECT_TRUE(InsertOleImage(&edit, EmojiPicture(QStringLiteral("1f600")), records.last()));
            AppendChatText(&edit, QStringLiteral("\r\n"), 3, true);
        }
    }
};

TEST(ChatObjects, ListRichObjectsFollowsTextWrittenAboveThem)
{
    ThreePictures v;
    const QList<int> before = ObjectPositions(v.doc());
    // Stops the test before the loop below could index past the end of a shorter list.
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(Positions(ListRichObjects(&v.edit)), before);
    // Shared pointers compare by address, so the view must return the very records it was given
    // and not copies with equal contents.
    EXPECT_EQ(ListRichObjects(&v.edit), v.records);

    QTextCursor top(v.doc());
    v.edit.setTextCursor(top);
    // The return value is the number of characters added: 5 + 1 for the first line and 4 + 1 for
    // the second, 11 in all. The pictures move from 5, 12 and 19 to 16, 23 and 30.
    const int added = AppendChatText(&v.edit, QStringLiteral("older\r\npage\r\n"), 1, false);
    const QList<RedtPicRecord> after = ListRichObjects(&v.edit);
    ASSERT_EQ(after.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(after[i]->Position, before[i] + added);
    // Compares the records with positions collected from the document itself, so a shift that was
    // merely calculated wrong on both sides would show.
    EXPECT_EQ(Positions(after), ObjectPositions(v.doc()));
}

TEST(ChatObjects, ReplacingAnObjectInTwoStepsKeepsLaterPositions)
{
    ThreePictures v;
    const QList<int> before = ObjectPositions(v.doc());
    const int first = before[0];

    // Removing nothing changes nothing and leaves the caret there.
    EXPECT_EQ(ReplaceRichText(&v.edit, first, 0, QString()), first);
    EXPECT_EQ(ObjectPositions(v.doc()), before);

    // A picture is one character, so a length of 1 removes it. Nothing is put in its place, so the
    // returned end of the new text is the start again. Until the next step the later pictures sit
    // one lower, at 11 and 18.
    EXPECT_EQ(ReplaceRichText(&v.edit, first, 1, QString()), first);
    // The following insertion goes in at the caret, so the caret has to stand exactly where the
    // old picture was.
    EXPECT_EQ(v.edit.textCursor().position(), first);
    const RedtPicRecord failed = Record(QString(), 2);
    ASSERT_TRUE(InsertOleImage(&v.edit, FailedPicture(), failed));
    // The new picture fills the gap of one character, which brings the later pictures back to
    // where they were.
    EXPECT_EQ(ObjectPositions(v.doc()), before);
    const QList<RedtPicRecord> listed = ListRichObjects(&v.edit);
    EXPECT_EQ(listed, (QList<RedtPicRecord>{failed, v.records[1], v.records[2]}));
    EXPECT_EQ(Positions(listed), before);
    // The one reference left is the test's own list.
    EXPECT_EQ(v.records[0].use_count(), 1) << "the view let go of the removed object's record";

    // Out-of-range requests are clamped, never a crash.
    EXPECT_EQ(ReplaceRichText(&v.edit, -5, 2, QStringLiteral("x")), 1);
    // A start beyond the text is brought back to its end, so "!" becomes the last character and
    // the result is the new end. In the same way the start of -5 above became 0, and the result 1
    // is the position after "x".
    const int end = ReplaceRichText(&v.edit, 100000, 7, QStringLiteral("!"));
    EXPECT_EQ(end, v.End());
}

TEST(ChatObjects, AnchorsFollowWritesAboveAndObjectsSwapInPlace)
{
    ThreePictures v;
    const QList<int> before = ObjectPositions(v.doc());
    // Holds on to the middle picture, at position 12.
    TRichAnchor status(v.doc(), before[1]);
    // Covers the first four characters, so text written at the very top goes in exactly at its
    // start.
    TRichAnchor link(v.doc(), 0, 4);

    QTextCursor top(v.doc());
    v.edit.setTextCursor(top);
    // Adds nine characters, eight and a line end. The picture's anchor goes from 12 to 21 and the
    // text anchor from 0 to 9, ending at 13: it is pushed along and does not grow over the new
    // text.
    const int added = AppendChatText(&v.edit, QStringLiteral("new page\r\n"), 1, false);
    EXPECT_EQ(status.Start(), before[1] + added);
    EXPECT_EQ(link.Start(), added);
    EXPECT_EQ(link.End(), added + 4);
    AppendChatText(&v.edit, QStringLiteral("tail\r\n"), 1, true);  // after it: no move
    EXPECT_EQ(status.Start(), before[1] + added);

    const RedtPicRecord failed = Record(QString(), 2);
    // The anchor must survive the swap, because the same one is used again for the next picture.
    ASSERT_TRUE(ReplaceRichObject(&v.edit, status, FailedPicture(), failed));
    EXPECT_EQ(status.Start(), before[1] + added);
    EXPECT_EQ(ObjectPositions(v.doc())[1], status.Start());
    // No record is passed this time, so the picture is in the document but has nothing to list.
    ASSERT_TRUE(ReplaceRichObject(&v.edit, status, AnimatedPicture()));
    EXPECT_EQ(ObjectPositions(v.doc())[1], status.Start());
    EXPECT_EQ(ListRichObjects(&v.edit).size(), 2) << "a picture without user value lists nothing";

    // Neither text nor a missing picture replaces anything.
    EXPECT_FALSE(ReplaceRichObject(&v.edit, link, FailedPicture()));
    // The file has to be found unreadable before the old picture is taken out, or the line would
    // be left without one.
    EXPECT_FALSE(ReplaceRichObject(&v.edit, status, QStringLiteral("/no/such.gif")));
    // A default anchor belongs to no document and is refused like one on text.
    EXPECT_FALSE(ReplaceRichObject(&v.edit, TRichAnchor(), FailedPicture()));
    // Still three pictures, so none of the three refused calls removed anything on its way.
    EXPECT_EQ(ObjectPositions(v.doc()).size(), 3);
}

TEST(ChatObjects, PicturesAndVoiceClipsCarryTheirRecords)
{
    QTemporaryDir dir;
    // The folder name contains a dot on purpose, to show that the extension is looked for in the
    // file name alone.
    const QString picture = dir.filePath(QStringLiteral("a.b/photo.jpg"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("a.b"))));
    // Puts a file where the thumbnail is expected. The picture itself is never created, so the
    // view has to manage with the thumbnail.
    ASSERT_TRUE(QFile::copy(EmojiPicture(QStringLiteral("1f431")), ChatThumbnailPath(picture)));
    EXPECT_EQ(ChatThumbnailPath(picture), dir.filePath(QStringLiteral("a.b/photo_1.gif")));
    // Without an extension the suffix is simply added. Cutting at the last dot of the whole path
    // would have given "/x_1.gif".
    EXPECT_EQ(ChatThumbnailPath(QStringLiteral("/x.y/noext")), QStringLiteral("/x.y/noext_1.gif"));

    ChatView v;
    AppendChatPicture(&v.edit, picture, true);
    AppendVoiceClip(&v.edit, QStringLiteral("/voice/clip.amr"), 7, true);
    const QList<RedtPicRecord> listed = ListRichObjects(&v.edit);
    ASSERT_EQ(listed.size(), 2);
    // The record names the full picture, although the thumbnail is what was drawn.
    EXPECT_EQ(listed[0]->Path, picture);
    EXPECT_EQ(listed[0]->Kind, 0);
    EXPECT_EQ(listed[1]->Path, QStringLiteral("/voice/clip.amr"));
    EXPECT_EQ(listed[1]->Kind, 1);
    const QString text = v.doc()->toPlainText();
    // The character before the 7 is padding from the label, which is two digits wide at least. The
    // clip's picture is at 2 and its label takes 3 to 5.
    EXPECT_EQ(text, QStringLiteral("\uFFFC\n\uFFFC 7\u2033\n"));
    // Position 5 is the seconds mark, the last character of the label.
    const QTextCharFormat label = chattest::FormatAt(v.doc(), 5);
    EXPECT_EQ(label.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(label.fontPointSize(), 12);
}

TEST(ChatObjects, VoiceLabelsRightAlignTheSeconds)
{
    // Numbers below ten get a leading space, so 5 lines up with 12. Three digits are kept whole,
    // and a negative length is shown as 0.
    const std::pair<int, const char16_t*> cases[] = {{5, u" 5″"},    {12, u"12″"}, {60, u"60″"},
                                                     {125, u"125″"}, {0, u" 0″"},  {-3, u" 0″"}};
    for (const auto& [seconds, label] : cases)
        EXPECT_EQ(VoiceClipLabel(seconds), QString::fromUtf16(label)) << seconds;
}

TEST(ChatObjects, MissingOrBrokenPicturesInsertNothing)
{
    QTemporaryDir dir;
    QFile whole(AnimatedPicture());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray gif = whole.readAll();
    const QString truncated = dir.filePath(QStringLiteral("cut_1.gif"));
    // The first 20 bytes hold the GIF signature and screen size but no complete frame, so the
    // header alone looks right.
    testsupport::WriteFile(truncated, gif.left(20));
    const QString garbage = dir.filePath(QStringLiteral("junk_1.gif"));
    // Starts with a valid signature followed by bytes that make no picture, so checking the
    // signature would not be enough to refuse it.
    testsupport::WriteFile(garbage, QByteArray("GIF89a") + QByteArray(200, '\xff'));
    const QString empty = dir.filePath(QStringLiteral("empty_1.gif"));
    testsupport::WriteFile(empty, QByteArray());

    ChatView v;
    for (const QString& path : {QStringLiteral("/no/such/picture_1.gif"), truncated, garbage, empty}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(InsertOleImage(&v.edit, path, Record(path)));
    }
    // A picture line whose thumbnail is gone still ends its line.
    AppendChatPicture(&v.edit, dir.filePath(QStringLiteral("gone.jpg")), true);
    // The thumbnail name for this picture is cut_1.gif, the truncated file above. It exists but
    // cannot be shown, whereas the one for gone.jpg does not exist.
    AppendChatPicture(&v.edit, dir.filePath(QStringLiteral("cut.png")), true);
    AppendChatText(&v.edit, QStringLiteral("next"), 2, true);
    // Two bare line ends, one from each picture line, and then the text on a line of its own.
    EXPECT_EQ(v.doc()->toPlainText(), QStringLiteral("\n\nnext"));
    EXPECT_TRUE(ListRichObjects(&v.edit).isEmpty());
    // A key with path parts must not reach a picture outside the emoji folder. The next two show
    // that an upper-case key does not match and that a hexadecimal key without a picture is
    // refused.
    EXPECT_FALSE(InsertEmoji(&v.edit, QStringLiteral("../../icon_chat_pic_none"), false));
    EXPECT_FALSE(InsertEmoji(&v.edit, QStringLiteral("1F600"), false));
    EXPECT_FALSE(InsertEmoji(&v.edit, QStringLiteral("ffffff"), false));
    EXPECT_EQ(ObjectPositions(v.doc()).size(), 0);
}

TEST(ChatObjects, OneMovieAnimatesEveryCopyAndRestsWhileHidden)
{
    ChatView v;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(InsertOleImage(&v.edit, AnimatedPicture()));
        AppendChatText(&v.edit, QStringLiteral("\r\n"), 3, true);
        InsertEmoji(&v.edit, QStringLiteral("1f600"), false);
    }
    TRichViewState& state = TRichViewState::Of(&v.edit);
    EXPECT_EQ(state.MovieCount(), 1) << "one movie per animated file; still pictures have none";
    QMovie* movie = state.Movie(AnimatedPicture());
    ASSERT_NE(movie, nullptr);
    // The waiting below depends on a change of frame, which a picture with one frame would never
    // make.
    ASSERT_GT(movie->frameCount(), 1);
    EXPECT_EQ(state.Movie(EmojiPicture(QStringLiteral("1f600"))), nullptr);
    EXPECT_NE(movie->state(), QMovie::Running) << "nobody sees it yet";

    v.edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.edit));
    EXPECT_EQ(movie->state(), QMovie::Running);
    // Each frame reaches the document's picture.
    const QUrl url = QUrl::fromLocalFile(AnimatedPicture());
    // The number returns to 0 when the movie loops, so the wait looks for a different frame and
    // not for a higher one.
    const int frame = movie->currentFrameNumber();
    ASSERT_TRUE(QTest::qWaitFor([&] { return movie->currentFrameNumber() != frame; }, 3000));
    // The document finds its picture as a resource under the file's URL, so this is what the view
    // paints.
    const QPixmap shown = v.doc()->resource(QTextDocument::ImageResource, url).value<QPixmap>();
    // Compared as images, since QPixmap has no equality operator.
    EXPECT_EQ(shown.toImage(), movie->currentPixmap().toImage());

    v.edit.hide();
    // Paused and not stopped, so the movie goes on from its frame when the view is shown again.
    EXPECT_EQ(movie->state(), QMovie::Paused);
    v.edit.show();
    EXPECT_EQ(movie->state(), QMovie::Running);

    // Emptying the view lets the movie go.
    v.edit.clear();
    // The count is read after a further write, so this test does not promise that clearing alone
    // drops the movie.
    AppendChatText(&v.edit, QStringLiteral("x"), 2, true);
    EXPECT_EQ(state.MovieCount(), 0);
}

TEST(ChatObjects, ProgressPictureOfEveryRowInEveryViewIsOneMovieHoldingNoDescriptor)
{
    // Starting from none means that a descriptor found later was opened by the views below.
    ASSERT_EQ(OpenDescriptors(AnimatedPicture()), 0);
    // Held by pointer so that single views can be closed during the test while the others stay
    // where they are.
    std::vector<std::unique_ptr<ChatView>> views;
    for (int box = 0; box < 4; ++box) {
        views.push_back(std::make_unique<ChatView>());
        for (int row = 0; row < 30; ++row) {
            AppendChatText(&views.back()->edit, QStringLiteral("file.zip\r\n"), 3, true);
            ASSERT_TRUE(InsertOleImage(&views.back()->edit, AnimatedPicture()));
        }
    }
    EXPECT_EQ(OpenDescriptors(AnimatedPicture()), 0) << "the picture is read into memory once";
    // Fetched through the first view but compared with what all four return, so the movie is
    // shared between views and not kept for each of them.
    QMovie* movie = TRichViewState::Of(&views[0]->edit).Movie(AnimatedPicture());
    ASSERT_NE(movie, nullptr);
    for (const auto& view : views)
        EXPECT_EQ(TRichViewState::Of(&view->edit).Movie(AnimatedPicture()), movie);

    // The movie runs while any view that shows it can be seen.
    views[0]->edit.show();
    views[1]->edit.show();
    EXPECT_EQ(movie->state(), QMovie::Running);
    // The second view is still showing, so hiding this one must not pause the movie.
    views[0]->edit.hide();
    EXPECT_EQ(movie->state(), QMovie::Running);
    views[1]->edit.hide();
    EXPECT_EQ(movie->state(), QMovie::Paused);
    views[2]->edit.show();
    EXPECT_EQ(movie->state(), QMovie::Running);
    // Destroyed while shown, without a hide() first, so the movie has to notice the closing
    // itself.
    views[2].reset();
    EXPECT_EQ(movie->state(), QMovie::Paused) << "a closed view no longer counts as seen";

    // The movie's frames still reach a view after the view that first opened it has gone.
    views[0].reset();
    views[3]->edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&views[3]->edit));
    const int frame = movie->currentFrameNumber();
    ASSERT_TRUE(QTest::qWaitFor([&] { return movie->currentFrameNumber() != frame; }, 3000));
    // Read from the document of the last view, which must get the frames although another view was
    // the first to use the movie.
    const QPixmap shown = views[3]
                              ->doc()
                              ->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(AnimatedPicture()))
                              .value<QPixmap>();
    EXPECT_EQ(shown.toImage(), movie->currentPixmap().toImage());
}

}  // namespace
