/*
 * Drives the make-card page through saving, opening and refusing card files, with a scripted
 * prompter answering the dialogs and a temporary folder holding the files. A typical test loads
 * card XML into the designer, queues the answers the dialogs will need, and calls one of the
 * page's handlers. It then compares the bytes on disk, the XML the designer gives back and the
 * messages the prompter recorded. Answers have to be queued before the call that uses them, and
 * the record is cleared wherever a later check should see just the last step. Two tests also call
 * the file functions directly, to write a file past the page or to make a write fail.
 */
#include "card/cardside.h"
#include "card/carimage.h"
#include "card/ecard.h"
#include "card/qocfile.h"
#include "cards/designer/fmcard.h"
#include "cards/make/cardfiles.h"
#include "cards/make/fmmakecard.h"
#include "core/text/restext.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/diskfault.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <unistd.h>

namespace {

// The pages' file buttons against files in a folder of their own; no service needed.
class CardFilePageTest : public ::testing::Test {
protected:
    // Called directly, so no test waits for a timer; the second page in the round-trip test gets
    // the same call before it is used.
    void SetUp() override { page.NewCardTimeout(); }

    QString Path(const QString& name) const { return home.Path() + QLatin1Char('/') + name; }
    // A failed read is reported without ending the test, because ASSERT needs a function that
    // returns void. The caller then goes on with whatever is in the string.
    QString CardXml()
    {
        QString xml;
        EXPECT_EQ(page.Designer()->GetCardXml(0, xml), 0);
        return xml;
    }
    // Keeps the recorded texts in the order they were asked. File dialogs are recorded under other
    // kinds, such as "save", so they do not disturb a comparison with the expected messages.
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            if (q.kind == QStringLiteral("info"))
                texts << q.text;
        return texts;
    }
    // The answer is queued first because the page asks for the name during the click. If the page
    // refuses before asking, the answer stays in the queue, and the invalid-card test relies on
    // that.
    void SaveAs(const QString& chosen)
    {
        prompter.fileAnswers.push_back(chosen);
        page.SaveAsClick();
    }

    // Members are destroyed in reverse order, so the page goes before the prompter that answers it
    // and the folder it writes to.
    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    TfmMakecard page;
};

TEST(CardFileNames, QocExtensionIsAddedOnlyWhenMissing)
{
    // The check ignores case and adds to a foreign extension instead of replacing it. In the last
    // row the dot belongs to the folder name, so the file still counts as having no extension.
    const std::pair<QString, QString> cases[] = {
        {"/t/card", "/t/card.QOC"},
        {"/t/card.QOC", "/t/card.QOC"},
        {"/t/card.qoc", "/t/card.qoc"},
        {"/t/card.txt", "/t/card.txt.QOC"},
        {"/t/my.cards/card", "/t/my.cards/card.QOC"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(WithQocExtension(in), out) << in.toStdString();
    EXPECT_EQ(QocFileFilter(), QStringLiteral("QOC|*.QOC"));
}

TEST_F(CardFilePageTest, SavedCardOpensAsTheSameCardWithCjkAndEmojiTexts)
{
    // The emoji take two UTF-16 units and four UTF-8 bytes each, so a conversion that handles just
    // the basic plane would show up here.
    page.Designer()->LoadCardXml(NamedCard(QStringLiteral("张三 😀 Ünï"), QStringLiteral("北京示例科技有限公司 🚀")));
    const QString saved = CardXml();
    SaveAs(Path(QStringLiteral("mine")));
    ASSERT_TRUE(QFile::exists(Path(QStringLiteral("mine.QOC"))));
    // A successful save asks for the name and says nothing more.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, QStringLiteral("save"));
    EXPECT_EQ(prompter.asked[0].title, LoadResText(118));

    QString read;
    ASSERT_EQ(ReadCardFile(Path(QStringLiteral("mine.QOC")), read), TCardFileRead::Read);
    EXPECT_EQ(read, saved);
    // Outside tools: the file's digest is that of the card's UTF-8 bytes, which are well-formed XML.
    const QByteArray file = testsupport::ReadFile(Path(QStringLiteral("mine.QOC")));
    const auto md5 = testsupport::Run(QStringLiteral("openssl"), {"dgst", "-md5", "-binary"}, saved.toUtf8());
    ASSERT_EQ(md5.exitCode, 0) << md5.err.constData();
    // With -binary openssl prints the 16 raw digest bytes, which must equal bytes 6 to 21 of the
    // file.
    EXPECT_EQ(file.mid(6, 16), md5.out);
    if (testsupport::CanCheckWith(QStringLiteral("xmllint"))) {
        const auto lint = testsupport::Run(QStringLiteral("xmllint"), {"--noout", "-"}, saved.toUtf8());
        EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();
    }

    // A fresh page has none of the first page's state, so the texts it returns must come from the
    // file.
    TfmMakecard other;
    other.NewCardTimeout();
    prompter.fileAnswers = {Path(QStringLiteral("mine.QOC"))};
    other.OpenClick();
    QString reopened;
    ASSERT_EQ(other.Designer()->GetCardXml(0, reopened), 0);
    EXPECT_EQ(reopened, saved);
    EXPECT_TRUE(reopened.contains(QStringLiteral("😀")));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(CardFilePageTest, WhatIsNotACardFileIsRefusedAndTheCardStays)
{
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    const QString before = CardXml();
    SaveAs(Path(QStringLiteral("good")));
    const QByteArray good = testsupport::ReadFile(Path(QStringLiteral("good.QOC")));
    // Makes sure that the cuts below have enough bytes to work on: left(size - 8) and back() need
    // a file that is not empty.
    ASSERT_GT(good.size(), 64);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    // "truncated" loses its last 8 bytes. "flipped" keeps its length and differs by a single bit
    // in the last byte, so a check of the length alone would let it through.
    const std::pair<const char*, QByteArray> files[] = {
        {"truncated", good.left(good.size() - 8)},
        {"flipped", good.left(good.size() - 1) + char(good.back() ^ 0x20)},
        {"png", png},
        {"empty", QByteArray()},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Without this the messages of earlier rows would add up and the comparison with a single
        // text would fail from the second row on.
        prompter.asked.clear();
        ASSERT_TRUE(testsupport::WriteFile(Path(name), bytes));
        prompter.fileAnswers = {Path(name)};
        page.OpenClick();
        EXPECT_EQ(Boxes(), QStringList{LoadResText(530)});
        EXPECT_EQ(CardXml(), before);
    }
    // One message is expected after both calls: the intact file loads silently, and the missing
    // one gives the same text as a damaged one.
    prompter.asked.clear();
    EXPECT_TRUE(page.LoadCardFile(Path(QStringLiteral("good.QOC"))));
    EXPECT_FALSE(page.LoadCardFile(Path(QStringLiteral("missing.QOC"))));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(530)});
}

// A picture item of 20 x 20 mm holding `bytes`.
QString PictureItem(const QByteArray& bytes)
{
    // Base64 has no characters that XML needs escaped, so the bytes can stand in the element as
    // they are.
    return QStringLiteral("<I><TP>204</TP><T>%1</T><P><x>50</x><y>5</y><w>20</w><h>20</h></P></I>")
        .arg(QString::fromLatin1(bytes.toBase64()));
}

QByteArray Encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A card file of about 15 MB, valid in every byte, opened as the desktop opens it: its name
// shows, and the user is told which pictures do not and why.
TEST_F(CardFilePageTest, ALargeCardShowsWhatItCanAndSaysWhatItCannot)
{
    // Two pictures of 31 million pixels each (a small file each: one colour) spend a card's
    // budget; a third of them shows its placeholder.
    QImage huge(5600, 5600, QImage::Format_RGB32);
    huge.fill(Qt::darkCyan);
    const QByteArray hugePng = Encoded(huge, "PNG");
    // A picture file beyond what a picture may be, and one of 2.4 MB that shows.
    QImage noise(1700, 1700, QImage::Format_RGB888);
    // Pixels that vary, stored as uncompressed BMP, keep the file large: 1700 x 1700 x 3 is 8.67
    // million bytes. The 900 x 900 part comes to 2.43 million. Base64 adds a third, so together
    // they take up about 14.8 million characters of the card.
    for (int y = 0; y < noise.height(); ++y) {
        uchar* line = noise.scanLine(y);
        for (int x = 0; x < noise.width() * 3; ++x)
            line[x] = uchar((x * 7919 + y * 104729) >> 3);
    }
    const QByteArray largeBmp = Encoded(noise, "BMP");
    // The expected counts hold only if this picture really is above the limit, so the premise is
    // checked first.
    ASSERT_GT(largeBmp.size(), TCarImage::kMaxPictureBytes);
    const QByteArray shownBmp = Encoded(noise.copy(0, 0, 900, 900), "BMP");

    QString xml = NamedCard(QStringLiteral("John Smith"), QStringLiteral("Example Ltd"));
    xml.insert(xml.indexOf(QStringLiteral("<P><h>55.00")),
               PictureItem(hugePng).repeated(3) + PictureItem(largeBmp) + PictureItem(shownBmp));
    {
        // The block closes the file before its size is read and the page opens it. The page's own
        // save is not involved.
        QFile file(Path(QStringLiteral("large.QOC")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(WriteQocFile(file, xml.toUtf8()));
    }
    const qint64 size = QFileInfo(Path(QStringLiteral("large.QOC"))).size();
    // The card must be large yet under the cap; above it the whole file would be refused and the
    // picture rules never reached.
    ASSERT_GT(size, 14 * 1000 * 1000);
    ASSERT_LT(size, kMaxQocFileBytes);

    page.OpenCardFile(Path(QStringLiteral("large.QOC")));

    const TECard* card = page.Designer()->CurrentCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->GetSideCount(), 1);
    QStringList texts;
    int shown = 0;
    int placeholders = 0;
    for (const TCardItem* item : card->Sides().front()->Items()) {
        if (const auto* picture = dynamic_cast<const TCarImage*>(item)) {
            shown += picture->Picture.isNull() ? 0 : 1;
            placeholders += picture->PictureOverBudget ? 1 : 0;
        } else {
            texts << item->GetText();
        }
    }
    // Pictures that cannot be shown must not cost the card its texts.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("John Smith"), QStringLiteral("Example Ltd")}));
    // Three shown are two of the huge pictures and the 2.4 MB one. The third huge picture is the
    // one over budget. The oversized BMP counts in neither number: it has no picture and is not
    // marked as over budget.
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(placeholders, 1);
    // One box holds all three lines, not a box per picture; each of the first two lines carries
    // its own count of 1. The UTF-8 temporaries live until the end of the full expression, so the
    // format pointers stay valid.
    EXPECT_EQ(Boxes(),
              QStringList{QString::asprintf(LoadResText(5104).toUtf8().constData(), 1) + u'\n'
                          + QString::asprintf(LoadResText(5105).toUtf8().constData(), 1) + u'\n' + LoadResText(5107)});
}

// A file beyond the largest card file is refused unread, and said to be too large, not
// invalid.
TEST_F(CardFilePageTest, ACardFileBeyondTheCapIsToldTooLarge)
{
    page.Designer()->LoadCardXml(NamedCard(QStringLiteral("John Smith"), QString()));
    const QString before = CardXml();
    {
        QFile file(Path(QStringLiteral("huge.QOC")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over is the smallest size that must be refused. Nothing is written into the
        // file, so it is no card either, and the message expected below shows that the size was
        // judged before the content.
        ASSERT_TRUE(file.resize(kMaxQocFileBytes + 1));
    }
    page.OpenCardFile(Path(QStringLiteral("huge.QOC")));
    EXPECT_EQ(Boxes(), QStringList{QString::asprintf(LoadResText(5103).toUtf8().constData(), 16)});
    EXPECT_EQ(CardXml(), before);
}

TEST_F(CardFilePageTest, ExistingFileIsReplacedOnlyAfterTheQuestion)
{
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    SaveAs(Path(QStringLiteral("card.QOC")));
    const QByteArray original = testsupport::ReadFile(Path(QStringLiteral("card.QOC")));
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("two_sides.xml")));
    prompter.asked.clear();

    // Answer 2 leaves the file alone, answer 1 lets it be replaced.
    prompter.infoAnswers = {2};
    // The name is given without its extension. No file "card" exists, so the question appears only
    // if the page looks for the completed name, card.QOC.
    SaveAs(Path(QStringLiteral("card")));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(531)});
    EXPECT_EQ(testsupport::ReadFile(Path(QStringLiteral("card.QOC"))), original);

    prompter.infoAnswers = {1};
    SaveAs(Path(QStringLiteral("card.QOC")));
    QString read;
    ASSERT_EQ(ReadCardFile(Path(QStringLiteral("card.QOC")), read), TCardFileRead::Read);
    EXPECT_TRUE(read.contains(QStringLiteral("John Smith")));
    // Replacing must not leave a second file, such as a temporary one, beside the card.
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files), QStringList{QStringLiteral("card.QOC")});
}

TEST_F(CardFilePageTest, InvalidCardIsNotSavedAndNoDialogOpens)
{
    page.Designer()->LoadCardXml(NamedCard(QString(), QStringLiteral("公司")));
    SaveAs(Path(QStringLiteral("x")));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(523)});
    EXPECT_EQ(prompter.asked.size(), 1u);
    // The refusal comes before the name is asked for, so the queued answer is still there.
    EXPECT_EQ(prompter.fileAnswers.size(), 1u) << "the save dialog should not have been asked";
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.QOC"))));
}

TEST_F(CardFilePageTest, FolderThatCannotBeWrittenGivesTheFailureAndNoFile)
{
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    const QString folder = Path(QStringLiteral("locked"));
    QString target;
    if (geteuid() == 0) {
        // Permissions do not stop the superuser: a folder that is a file does.
        ASSERT_TRUE(testsupport::WriteFile(folder, "not a folder"));
        target = folder + QStringLiteral("/card");
    } else {
        ASSERT_TRUE(QDir().mkpath(folder));
        // Read and execute let the folder be entered and listed, but without the write bit no file
        // can be created in it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        target = folder + QStringLiteral("/card");
    }
    SaveAs(target);
    EXPECT_EQ(Boxes(), QStringList{LoadResText(147)});
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".QOC")));
    // Gives the write bit back so that the folder is not left read-only for the clean-up. EXPECT
    // does not leave the function, so this runs even when a check above has failed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(CardFilePageTest, WriteThatRunsOutOfSpaceLeavesTheExistingFileWhole)
{
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    const QString path = Path(QStringLiteral("kept.QOC"));
    SaveAs(path);
    const QByteArray original = testsupport::ReadFile(path);
    QString big = NamedCard(QStringLiteral("张三"), QString(200000, QLatin1Char('x')));
    // The limit lies 4096 bytes above the existing file's size, and the new card's company alone
    // has 200000 characters, so the write is expected to hit it. The callback returns 1 for a
    // write that succeeded, which makes 0 the wanted result.
    const int result = testsupport::RunWithDiskFault(
        testsupport::DiskFault::FileSizeLimit, home.Path(), original.size() + 4096, [] { return 0; },
        [&path, &big] { return WriteCardFile(path, big) ? 1 : 0; });
    // Has to come before the comparison, or a system without the fault would be taken for a wrong
    // write result.
    if (result == testsupport::kDiskFaultUnavailable)
        GTEST_SKIP() << "no disk fault here";
    EXPECT_EQ(result, 0) << "the write should have failed";
    EXPECT_EQ(testsupport::ReadFile(path), original);
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.QOC")});
}

}  // namespace
