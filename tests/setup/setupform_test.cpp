#include "setup/failurebox.h"
#include "setup/handlermessage.h"
#include "setup/setupform.h"
#include "setup/setuptexts.h"
#include "tests/common/testsupport.h"
#include "tests/setup/setupfixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using setuptest::SetupFixture;

// An opener whose handler the test ends when it chooses: the wait lasts as long as the test
// wants it to.
struct HeldHandler {
    QString path;
    OpenDone done;
    InstallerOpener Opener()
    {
        return [this](const QString& p, OpenDone d) {
            path = p;
            done = std::move(d);
        };
    }
};

// The launcher's window, shown, over a job whose handler the test holds; the boxes it told.
struct HeldRun {
    HeldHandler handler;
    QStringList boxes;
    TSetupForm form;

    explicit HeldRun(SetupJob job)
        : form(WithOpener(std::move(job), handler), [this](QWidget*, const QString& body) { boxes << body; })
    {
        form.show();
    }
    static SetupJob WithOpener(SetupJob job, HeldHandler& handler)
    {
        job.open = handler.Opener();
        return job;
    }
};

// While the desktop's installer has the package the window says so and nothing counts as
// done; its end decides: well is a quiet 0, a failure is told with the handler's own words and
// what the user can do.
TEST_F(SetupFixture, TheWindowWaitsForTheHandlerAndTellsHowItEnded)
{
    const struct {
        const char* name;
        OpenOutcome outcome;
        const char* said;
        int exitCode;
        const char* box;  // null: no box
    } cases[] = {
        {"ends well", OpenOutcome::Opened, "", 0, nullptr},
        {"fails with a reason", OpenOutcome::Failed, "E: Sub-process /usr/bin/dpkg returned an error code (1)", 1,
         "What it said:\nE: Sub-process /usr/bin/dpkg returned an error code (1)"},
        {"fails saying nothing", OpenOutcome::Failed, "", 1, "The program that opens the installer package failed"},
    };
    for (const auto& c : cases) {
        HeldRun run(Job());
        auto& [handler, boxes, form] = run;
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(handler.done); }, 5000)) << c.name;
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible()) << c.name;
        EXPECT_EQ(form.StatusText(), SetupTexts::OpeningPackage()) << c.name;
        EXPECT_FALSE(form.Finished()) << c.name;
        EXPECT_EQ(form.ExitCode(), 1) << c.name << ": no success claimed before the handler ended";
        EXPECT_TRUE(boxes.isEmpty()) << c.name;

        handler.done(c.outcome, QString::fromUtf8(c.said));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000)) << c.name;
        EXPECT_EQ(form.ExitCode(), c.exitCode) << c.name;
        if (!c.box) {
            EXPECT_TRUE(boxes.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1) << c.name;
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.box))) << c.name << ": " << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("sudo apt install " + handler.path)) << c.name;
        EXPECT_FALSE(boxes[0].contains("What it said") && !*c.said) << c.name << ": no empty reason heading";
    }
}

// Closing the window while the program given the package has not ended yet (the window manager's
// close) is "Stop waiting": the box says the desktop's installer has the package and how to
// install it if it does not finish, the launcher ends with 3, and the handler's late end changes
// nothing.
TEST_F(SetupFixture, ClosingTheWindowWhileTheHandlerRunsStopsTheWait)
{
    HeldRun run(Job());
    auto& [handler, boxes, form] = run;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(handler.done); }, 20000));
    form.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 20000));
    EXPECT_EQ(form.ExitCode(), 3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(SetupTexts::NoticeCaption() + "\n")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("The desktop's installer has the package: finish the installation in its window."))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("sudo apt install " + handler.path)) << boxes[0].toStdString();

    handler.done(OpenOutcome::Failed, "E: too late");
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(form.ExitCode(), 3);
}

// The waiting line in each language fits the small window, and the window as it shows is kept
// to look at.
TEST_F(SetupFixture, TheWaitingLineFitsTheWindowInEachLanguage)
{
    for (const char* locale : {"zh_CN", "zh_TW", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        HeldHandler handler;
        SetupJob job = Job();
        job.open = handler.Opener();
        TSetupForm form(job, [](QWidget*, const QString&) {});
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(handler.done); }, 5000)) << locale;
        QApplication::processEvents();
        const auto* label = form.findChild<QLabel*>("statusText");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), SetupTexts::OpeningPackage(QLocale(QString::fromLatin1(locale)))) << locale;
        EXPECT_TRUE(form.rect().contains(label->geometry().translated(label->parentWidget()->pos()))) << locale;
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << locale << ": no line cut off";
        QDir().mkpath(testsupport::BinaryPath("test-artifacts"));
        form.grab().save(testsupport::BinaryPath(QStringLiteral("test-artifacts/setup-waiting-%1.png").arg(locale)));
        handler.done(OpenOutcome::Opened, {});
    }
    QLocale::setDefault(QLocale::c());
}

TEST(SetupHandlerMessage, KeepsTheLinesThatSayWhatIsWrongWhole)
{
    const QString longPath = "/var/cache/apt/archives/partial/" + QString(120, 'x') + ".deb";
    const struct {
        const char* name;
        QByteArray said;
        QString shown;
    } cases[] = {
        {"nothing", "", ""},
        {"blank lines", "\n \n\t\n", ""},
        {"one line", "E: Could not get lock\n", "E: Could not get lock"},
        {"the non-blank lines", "1\n2\n\n3\n4\n5\n6\n", "1\n2\n3\n4\n5\n6"},
        {"dpkg naming the missing dependencies, its progress left out", setuptest::kDpkgMissingDependencies,
         "dpkg: dependency problems prevent configuration of tesvoffice:\n"
         "tesvoffice depends on fonts-noto-cjk; however:\n"
         "Package fonts-noto-cjk is not installed.\n"
         "tesvoffice depends on qt6-translations-l10n; however:\n"
         "Package qt6-translations-l10n is not installed.\n"
         "dpkg: error processing package tesvoffice (--install):\n"
         "dependency problems - leaving unconfigured\n"
         "Errors were encountered while processing:\n"
         "tesvoffice"},
        {"too many lines: those that say what is wrong",
         QByteArray("note 1\nnote 2\nnote 3\nnote 4\nnote 5\nnote 6\nnote 7\n"
                    "E: Unable to correct problems, you have held broken packages.\n"
                    "note 8\nnote 9\nnote 10\nnote 11\nnote 12\n"
                    " tesvoffice : Depends: fonts-noto-cjk but it is not installable\nnote 13\n"),
         "E: Unable to correct problems, you have held broken packages.\n"
         "tesvoffice : Depends: fonts-noto-cjk but it is not installable"},
        {"control and direction characters gone",
         "E: bad\x1b"
         "[31m \xe2\x80\xae"
         "evil\r\n",
         "E: bad[31m evil"},
        {"a long line broken at a blank",
         "dpkg: error processing archive " + QByteArray(60, 'a') + " (--install): cannot access archive\n",
         "dpkg: error processing archive\n" + QString(60, 'a') + " (--install): cannot\naccess archive"},
        {"a long word broken where it must be", longPath.toUtf8(), longPath.left(80) + "\n" + longPath.mid(80)},
        {"wide characters count twice", QString(50, QChar(0x9519)).toUtf8(),
         QString(40, QChar(0x9519)) + "\n" + QString(10, QChar(0x9519))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandlerMessage(c.said), c.shown) << c.name << ":\n" << HandlerMessage(c.said).toStdString();

    const QString many = HandlerMessage(QByteArray(4 * 300, 'y').replace(300, 1, "\n").replace(600, 1, "\n"));
    EXPECT_LE(many.count('\n') + 1, 14) << "a bounded number of lines";
}

}  // namespace
