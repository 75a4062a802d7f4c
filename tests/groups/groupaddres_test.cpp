// The compose dialog of the company's notices and shares: which files it lists, the title
// check, and what it publishes for each owner kind.
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/groupaddres.h"
#include "groups/resources/resourcekinds.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace resourcekind;

class GroupAddRes : public StandinFixture {
protected:
    QString MakeFile(const QString& name, qint64 size)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Small files get real content. Larger ones are only set to their length, which is quick
        // and enough where just the size matters.
        if (size <= 65536)
            f.write(QByteArray(int(size), 'q'));
        else
            f.resize(size);
        return path;
    }
    // Keeps only the "info" prompts, so the file chooser that AttachClick opens does not count as
    // a message.
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            if (q.kind == "info")
                texts.append(q.text);
        return texts;
    }

    testsupport::ScriptedPrompter prompter;
    QTemporaryDir dir_;
};

TEST_F(GroupAddRes, ListsGoodFilesAndReportsEachKindOfRefusalOnce)
{
    TfrmGroupAddRes dialog(nullptr, "CG1", kNotice, kOwnerGroup);
    const QString good = MakeFile("good.txt", 10);
    // 10485761 is 10 x 1024 x 1024 + 1, one byte over 10 MB. The list mixes two files that are too
    // large, two that do not exist and one good one, so each reason occurs twice but may be
    // reported once.
    prompter.filesAnswers.push_back({MakeFile("large.bin", 10485761), dir_.filePath("missing.txt"),
                                     MakeFile("large2.bin", 20000000), good, dir_.filePath("gone.doc")});
    dialog.AttachClick();
    EXPECT_EQ(Messages(), (QStringList{LoadResText(607).replace("%d", "10"), LoadResText(555)}));
    // The refused files do not stop the good one that stands between them from being listed.
    EXPECT_EQ(dialog.Paths(), QStringList{good});
    EXPECT_EQ(prompter.asked[0].title, LoadResText(705));

    // The menu's item shows only with a selection; it removes that row; the button clears all.
    prompter.asked.clear();
    // These are added behind good.txt, so the rows are good.txt, a.txt, b.txt, and row 1 used
    // below is a.txt.
    prompter.filesAnswers.push_back({MakeFile("a.txt", 1), MakeFile("b.txt", 2)});
    dialog.AttachClick();
    EXPECT_TRUE(Messages().isEmpty());
    // Clears any selection that adding the files may have left, so that the menu is first shown
    // with none.
    dialog.AttachmentList()->clearSelection();
    dialog.ShowAttachmentMenu();
    EXPECT_FALSE(dialog.RemoveAttachmentAction()->isVisible());
    dialog.AttachmentList()->item(1)->setSelected(true);
    dialog.ShowAttachmentMenu();
    EXPECT_TRUE(dialog.RemoveAttachmentAction()->isVisible());
    dialog.RemoveAttachmentAction()->trigger();
    EXPECT_EQ(dialog.Paths(), (QStringList{good, dir_.filePath("b.txt")}));
    dialog.ClearClick();
    EXPECT_TRUE(dialog.Paths().isEmpty());
}

TEST_F(GroupAddRes, OnlyAnEmptyTitleIsRefused)
{
    TfrmGroupAddRes dialog(nullptr, "CG1", kShare, kOwnerGroup);
    dialog.show();
    dialog.SubmitClick();
    EXPECT_EQ(Messages(), QStringList{LoadResText(608)});
    // The title is checked before anything is sent, so the refusal costs no request.
    EXPECT_TRUE(Bodies("addresource").isEmpty());
    EXPECT_EQ(dialog.TitleEdit()->maxLength(), 200);

    // Blanks are a title; the text goes as typed, with CRLF line ends.
    prompter.asked.clear();
    dialog.TitleEdit()->setText("   ");
    dialog.BodyEdit()->setPlainText(QStringLiteral(" 一\n二 "));
    dialog.SubmitClick();
    ASSERT_EQ(Bodies("addresource").size(), 1);
    const QJsonObject sent = Bodies("addresource").last();
    EXPECT_EQ(sent["title"].toString(), "   ");
    // The blanks at both ends survive, and the single "\n" of the editor becomes "\r\n".
    EXPECT_EQ(sent["remark"].toString(), QStringLiteral(" 一\r\n二 "));
    EXPECT_EQ(Messages(), QStringList{LoadResText(146)});
    // Result 1 means that the dialog was accepted, so a successful publication closes it.
    EXPECT_EQ(dialog.result(), 1);
}

// Ties an owner kind to an id and to the service method that a publication for it must call.
struct OwnerCase {
    const char* name;
    int ownerKind;
    const char* ownerId;
    const char* method;
};

// GroupAddRes is already a complete fixture, so the parameter comes in through WithParamInterface
// instead of TestWithParam.
class GroupAddResOwner : public GroupAddRes, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(GroupAddResOwner, PublishesWithTheOwnersMethod)
{
    const OwnerCase& c = GetParam();
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with a file" : "without files");
        ClearRequests();
        prompter.asked.clear();
        TfrmGroupAddRes dialog(nullptr, c.ownerId, kNotice, c.ownerKind);
        dialog.TitleEdit()->setText(QStringLiteral("年会"));
        if (withFile) {
            prompter.filesAnswers.push_back({MakeFile("plan.txt", 123)});
            dialog.AttachClick();
        }
        dialog.SubmitClick();
        const QList<QJsonObject> sent = Bodies(c.method);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0]["groupid"].toString(), c.ownerId) << "the owner's id, also a company's";
        EXPECT_EQ(sent[0]["restype"].toInt(), kNotice);
        const bool groupOwner = c.ownerKind == kOwnerGroup;
        if (withFile) {
            ASSERT_TRUE(sent[0]["attaches"].isArray());
            EXPECT_EQ(sent[0]["attaches"].toArray().size(), 1);
        } else if (groupOwner) {
            EXPECT_FALSE(sent[0].contains("attaches"));
            // The default of -1 makes a missing count fail, where a plain toInt() would read it as
            // 0.
            EXPECT_EQ(sent[0]["attachcount"].toInt(-1), 0);
        } else {
            // Without files the two kinds of owner differ: a discussion group leaves the array out
            // and sends a count of 0, while fixed groups and companies send an empty array.
            ASSERT_TRUE(sent[0]["attaches"].isArray()) << "present and empty";
            EXPECT_TRUE(sent[0]["attaches"].toArray().isEmpty());
        }
        EXPECT_EQ(Messages(), QStringList{LoadResText(146)});
        EXPECT_EQ(dialog.result(), 1);
    }
}

// Fixed groups and companies share one method, and only the discussion group uses its own.
const OwnerCase kOwnerCases[] = {
    {"discussion group", kOwnerGroup, "CG1", "addresource"},
    {"fixed group", kOwnerFixedGroup, "FG113", "addfixgroupdatum"},
    {"company", kOwnerCompany, "CO1", "addfixgroupdatum"},
};
INSTANTIATE_TEST_SUITE_P(Owners, GroupAddResOwner, ::testing::ValuesIn(kOwnerCases),
                         [](const ::testing::TestParamInfo<OwnerCase>& i) {
                             return testsupport::CaseName(i.param.name);
                         });

TEST_F(GroupAddRes, ARefusedPublicationKeepsTheDialogOpen)
{
    TfrmGroupAddRes dialog(nullptr, "FG999", kShare, kOwnerFixedGroup);
    dialog.TitleEdit()->setText(QStringLiteral("手册"));
    dialog.SubmitClick();
    // The stand-in knows no such group.
    EXPECT_EQ(Messages(), QStringList{LoadResText(609) + "\n" + ErrorCodeText(-2314)});
    // Result 0 shows that the dialog was not accepted. The title is still there, so the user can
    // try again without typing it anew.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.TitleEdit()->text(), QStringLiteral("手册"));
}

TEST_F(GroupAddRes, LooksRightInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // Set before the dialog is built so that its captions and the expected title come from the
        // same language.
        testsupport::LanguageScope scope(language);
        TfrmGroupAddRes dialog(nullptr, "CG1", kShare, kOwnerGroup);
        prompter.filesAnswers.push_back({MakeFile(QStringLiteral("季度报告.xlsx"), 10), MakeFile("notes.txt", 10)});
        dialog.AttachClick();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), LoadResText(606));
        const QImage shot = testsupport::Screenshot(dialog, "groupaddres_" + language);
        // Turns a point of a widget into a pixel of the screenshot. With a device pixel ratio of
        // 2, point (5, 5) of a widget placed at (0, 300) is read at (10, 610).
        const auto at = [&](QWidget* w, QPoint p) {
            return shot.pixelColor(w->mapTo(&dialog, p) * shot.devicePixelRatio());
        };
        EXPECT_EQ(at(dialog.BottomBar(), QPoint(5, 5)), QColor(212, 215, 212));
        EXPECT_EQ(at(dialog.FieldLabel(0), QPoint(2, 2)), QColor(240, 240, 240));
        // Each button must hold its whole caption with 8 pixels to spare, as the captions differ
        // in length between languages.
        for (QPushButton* b : {dialog.AttachButton(), dialog.ClearButton(), dialog.SubmitButton()})
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8) << b->text().toStdString();
        // The two buttons may not overlap, however wide a translated caption makes the first.
        EXPECT_LT(dialog.AttachButton()->geometry().right(), dialog.ClearButton()->x());
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(dialog.FieldLabel(i)->width(),
                      dialog.FieldLabel(i)->fontMetrics().horizontalAdvance(dialog.FieldLabel(i)->text()));
    }
}

}  // namespace
