// How the organisation tree and the discussion group's member view look in the three
// languages, with a real card beside them; the pictures stay in build/test-artifacts/.
#include "cards/view/viewcarddetail.h"
#include "company/deptcarddelegate.h"
#include "company/fmdeptcardview.h"
#include "company/fmorganization.h"
#include "company/panesplitter.h"
#include "shell/base/imagebutton.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/company/directoryfixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Colours looked for in the pictures: the row under the mouse, the administrator tag and the face
// of the button bar.
const QColor kDirectoryLookHot(240, 246, 251);
const QColor kTag(254, 139, 53);
const QColor kBarFace(240, 244, 246);

class DirectoryLook : public DirectoryFixture {
protected:
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        // Has to follow the base SetUp, which installs the recording view; these pictures need the
        // real card.
        RegisterCardDetailView();
    }
    // Moves a rectangle from one widget's coordinates to another's, as the pictures are measured
    // in those of the whole frame. The size stays.
    static QRect In(QWidget* from, QWidget* to, const QRect& r) { return {from->mapTo(to, r.topLeft()), r.size()}; }
};

TEST_F(DirectoryLook, MemberViewShowsTheAdministratorTagHotRowAndCard)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // Set before the view is built, so that its texts are made in this language.
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfmDeptCardView v;
        v.resize(784, 500);
        v.show();
        v.ShowGroupMembers(Group(10), QStringLiteral("CO1"));
        ASSERT_GT(v.Model()->Count(), 5) << lang;
        v.OpenRow(4);  // 张三
        // Row 4 is opened and current while the mouse goes to row 1. The hot colour found on row 1
        // can then not come from the selection.
        v.MemberList()->setCurrentIndex(v.MemberList()->model()->index(4, 0));
        const int admin = 1;  // 李四
        QWidget* viewport = v.MemberList()->viewport();
        v.MemberListMouseMove(v.NameRect(admin).center());
        const QImage shot = testsupport::Screenshot(v, QStringLiteral("deptcardview_%1").arg(language));

        const QRect row = In(viewport, &v, v.MemberList()->visualRect(v.MemberList()->model()->index(admin, 0)));
        const QRect name = In(viewport, &v, v.NameRect(admin));
        // Only an 18 pixel strip at the left is measured, without the row's last pixel line. The
        // share of 0.95 leaves room for a few other pixels.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(row.left(), row.top(), 18, row.height() - 1), kDirectoryLookHot),
                  0.95)
            << lang << " " << testsupport::PixelText(shot, row.topLeft() + QPoint(3, 3)).toStdString();
        // The tag is sought in 120 pixels right of the name. It fills just part of them, so over
        // one percent of its colour is enough; a plain member's row must have none at all.
        const QRect tag(name.right() + 4, row.top(), 120, row.height() - 1);
        EXPECT_GT(testsupport::ColourShare(shot, tag, kTag, 40), 0.01) << lang;
        const QRect plainRow = In(viewport, &v, v.MemberList()->visualRect(v.MemberList()->model()->index(4, 0)));
        EXPECT_EQ(testsupport::ColourShare(shot, plainRow, kTag, 40), 0.0) << lang << ": no tag on a member";
        EXPECT_TRUE(v.Splitter()->PaneShown()) << lang;
        EXPECT_GE(v.Splitter()->Pane()->width(), 200) << lang;
        // The underline of the hovered name sits just below the text.
        EXPECT_TRUE(v.Delegate()->OverName()) << lang;
    }
}

TEST_F(DirectoryLook, OrganisationTreeShowsButtonsTreeAndCard)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfmOrganization f;
        f.resize(847, 400);
        f.show();
        f.ShowCompany(Company());
        // This search looks at top-level items only, and the caption includes the count, "(2)". 张三
        // lies deeper and needs the recursive search, after the department was chosen and its
        // change handled.
        auto found = f.OrgTree()->findItems(QStringLiteral("销售部 (2)"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << lang;
        f.OrgTree()->setCurrentItem(found.first());
        QCoreApplication::processEvents();  // the frame takes the change up from the event loop
        found = f.OrgTree()->findItems(QStringLiteral("张三"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << lang;
        f.OrgTree()->setCurrentItem(found.first());
        QCoreApplication::processEvents();  // the frame takes the change up from the event loop
        const QImage shot = testsupport::Screenshot(f, QStringLiteral("organization_%1").arg(language));

        TImageButton* ex = f.ExchangeButton();
        TImageButton* msg = f.MessageButton();
        ASSERT_TRUE(ex->isVisible() && msg->isVisible()) << lang;
        // A button's geometry is relative to its parent, so both are mapped into the frame before
        // they are compared.
        const QRect exRect = In(ex->parentWidget(), &f, ex->geometry());
        const QRect msgRect = In(msg->parentWidget(), &f, msg->geometry());
        EXPECT_LT(exRect.right(), msgRect.left()) << lang << ": the buttons do not overlap";
        // Captions differ in length by language; the text must fit the button in all of them.
        for (TImageButton* b : {ex, msg})
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << lang;
        // Samples the bar from 15 to 6 pixels left of the first button, where nothing but its face
        // should show.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(exRect.left() - 15, 2, 10, 30), kBarFace), 0.95) << lang;
        EXPECT_TRUE(f.Splitter()->PaneShown()) << lang;
        EXPECT_GE(f.Splitter()->Pane()->width(), 200) << lang;
        EXPECT_GE(f.OrgTree()->visualItemRect(found.first()).height(), 32) << lang << ": rows fit the icon slots";
    }
}

TEST_F(DirectoryLook, TheMemberViewsCurrentRowShowsTheFocusMark)
{
    TfmDeptCardView v;
    v.resize(784, 500);
    v.show();
    v.ShowGroupMembers(Group(10), QStringLiteral("CO1"));
    ASSERT_GT(v.Model()->Count(), 2);
    // The helper's finding is compared as text, so a failure prints what it found instead of a
    // bare false.
    EXPECT_EQ(testsupport::RowFocusMarkFault(v.MemberList()).toStdString(), "");
}

}  // namespace
