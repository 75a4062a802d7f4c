/*
 * Checks the Qt dialogs behind the prompter and the scripted doubles that tests put in its place.
 * A dialog call blocks until it is answered, so a WhenUp handler must be registered before the
 * call; it reads or sets the dialog and closes it. The doubles are reached through Prompter() and
 * DesktopOpener() for as long as they are in scope.
 */
#include "shell/prompter/qtprompter.h"
#include "tests/common/recordingopener.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/whenup.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::WhenUp;

TEST(BaseFormPrompter, SaveDialogProposesOnlyTheBaseName)
{
    TQtPrompter prompter;
    QFileDialog::Options seenOptions;
    QString proposed;
    WhenUp<QFileDialog>([&](QFileDialog& d) {
        // value(0) gives an empty string if nothing is selected, where first() would be invalid.
        proposed = d.selectedFiles().value(0);
        d.reject();
    });
    // The handler can read and close Qt's own dialog, but not reliably one drawn by the platform.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    const QString r = prompter.SaveFileName(nullptr, TFileKind::Downloads, QStringLiteral("保存"),
                                            QStringLiteral("..\\..\\evil/../x/报告.pdf"), QStringLiteral("*.pdf"));
    EXPECT_TRUE(r.isEmpty()) << "cancelled";
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/报告.pdf"))) << proposed.toStdString();
    EXPECT_FALSE(proposed.contains(QStringLiteral(".."))) << proposed.toStdString();
}

TEST(BaseFormPrompter, ColourDialogAnswersOrCancels)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    TQtPrompter prompter;
    WhenUp<QColorDialog>([](QColorDialog& d) {
        d.setCurrentColor(QColor(1, 2, 3));
        d.accept();
    });
    EXPECT_EQ(prompter.Colour(nullptr, Qt::white), QColor(1, 2, 3));
    WhenUp<QColorDialog>([](QColorDialog& d) { d.reject(); });
    // The empty optional keeps a cancel apart from choosing white, the colour the dialog started
    // with.
    EXPECT_EQ(prompter.Colour(nullptr, Qt::white), std::nullopt);
}

TEST(BaseFormPrompter, ScriptedPrompterAndRecordingOpenerInstallThemselves)
{
    {
        testsupport::ScriptedPrompter script;
        // One answer for two questions: the first gets 1, the second falls back to 2. File
        // questions join the same record, with the proposed name as their text.
        script.infoAnswers = {1};
        script.fileAnswers = {QStringLiteral("/tmp/a.qoc")};
        EXPECT_EQ(Prompter().InfoBox(nullptr, "t", "really?", 2), 1);
        EXPECT_EQ(Prompter().InfoBox(nullptr, "t", "again?", 2), 2) << "unscripted: cancel";
        EXPECT_EQ(Prompter().SaveFileName(nullptr, TFileKind::Documents, "s", "b.qoc", "*"),
                  QStringLiteral("/tmp/a.qoc"));
        ASSERT_EQ(script.asked.size(), 3u);
        EXPECT_EQ(script.asked[1].text, "again?");
        EXPECT_EQ(script.asked[2].text, "b.qoc");

        testsupport::RecordingOpener opener;
        EXPECT_TRUE(DesktopOpener().OpenUrl(QUrl("https://example.invalid/")));
        ASSERT_EQ(opener.opened.size(), 1u);
    }
    EXPECT_EQ(Prompter().InfoBox(nullptr, "t", "x", 1), 2) << "uninstalled: the cancelling prompter";
}

}  // namespace
