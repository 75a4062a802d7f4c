#include "shell/prompter/qtprompter.h"
#include "tests/common/recordingopener.h"
#include "tests/common/scriptedprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Acts on the modal dialog of type D as soon as it is up.
template <class D>
void WhenUp(std::function<void(D&)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*d);
        }
    });
    poll->start(10);
}

TEST(BaseFormPrompter, InfoBoxButtonSetsAndAnswers)
{
    enum Action { First, Second, Enter, Escape };
    struct Case {
        int buttons;
        QStringList texts;
        Action action;
        int expected;
    };
    const Case cases[] = {
        {0, {"确定"}, First, 1},
        {0, {"确定"}, Enter, 1},
        {0, {"确定"}, Escape, 1},
        {1, {"确定", "取消"}, Enter, 1},
        {1, {"确定", "取消"}, Second, 2},
        {1, {"确定", "取消"}, Escape, 2},
        {2, {"是", "否"}, First, 1},
        {2, {"是", "否"}, Second, 2},
        {2, {"是", "否"}, Escape, 2},
        {9, {"确定", "取消"}, Escape, 2},
    };
    TQtPrompter prompter;
    for (const Case& c : cases) {
        QStringList seen;
        WhenUp<QMessageBox>([&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                seen.append(b->text());
            switch (c.action) {
            case First: box.buttons().size() > 1 ? box.defaultButton()->click() : box.buttons()[0]->click(); break;
            case Second: box.escapeButton()->click(); break;
            case Enter: QTest::keyClick(&box, Qt::Key_Return); break;
            case Escape: QTest::keyClick(&box, Qt::Key_Escape); break;
            }
        });
        EXPECT_EQ(prompter.InfoBox(nullptr, QStringLiteral("提示"), QStringLiteral("text"), c.buttons), c.expected)
            << "buttons " << c.buttons << " action " << c.action;
        seen.sort();
        QStringList want = c.texts;
        want.sort();
        EXPECT_EQ(seen, want) << "buttons " << c.buttons;
    }
}

TEST(BaseFormPrompter, SaveDialogProposesOnlyTheBaseName)
{
    TQtPrompter prompter;
    QFileDialog::Options seenOptions;
    QString proposed;
    WhenUp<QFileDialog>([&](QFileDialog& d) {
        proposed = d.selectedFiles().value(0);
        d.reject();
    });
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    const QString r = prompter.SaveFileName(nullptr, QStringLiteral("保存"), QStringLiteral("..\\..\\evil/../x/报告.pdf"),
                                            QStringLiteral("*.pdf"));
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
    EXPECT_EQ(prompter.Colour(nullptr, Qt::white), std::nullopt);
}

TEST(BaseFormPrompter, ScriptedPrompterAndRecordingOpenerInstallThemselves)
{
    {
        testsupport::ScriptedPrompter script;
        script.infoAnswers = {1};
        script.fileAnswers = {QStringLiteral("/tmp/a.qoc")};
        EXPECT_EQ(Prompter().InfoBox(nullptr, "t", "really?", 2), 1);
        EXPECT_EQ(Prompter().InfoBox(nullptr, "t", "again?", 2), 2) << "unscripted: cancel";
        EXPECT_EQ(Prompter().SaveFileName(nullptr, "s", "b.qoc", "*"), QStringLiteral("/tmp/a.qoc"));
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
