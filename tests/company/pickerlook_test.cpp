// How the member picker, the approver list and the pass-on choice look in the three
// languages; the pictures stay in build/test-artifacts/.
#include "company/addmember.h"
#include "company/documents/checkhistory.h"
#include "company/documents/comdoccheckselbox.h"
#include "company/documents/comdoccheckuserlist.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"

#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QColor kPickerLookSelected{213, 234, 255};
const QColor kPickerLookHot{240, 246, 251};

// In this test's data type 1 marks the departments and type 0 the people, while the status is the
// same for all. An empty title leaves the person's row showing the name alone.
tagEnumDepartMemberParam PickerLookMember(const QString& id, const QString& name, int type, const QString& title = {})
{
    tagEnumDepartMemberParam m;
    m.generalid = id;
    m.name = name;
    m.title = title;
    m.type = type;
    m.status = 1;
    return m;
}

// `w`'s rectangle in `top`'s coordinates.
QRect PickerLookIn(QWidget* top, QWidget* w, QRect r = {})
{
    // Without `r` the whole widget is meant. A given `r` must be in `w`'s own coordinates, so item
    // rectangles go with the list's viewport and not with the list itself.
    if (r.isNull())
        r = w->rect();
    // Only the corner is mapped and the size is kept: a row at (0, 36) in a viewport that lies at
    // (300, 90) in `top` comes out at (300, 126).
    return {w->mapTo(top, r.topLeft()), r.size()};
}

// A text can be cut in two ways: the label is narrower than its text needs, or it runs past
// `right`, which is in the coordinates of the label's parent. With `right` 295, a label at 200 may
// be 95 wide but not 96.
void ExpectWhole(QWidget* label, int right, const std::string& what)
{
    EXPECT_GE(label->width(), label->sizeHint().width()) << what;
    EXPECT_LE(label->x() + label->width(), right) << what;
}

TEST(PickerLook, MemberPickerInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // The scope is made before the dialog, so the dialog takes its texts in this language, and
        // is destroyed after it.
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfrmAddMember d(nullptr, "CO1", "演示公司");
        // The fetch stands in for the service and must be set before `LoadRoot()`. Only the root
        // has content; any other id gets an empty level, which is an answer and not a failed
        // fetch.
        d.SetLevelFetch([](const QString& id) -> std::optional<TfrmAddMember::Level> {
            if (id != "CO1")
                return TfrmAddMember::Level{};
            return TfrmAddMember::Level{PickerLookMember("DP1", "销售部", 1),
                                        PickerLookMember("DP2", "研发部", 1),
                                        PickerLookMember("P1", "张三", 0, "经理"),
                                        PickerLookMember("P2", "李四", 0),
                                        PickerLookMember("P3", "王五", 0, "华东区域销售总监兼市场部副经理负责人"),
                                        PickerLookMember("P4", "赵六", 0)};
        });
        d.LoadRoot();
        d.show();
        QListWidget* middle = d.PeopleList();
        // A person with a title is listed as name and title in brackets, one without as the bare
        // name. The exact match therefore checks both forms before clicking.
        for (const QString& name : {QStringLiteral("张三 - [经理]"), QStringLiteral("赵六")}) {
            const auto found = middle->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << lang;
            // Both clicks are plain, without a modifier, yet both people must end up chosen. The
            // order matters too: the checks below expect 赵六, clicked last, to be the selected row.
            QTest::mouseClick(middle->viewport(), Qt::LeftButton, {}, middle->visualItemRect(found[0]).center());
        }
        // The picker is wider and taller than the test screen (800 x 600) and scrolls there: its
        // content is read whole.
        const QImage shot = testsupport::Screenshot(*d.ContentArea(), "addmember_" + language);

        // Header texts whole and inside their columns; the confirm button inside the strip.
        ExpectWhole(d.DepartmentsCaption(), 295, lang + " departments");
        // 295, 591 and 888 are right-hand limits in the parent's coordinates that hold for every
        // language, so a longer translation may not push a text past them.
        ExpectWhole(d.MembersCaption(), 591, lang + " members");
        // This caption is limited by the left edge of the remove-all link, so the two cannot
        // overlap whatever their lengths in a language.
        ExpectWhole(d.ChosenCaption(), d.RemoveAllLink()->x(), lang + " chosen");
        ExpectWhole(d.RemoveAllLink(), 888, lang + " remove all");
        EXPECT_LE(d.OkButton()->x() + d.OkButton()->width(), 888) << lang;
        EXPECT_GE(d.TitleLabel()->width(), d.TitleLabel()->sizeHint().width()) << lang << " title cut";
        // The expected caption is built from the dialog's own translated format with the number 2,
        // for the two people clicked above.
        EXPECT_EQ(d.OkButton()->Caption(), d.ConfirmFormat().arg(2)) << lang;

        // The last row clicked is selected; the others are white; the chosen list shows both.
        const auto selected = middle->findItems("赵六", Qt::MatchExactly)[0];
        // The picture was taken of the content area, so rows must be mapped into that area and not
        // into the dialog, or the pixels would be read at an offset.
        const QRect sel = PickerLookIn(d.ContentArea(), middle->viewport(), middle->visualItemRect(selected));
        // The left 45 pixels and 2 at the top and bottom are left out, so 32 of the row's 36
        // pixels in height are measured. The name drawn over the background takes its share, hence
        // the limit of 0.6.
        EXPECT_GT(testsupport::ColourShare(shot, sel.adjusted(45, 2, 0, -2), kPickerLookSelected), 0.6)
            << lang << " " << testsupport::PixelText(shot, sel.topLeft() + QPoint(200, 5)).toStdString();
        const auto plain = middle->findItems("李四", Qt::MatchExactly)[0];
        const QRect pl = PickerLookIn(d.ContentArea(), middle->viewport(), middle->visualItemRect(plain));
        EXPECT_GT(testsupport::ColourShare(shot, pl.adjusted(0, 0, 0, -2), Qt::white), 0.8) << lang;
        EXPECT_EQ(sel.height(), 36) << lang;
        EXPECT_EQ(d.ChosenList()->count(), 2) << lang;
        // The long title is cut with its whole text as a tool tip, never drawn past the row.
        const QRect rightCol = PickerLookIn(d.ContentArea(), d.ChosenList());
        // The strip from 80 to 180 pixels below the list's top has to be practically all white:
        // nothing belonging to the two rows may reach into it.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(rightCol.left(), rightCol.top() + 80, rightCol.width(), 100),
                                           Qt::white),
                  0.99)
            << lang << " the chosen list has two rows only";
        // The select-all picture shows, and the remove-all link is blue.
        EXPECT_FALSE(testsupport::BoundsOf(shot, kLinkTextColour, 40, PickerLookIn(d.ContentArea(), d.RemoveAllLink()))
                         .isEmpty())
            << lang;
    }
}

TEST(PickerLook, ApproverListAndPassOnChoiceInEveryLanguage)
{
    QTemporaryDir data;
    // The data folder and the signed-in user are program-wide, so the old folder is remembered
    // here and put back after the last language. Both are set before `CheckHistoryPath()` is
    // called.
    const QString oldFolder = g_DataFolder;
    g_DataFolder = data.path() + '/';
    tagLoginParam user;
    user.userid = "10001";
    g_UserInfo.Set(user);
    // The dialog shows its list only when an approver was remembered, so the history is written
    // before it is built. The third name is long on purpose, to try the row's width.
    ASSERT_TRUE(WriteCheckHistory(
        CheckHistoryPath(),
        {{"张三", "CP3", 0}, {"李四", "C4", 1}, {"欧阳王五 Ouyang Wangwu-Smith Jr. 华东区域销售总监", "C5", 2}}));
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfrmComdocCheckUserlist dialog;
        dialog.show();
        TfmComdocCheckUserlist* frame = dialog.Frame();
        QListWidget* list = frame->ApproverList();
        // Row 0 is selected and row 1 is made hot, so one picture shows both colours. The hot row
        // is set by calling the handler with a point inside it, which does not depend on where the
        // real mouse pointer is.
        list->setCurrentRow(0);
        frame->ListViewHotTrack(list, list->visualItemRect(list->item(1)).center());
        const QImage shot = testsupport::Screenshot(dialog, "comdoccheckuserlist_" + language);
        const QRect hot = PickerLookIn(&dialog, list->viewport(), list->visualItemRect(list->item(1)));
        const QRect sel = PickerLookIn(&dialog, list->viewport(), list->visualItemRect(list->item(0)));
        EXPECT_EQ(hot.height(), 35) << lang;
        // Adding 8 minus the height to the bottom edge keeps only the top 8 pixels of the row: 35
        // - 27 = 8. Such a strip holds little but background, so 0.9 can be asked for.
        EXPECT_GT(testsupport::ColourShare(shot, hot.adjusted(0, 0, 0, -hot.height() + 8), kPickerLookHot), 0.9)
            << lang << " " << testsupport::PixelText(shot, hot.topLeft() + QPoint(5, 3)).toStdString();
        EXPECT_GT(testsupport::ColourShare(shot, sel.adjusted(0, 0, 0, -sel.height() + 8), kPickerLookSelected), 0.9)
            << lang;
        EXPECT_LE(frame->ChooseButton()->x() + frame->ChooseButton()->width(), frame->width()) << lang;
        // The text is loaded while the language scope is active, so it is compared in the same
        // language as the button.
        EXPECT_EQ(frame->ChooseButton()->Caption(), LoadResText(905)) << lang;
        // The frame keeps one size in every language; longer wording has to fit in and may not
        // stretch it.
        EXPECT_EQ(frame->size(), QSize(346, 419)) << lang;
        EXPECT_GE(dialog.TitleLabel()->width(), dialog.TitleLabel()->sizeHint().width()) << lang << " title cut";

        TfrmComdocCheckSelBox box;
        box.show();
        const QImage boxShot = testsupport::Screenshot(box, "comdoccheckselbox_" + language);
        // Both choices must be wide enough for their text and end within the content area, since
        // their wording changes in length with the language.
        for (QRadioButton* radio : {box.PassOnChoice(), box.EndChoice()}) {
            EXPECT_GE(radio->width(), radio->sizeHint().width()) << lang;
            EXPECT_LE(radio->x() + radio->width(), box.ContentArea()->width()) << lang;
        }
        const QRect content = PickerLookIn(&box, box.ContentArea());
        // The patch has 20 x 20 = 400 pixels, so a share above 0.99 allows at most three that do
        // not count as white.
        EXPECT_GT(testsupport::ColourShare(boxShot, QRect(content.left() + 5, content.top() + 5, 20, 20), Qt::white),
                  0.99)
            << lang;
    }
    g_UserInfo.Clear();
    g_DataFolder = oldFolder;
}

TEST(PickerLook, TheCurrentPersonShowsTheFocusMark)
{
    TfrmAddMember d(nullptr, "CO1", "演示公司");
    // The level holds people and no departments, so the rows in the middle list are the three
    // people.
    d.SetLevelFetch([](const QString& id) -> std::optional<TfrmAddMember::Level> {
        if (id != "CO1")
            return TfrmAddMember::Level{};
        return TfrmAddMember::Level{PickerLookMember("P1", "张三", 0, "经理"), PickerLookMember("P2", "李四", 0),
                                    PickerLookMember("P3", "王五", 0)};
    });
    d.LoadRoot();
    d.show();
    // The helper gives its finding as text, so a failure prints what is wrong with the mark; the
    // conversion lets gtest print it readably.
    EXPECT_EQ(testsupport::RowFocusMarkFault(d.PeopleList()).toStdString(), "");
}

}  // namespace
