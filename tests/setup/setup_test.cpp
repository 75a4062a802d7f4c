#include "setup/launcher.h"
#include "setup/setupform.h"
#include "tests/common/testsupport.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::ReadFile;

int Mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct SetupFixture : ::testing::Test {
    QTemporaryDir tmp;
    QString configFile() const { return tmp.filePath("data/tesvariData/tesvariper/config.ini"); }
    QStringList opened;

    SetupJob Job(QByteArray bytes = "installer \0 bytes\xFF", bool openSucceeds = true)
    {
        return SetupJob{{bytes, "tesvoffice_1.0.0_amd64.deb"}, tmp.path(), configFile(),
                        "https://service.example/qo/", [this, openSucceeds](const QString& p) {
                            opened << p;
                            return openSucceeds;
                        }};
    }
};

TEST_F(SetupFixture, WritesThePayloadIntoAPrivateFolderAndOpensIt)
{
    const SetupJob job = Job();
    const SetupResult r = RunSetup(job);
    ASSERT_FALSE(r.installerPath.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(opened, QStringList{r.installerPath});

    const QFileInfo file(r.installerPath);
    EXPECT_EQ(file.fileName(), "tesvoffice_1.0.0_amd64.deb");
    EXPECT_NE(file.absolutePath(), QFileInfo(tmp.path()).absoluteFilePath()) << "never a fixed name in the temp root";
    EXPECT_EQ(Mode(file.absolutePath()), 0700);

    QTemporaryDir ref;
    const QString expected = ref.filePath("expected");
    ASSERT_TRUE(testsupport::WriteFile(expected, job.payload.bytes));
    EXPECT_EQ(testsupport::Run("cmp", {expected, r.installerPath}).exitCode, 0);
}

TEST_F(SetupFixture, CreatesTheDataFolderAndSeedsOnlyTheServiceAddress)
{
    ASSERT_FALSE(QFileInfo::exists(configFile()));
    const SetupResult r = RunSetup(Job());
    EXPECT_TRUE(r.configWritten);
    EXPECT_EQ(ReadFile(configFile()), "[SERVER]\r\nURL=https://service.example/qo/\r\n");
}

TEST_F(SetupFixture, KeepsEveryOtherByteOfAnExistingConfigAndStaysReadable)
{
    const QByteArray before = ReadFile(testsupport::SourcePath("tests/setup/data/config-crlf.ini"));
    ASSERT_FALSE(before.isEmpty());
    QDir().mkpath(QFileInfo(configFile()).absolutePath());
    ASSERT_TRUE(testsupport::WriteFile(configFile(), before));

    RunSetup(Job());
    QByteArray expected = before;
    expected.replace("URL=http://old.example/qo/", "URL=https://service.example/qo/");
    EXPECT_EQ(ReadFile(configFile()), expected);

    const auto py = testsupport::Run("python3", {"-c",
        "import configparser,sys; c=configparser.ConfigParser(); c.read(sys.argv[1], encoding='utf-8');"
        "print(c['SERVER']['URL']); print(c['SETTINGS']['LANGUAGEID']); print(c['其他']['键'])", configFile()});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(py.out), "https://service.example/qo/\n1033\n值\n");
}

TEST_F(SetupFixture, ASecondRunOverwrites)
{
    RunSetup(Job("first run, longer payload"));
    SetupJob second = Job("second");
    second.serviceUrl = "https://other.example/qo/";
    const SetupResult r = RunSetup(second);
    EXPECT_EQ(ReadFile(r.installerPath), "second");
    EXPECT_EQ(ReadFile(configFile()), "[SERVER]\r\nURL=https://other.example/qo/\r\n");

    QString error;
    const QString again = WriteInstaller({"x", "same.deb"}, tmp.path(), &error);
    ASSERT_FALSE(again.isEmpty());
    ASSERT_TRUE(testsupport::WriteFile(again, "stale and long"));
    EXPECT_NE(WriteInstaller({"y", "same.deb"}, tmp.path(), &error), again) << "each run gets its own folder";
}

TEST_F(SetupFixture, ExecutablePayloadsAreMadeRunnableForTheOwnerOnly)
{
    QString error;
    const QString path = WriteInstaller({"#!/bin/sh\nexit 0\n", "install.sh"}, tmp.path(), &error);
    EXPECT_EQ(Mode(path), 0700);
}

TEST_F(SetupFixture, AnUnwritableTempFolderStopsBeforeOpeningOrSeeding)
{
    SetupJob job = Job();
    job.tempRoot = tmp.filePath("missing/nowhere");
    ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("missing"), "a file, not a folder"));
    const SetupResult r = RunSetup(job);
    EXPECT_TRUE(r.installerPath.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(configFile()));
}

TEST_F(SetupFixture, TheWindowShowsTheBoxOnAFailedOpenAndThenCloses)
{
    QStringList boxes;
    TForm1 form(Job("bytes", false), [&](QWidget*, const QString& detail) { boxes << detail; });
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(TForm1::FailureCaption(), "应用程序初始化失败");
    EXPECT_TRUE(form.Result().configWritten) << "the address is still seeded";
}

TEST_F(SetupFixture, TheWindowClosesQuietlyOnSuccess)
{
    int boxes = 0;
    TForm1 form(Job(), [&](QWidget*, const QString&) { ++boxes; });
    form.show();
    EXPECT_EQ(form.size(), QSize(380, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(opened.size(), 1);
}

TEST(SetupPayloadEmbed, CarriesTheConfiguredBytesUnchanged)
{
    const SetupPayload p = EmbeddedPayload();
    EXPECT_EQ(p.bytes, ReadFile(QStringLiteral(TESV_SETUP_PAYLOAD_SOURCE)));
    EXPECT_EQ(QCryptographicHash::hash(p.bytes, QCryptographicHash::Sha256).toHex(), EmbeddedPayloadSha256());
    EXPECT_TRUE(EmbeddedServiceUrl().startsWith("https://")) << "the seeded address is TLS by default";
    EXPECT_TRUE(EmbeddedServiceUrl().endsWith("/qo/"));
}

TEST(SetupDesktopFile, PassesDesktopFileValidate)
{
    if (!testsupport::HaveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate missing";
    const auto r = testsupport::Run("desktop-file-validate", {testsupport::SourcePath("packaging/tesvoffice.desktop")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.trimmed().isEmpty()) << r.out.toStdString();
}

}  // namespace
