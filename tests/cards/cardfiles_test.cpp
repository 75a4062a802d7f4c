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
#include <QImage>

#include <unistd.h>

namespace {

// The pages' file buttons against files in a folder of their own; no service needed.
class CardFilePageTest : public ::testing::Test {
protected:
    void SetUp() override { page.NewCardTimeout(); }

    QString Path(const QString& name) const { return home.Path() + QLatin1Char('/') + name; }
    QString CardXml()
    {
        QString xml;
        EXPECT_EQ(page.Designer()->GetCardXml(0, xml), 0);
        return xml;
    }
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            if (q.kind == QStringLiteral("info"))
                texts << q.text;
        return texts;
    }
    void SaveAs(const QString& chosen)
    {
        prompter.fileAnswers.push_back(chosen);
        page.SaveAsClick();
    }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    TfmMakecard page;
};

TEST(CardFileNames, QocExtensionIsAddedOnlyWhenMissing)
{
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
    page.Designer()->LoadCardXml(NamedCard(QStringLiteral("张三 😀 Ünï"), QStringLiteral("北京示例科技有限公司 🚀")));
    const QString saved = CardXml();
    SaveAs(Path(QStringLiteral("mine")));
    ASSERT_TRUE(QFile::exists(Path(QStringLiteral("mine.QOC"))));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, QStringLiteral("save"));
    EXPECT_EQ(prompter.asked[0].title, LoadResText(118));

    QString read;
    ASSERT_TRUE(ReadCardFile(Path(QStringLiteral("mine.QOC")), read));
    EXPECT_EQ(read, saved);
    // Outside tools: the file's digest is that of the card's UTF-8 bytes, which are well-formed XML.
    const QByteArray file = testsupport::ReadFile(Path(QStringLiteral("mine.QOC")));
    const auto md5 = testsupport::Run(QStringLiteral("openssl"), {"dgst", "-md5", "-binary"}, saved.toUtf8());
    ASSERT_EQ(md5.exitCode, 0) << md5.err.constData();
    EXPECT_EQ(file.mid(6, 16), md5.out);
    if (testsupport::HaveTool(QStringLiteral("xmllint"))) {
        const auto lint = testsupport::Run(QStringLiteral("xmllint"), {"--noout", "-"}, saved.toUtf8());
        EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();
    }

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
    ASSERT_GT(good.size(), 64);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    const std::pair<const char*, QByteArray> files[] = {
        {"truncated", good.left(good.size() - 8)},
        {"flipped", good.left(good.size() - 1) + char(good.back() ^ 0x20)},
        {"png", png},
        {"empty", QByteArray()},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        prompter.asked.clear();
        ASSERT_TRUE(testsupport::WriteFile(Path(name), bytes));
        prompter.fileAnswers = {Path(name)};
        page.OpenClick();
        EXPECT_EQ(Boxes(), QStringList{LoadResText(530)});
        EXPECT_EQ(CardXml(), before);
    }
    prompter.asked.clear();
    EXPECT_TRUE(page.LoadCardFile(Path(QStringLiteral("good.QOC"))));
    EXPECT_FALSE(page.LoadCardFile(Path(QStringLiteral("missing.QOC"))));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(530)});
}

TEST_F(CardFilePageTest, ExistingFileIsReplacedOnlyAfterTheQuestion)
{
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    SaveAs(Path(QStringLiteral("card.QOC")));
    const QByteArray original = testsupport::ReadFile(Path(QStringLiteral("card.QOC")));
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("two_sides.xml")));
    prompter.asked.clear();

    prompter.infoAnswers = {2};
    SaveAs(Path(QStringLiteral("card")));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(531)});
    EXPECT_EQ(testsupport::ReadFile(Path(QStringLiteral("card.QOC"))), original);

    prompter.infoAnswers = {1};
    SaveAs(Path(QStringLiteral("card.QOC")));
    QString read;
    ASSERT_TRUE(ReadCardFile(Path(QStringLiteral("card.QOC")), read));
    EXPECT_TRUE(read.contains(QStringLiteral("John Smith")));
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files), QStringList{QStringLiteral("card.QOC")});
}

TEST_F(CardFilePageTest, InvalidCardIsNotSavedAndNoDialogOpens)
{
    page.Designer()->LoadCardXml(NamedCard(QString(), QStringLiteral("公司")));
    SaveAs(Path(QStringLiteral("x")));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(523)});
    EXPECT_EQ(prompter.asked.size(), 1u);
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
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        target = folder + QStringLiteral("/card");
    }
    SaveAs(target);
    EXPECT_EQ(Boxes(), QStringList{LoadResText(147)});
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".QOC")));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(CardFilePageTest, WriteThatRunsOutOfSpaceLeavesTheExistingFileWhole)
{
    page.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
    const QString path = Path(QStringLiteral("kept.QOC"));
    SaveAs(path);
    const QByteArray original = testsupport::ReadFile(path);
    QString big = NamedCard(QStringLiteral("张三"), QString(200000, QLatin1Char('x')));
    const int result = testsupport::RunWithDiskFault(
        testsupport::DiskFault::FileSizeLimit, home.Path(), original.size() + 4096, [] { return 0; },
        [&path, &big] { return WriteCardFile(path, big) ? 1 : 0; });
    if (result == testsupport::kDiskFaultUnavailable)
        GTEST_SKIP() << "no disk fault here";
    EXPECT_EQ(result, 0) << "the write should have failed";
    EXPECT_EQ(testsupport::ReadFile(path), original);
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.QOC")});
}

}  // namespace
