/*
 * Checks how a download from a web page gets its place on disk. A suggested name is first reduced
 * to a plain base name that fits a file system. ChooseDownloadPath then accepts only pages of the
 * configured product origin, offers the cleaned name in a save dialog, and asks again if the
 * chosen file exists. Scripted answers take the place of the dialogs, and the questions asked are
 * recorded, so a test can tell a refusal from a cancelled dialog.
 */
#include "core/base/downloadname.h"
#include "service/account/serverconfig.h"
#include "shell/web/webdownload.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// What stands before the last slash or backslash goes, then control and text direction characters,
// then leading dots and spaces; if nothing remains the name is "download". Direction characters
// must go before the dots: in the case with U+2067 the dot is only the second character, and
// "hidden.sh" comes out only in that order. Of an escape sequence just the control character is
// removed, so "[31m" stays.
TEST(WebDownloadName, KeepsOnlyAHarmlessBaseName)
{
    const struct {
        QString suggested;
        QString offered;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../evil.desktop", "evil.desktop"},
        {"..\\..\\evil.sh", "evil.sh"},
        {"/home/user/.bashrc", "bashrc"},
        {".bashrc", "bashrc"},
        {"...", "download"},
        {"..", "download"},
        {"", "download"},
        {"dir/", "download"},
        {" . .profile", "profile"},
        {QString::fromUtf8("a\nb\tc\x7f.txt"), "abc.txt"},
        {QString::fromUtf8("\x1b[31mred.txt"), "[31mred.txt"},
        {QStringLiteral("invoice\u202Efdp.exe"), QStringLiteral("invoicefdp.exe")},
        {QStringLiteral("\u2067.hidden\u2069.sh"), QStringLiteral("hidden.sh")},
        {QStringLiteral("名片 2026.png"), QStringLiteral("名片 2026.png")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanDownloadName(c.suggested), c.offered) << c.suggested.toStdString();
}

TEST(WebDownloadName, LongNamesFitAFileSystemNameAndKeepTheirExtension)
{
    const QString name = CleanDownloadName(QString(300, u'名') + ".pdf");
    // The limit counts UTF-8 bytes, not characters. This character takes three, so at most 83 fit
    // before ".pdf": 83 * 3 + 4 = 253.
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(".pdf"));
    EXPECT_TRUE(name.startsWith(u'名'));
    // An extension that is itself too long cannot be kept whole, so it is cut and the base name
    // stays.
    const QString longExtension = CleanDownloadName("a." + QString(400, u'x'));
    EXPECT_LE(longExtension.toUtf8().size(), 255);
    EXPECT_TRUE(longExtension.startsWith("a."));
    // A character outside the basic plane is never cut in half.
    const QString emoji = CleanDownloadName(QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100));
    EXPECT_LE(emoji.toUtf8().size(), 255);
    // Each of these characters is two UTF-16 units and four UTF-8 bytes. A cut between the units
    // would leave a high surrogate at the end.
    EXPECT_FALSE(emoji.back().isHighSurrogate());
}

class WebDownloadPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(folder.isValid());
        auto config = std::make_shared<tagConfigParam>();
        config->producturl = QStringLiteral("https://p.example/product/");
        SetServerConfig(config);
    }
    void TearDown() override { SetServerConfig(nullptr); }
    QString File(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
    testsupport::ScriptedPrompter prompter;
};

TEST_F(WebDownloadPath, OtherOriginsAreRefusedUnasked)
{
    for (const char* page : {"https://evil.example/product/route.html", "http://p.example/product/route.html",
                             "https://p.example:8443/product/", "https://p.example.evil.example/", "about:blank",
                             "file:///home/user/page.html", ""}) {
        // A path is ready as an answer, so an empty result can come only from the refusal and not
        // from a cancelled dialog.
        prompter.fileAnswers = {File("x")};
        EXPECT_EQ(ChooseDownloadPath(nullptr, QUrl(page), "x"), "") << page;
        EXPECT_TRUE(prompter.asked.empty()) << page;
    }
}

// The cleaned name is only a proposal: what comes back is the path picked in the dialog, even one
// with a leading dot.
TEST_F(WebDownloadPath, TheSaveDialogOffersTheCleanedNameAndAsksOnceBeforeReplacing)
{
    const QUrl page(QStringLiteral("https://p.example/product/route.html?action=100"));
    prompter.fileAnswers = {File("new.txt")};
    EXPECT_EQ(ChooseDownloadPath(nullptr, page, "../../.new.txt"), File("new.txt"));
    ASSERT_EQ(prompter.asked.size(), 1u) << "no question for a new file";
    EXPECT_EQ(prompter.asked[0].kind, "save");
    EXPECT_EQ(prompter.asked[0].text, "new.txt");

    ASSERT_TRUE(testsupport::WriteFile(File(".bashrc"), "mine"));
    // Only answer 1 gives the path back. Declining and closing the question both give an empty
    // one.
    const struct {
        const char* name;
        int answer;
        bool chosen;
    } replace[] = {{"replace", 1, true}, {"keep", 2, false}, {"closed", 0, false}};
    for (const auto& c : replace) {
        prompter.asked.clear();
        prompter.fileAnswers = {File(".bashrc")};
        prompter.infoAnswers = {c.answer};
        EXPECT_EQ(ChooseDownloadPath(nullptr, page, ".bashrc"), c.chosen ? File(".bashrc") : QString()) << c.name;
        // The save dialog comes first and the question about replacing second.
        ASSERT_EQ(prompter.asked.size(), 2u) << c.name;
        EXPECT_EQ(prompter.asked[1].kind, "info") << c.name;
        EXPECT_EQ(prompter.asked[1].buttons, 1) << c.name;
    }
    EXPECT_EQ(testsupport::ReadFile(File(".bashrc")), "mine") << "deciding writes nothing";

    prompter.asked.clear();
    // No file answer is left, which counts as cancelling, so the question about replacing is not
    // reached.
    EXPECT_EQ(ChooseDownloadPath(nullptr, page, "x.txt"), "") << "the dialog cancelled";
    EXPECT_EQ(prompter.asked.size(), 1u);
}

}  // namespace
