#include "setup/attachedpayload.h"
#include "tests/common/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;

struct AttachedPayloadFiles : ::testing::Test {
    QTemporaryDir tmp;
    QString Attach(const QByteArray& program, const QByteArray& installer, const QString& name)
    {
        testsupport::WriteFile(tmp.filePath("program"), program);
        QFile::setPermissions(tmp.filePath("program"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::WriteFile(tmp.filePath("installer"), installer);
        QString error;
        EXPECT_TRUE(
            AttachPayload(tmp.filePath("program"), tmp.filePath("installer"), name, tmp.filePath("launcher"), &error))
            << error.toStdString();
        return tmp.filePath("launcher");
    }
};

// The layout read by another reader: Python takes the trailer apart and checks the digest with
// its own SHA-256.
TEST_F(AttachedPayloadFiles, TheLayoutIsProgramInstallerNameAndTrailer)
{
    const QByteArray installer = QByteArray("!<arch>\n\0\xFF", 10).repeated(5000);
    const QString launcher = Attach("\x7F"
                                    "ELF program",
                                    installer, "tesvoffice_4.5_amd64.deb");
    const auto py =
        testsupport::Run("python3",
                         {"-c",
                          "import hashlib,struct,sys\n"
                          "d=open(sys.argv[1],'rb').read(); t=d[-64:]\n"
                          "mark,n,m=t[:16],*struct.unpack('<QQ',t[16:32])\n"
                          "inst=d[-64-m-n:-64-m]; name=d[-64-m:-64]\n"
                          "print(mark.decode(), n, name.decode(), d[:-64-m-n].decode('latin-1'),"
                          " hashlib.sha256(inst+name).digest()==t[32:], inst==open(sys.argv[2],'rb').read())",
                          launcher, tmp.filePath("installer")});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    EXPECT_EQ(py.out,
              "TesVari-setup-v1 50000 tesvoffice_4.5_amd64.deb \x7F"
              "ELF program True True\n");
    EXPECT_EQ(QFile::permissions(launcher) & QFile::ExeOwner, QFile::ExeOwner) << "runnable as the program is";

    const AttachedPayload read = ReadAttachedPayload(launcher);
    ASSERT_EQ(read.check, PayloadCheck::Intact);
    EXPECT_EQ(read.payload.bytes, installer);
    EXPECT_EQ(read.payload.fileName, "tesvoffice_4.5_amd64.deb");
}

// A trailer whose mark is whole but whose sizes or name cannot be: never read past the file,
// never a name that leaves the private folder.
TEST_F(AttachedPayloadFiles, ATrailerThatCannotBeRightIsDamage)
{
    const QByteArray launcher = ReadFile(Attach("program", "installer", "x.deb"));
    const qsizetype trailer = launcher.size() - 64;
    const auto withSizes = [&](quint64 installerSize, quint64 nameSize) {
        QByteArray bytes = launcher;
        qToLittleEndian(installerSize, bytes.data() + trailer + 16);
        qToLittleEndian(nameSize, bytes.data() + trailer + 24);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"installer larger than the file", withSizes(1 << 20, 5)},
        {"installer size wrapping round", withSizes(~quint64(0) - 2, 5)},
        {"name larger than the file", withSizes(9, 1 << 20)},
        {"name size wrapping round", withSizes(0, ~quint64(0))},
        {"sizes moved by one", withSizes(10, 4)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("bad"), c.bytes));
        const AttachedPayload read = ReadAttachedPayload(tmp.filePath("bad"));
        EXPECT_EQ(read.check, PayloadCheck::Altered) << c.name;
        EXPECT_TRUE(read.payload.bytes.isEmpty()) << c.name;
    }

    const AttachedPayload missing = ReadAttachedPayload(tmp.filePath("no-such-launcher"));
    EXPECT_EQ(missing.check, PayloadCheck::Unreadable);
    EXPECT_FALSE(missing.reason.isEmpty());
}

TEST(AttachedPayloadName, OnlyAPlainFileNameNamesTheInstaller)
{
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"tesvoffice_4.5.0.8.11.100-1_amd64.deb", true},
        {"placeholder-payload.txt", true},
        {"", false},
        {".deb", false},
        {"..", false},
        {"../x.deb", false},
        {"a/b.deb", false},
        {"a b.deb", false},
        {"安装.deb", false},
        {"x\n.deb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainInstallerName(QString::fromUtf8(c.name)), c.plain) << c.name;

    QTemporaryDir tmp;
    testsupport::WriteFile(tmp.filePath("p"), "p");
    QString error;
    EXPECT_FALSE(AttachPayload(tmp.filePath("p"), tmp.filePath("p"), "../x.deb", tmp.filePath("out"), &error));
    EXPECT_TRUE(error.contains("../x.deb"));
    EXPECT_FALSE(QFile::exists(tmp.filePath("out")));
    error.clear();
    EXPECT_FALSE(AttachPayload(tmp.filePath("p"), tmp.filePath("missing"), "x.deb", tmp.filePath("out"), &error));
    EXPECT_TRUE(error.contains(tmp.filePath("missing"))) << error.toStdString();
}

}  // namespace
