// How the company page's rows look and where their administrator icon answers, in the three
// languages; the pictures stay in build/test-artifacts/.
#include "company/companykinds.h"
#include "company/companyrowdelegate.h"
#include "company/companyrows.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/common/windowclasses.h"
#include "tests/company/companyfixture.h"

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

constexpr int kSelected = 2;
constexpr int kHot = 1;
constexpr int kMarkedNotices = 4;
constexpr int kCompanyLookSecondHeader = 13;
constexpr int kAdministered = kCompanyLookSecondHeader + 4;

// Pixels of `area` that are clearly red.
int RedPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return n;
}

class CompanyLook : public CompanyFixture {
protected:
    // A row's rectangle in the page's coordinates.
    QRect PageRect(TfmCompany& page, int row) const
    {
        const QRect r = page.CompanyList()->visualRect(page.Model()->index(row));
        return {page.CompanyList()->viewport()->mapTo(&page, r.topLeft()), r.size()};
    }
    QRect ViewRect(TfmCompany& page, int row) const { return page.CompanyList()->visualRect(page.Model()->index(row)); }
    // A page tall enough that the administered group's row shows whole once the second header
    // is open. Of a row below the fold only the first click lands where the test aimed: the
    // view scrolls a pressed row into view a double-click interval later, which under a slow
    // first wait box comes before the next click.
    std::unique_ptr<TfmCompany> PageWithTheGroupsOpen()
    {
        auto page = LoadedPage();
        page->resize(900, 720);
        ClickRow(*page, kCompanyLookSecondHeader);
        return page;
    }
};

TEST_F(CompanyLook, RowsShowHoverSelectionMarkAndAdministratorIconInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        Mark(1, "CO1");
        auto page = PageWithTheGroupsOpen();
        ClickRow(*page, kSelected);
        page->ListMouseMove(ViewRect(*page, kHot).center());
        const QImage shot = testsupport::Screenshot(*page, "company_rows_" + language);
        const std::string lang = language.toStdString();

        const QRect hot = PageRect(*page, kHot);
        const QRect selected = PageRect(*page, kSelected);
        const QRect plain = PageRect(*page, kSelected + 1);
        EXPECT_GT(
            testsupport::ColourShare(shot, hot.adjusted(0, 0, -hot.width() + 10, 0), TCompanyRowDelegate::kHotColour),
            0.9)
            << lang << " " << testsupport::PixelText(shot, hot.topLeft() + QPoint(3, 3)).toStdString();
        EXPECT_GT(testsupport::ColourShare(shot, selected.adjusted(0, 0, -selected.width() + 10, 0),
                                           TCompanyRowDelegate::kSelectedColour),
                  0.9)
            << lang << " " << testsupport::PixelText(shot, selected.topLeft() + QPoint(3, 3)).toStdString();
        EXPECT_GT(testsupport::ColourShare(shot, plain.adjusted(0, 0, -plain.width() + 10, 0),
                                           TCompanyRowDelegate::kListColour),
                  0.9)
            << lang;

        const QRect marked = PageRect(*page, kMarkedNotices);
        const int right = marked.x() + marked.width();
        EXPECT_GT(RedPixels(shot, QRect(right - 24, marked.top(), 12, marked.height())), 20) << lang;
        EXPECT_EQ(RedPixels(shot, QRect(right - 24, plain.top(), 12, plain.height())), 0) << lang;

        // Below the last row the list keeps its colour.
        const QRect last = PageRect(*page, page->Model()->Count() - 1);
        QWidget* viewport = page->CompanyList()->viewport();
        const int listBottom = viewport->mapTo(page.get(), QPoint(0, viewport->height() - 1)).y();
        ASSERT_GT(listBottom - last.bottom(), 10) << lang << ": the page leaves room below the rows";
        EXPECT_GT(testsupport::ColourShare(
                      shot, QRect(last.left(), last.bottom() + 1, last.width(), listBottom - last.bottom()),
                      TCompanyRowDelegate::kListColour),
                  0.95)
            << lang;

        const QRect admin = TCompanyRowDelegate::AdminIconBox(PageRect(*page, kAdministered));
        ASSERT_TRUE(shot.rect().contains(admin)) << lang;
        EXPECT_LT(testsupport::ColourShare(shot, admin, TCompanyRowDelegate::kListColour), 0.8) << lang;
        const QRect noAdmin = TCompanyRowDelegate::AdminIconBox(PageRect(*page, kCompanyLookSecondHeader + 1));
        EXPECT_EQ(testsupport::ColourShare(shot, noAdmin, TCompanyRowDelegate::kListColour), 1.0) << lang;

        // A caption is drawn whole, or cut with "..." and whole in the row's tooltip.
        for (int row = 0; row < page->Model()->Count(); ++row) {
            const int width = ViewRect(*page, row).width();
            const QString caption = page->Model()->Row(row)->caption;
            const QString drawn = page->Delegate()->DrawnCaption(row, width);
            if (drawn == caption) {
                EXPECT_TRUE(page->Delegate()->ToolTipOf(row, width).isEmpty()) << lang << " row " << row;
            } else {
                EXPECT_TRUE(drawn.endsWith("...")) << lang << " row " << row;
                EXPECT_EQ(page->Delegate()->ToolTipOf(row, width), caption) << lang << " row " << row;
            }
        }
        DbUnreadMarkClear({UnreadMarkKind::CompanyNotice, QStringLiteral("CO1")});
    }
}

TEST_F(CompanyLook, OnlyTheAdministratorIconBoxOpensTheGroupsDataDialog)
{
    int shown = 0;
    QString shownName;
    RegisterDefGroupInfoDialog([&](QWidget*, tagEnumGroupParam& group) {
        ++shown;
        shownName = group.groupname;
        group.groupname = "云帆项目组（新）";
        return 1;
    });
    auto page = PageWithTheGroupsOpen();
    const QRect r = ViewRect(*page, kAdministered);
    const int right = r.x() + r.width();
    QWidget* viewport = page->CompanyList()->viewport();
    ASSERT_TRUE(viewport->rect().contains(r));

    for (int x : {right - 12, right - 31, right - 5, r.left() + 60}) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(x, r.center().y()));
        EXPECT_EQ(shown, 0) << "x = right - " << right - x;
    }
    EXPECT_EQ(page->SelectedRow(), kAdministered);
    EXPECT_TRUE(Bodies("getgroupinfo").isEmpty());

    page->ListMouseMove(QPoint(right - 30, r.top()));
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    page->ListMouseMove(QPoint(right - 12, r.top()));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);

    for (int y : {r.top(), r.bottom()}) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(right - 30, y));
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(shownName, "云帆项目组") << "the dialog shows the group as the service has it now";
    ASSERT_EQ(Bodies("getgroupinfo").size(), 2);
    EXPECT_EQ(Bodies("getgroupinfo")[0]["groupid"].toString(), "CG2");
    EXPECT_EQ(Bodies("getgroupinfo")[0]["flag"].toInt(), 1);
    EXPECT_EQ(page->Model()->Row(kAdministered)->caption, "云帆项目组（新）") << "the row follows the dialog's change";
}

// The keyboard has no spot to aim at: Space or Enter on the selected row does what its click
// does, the administrator icon's dialog included; a row without an action takes the keys quietly.
TEST_F(CompanyLook, SpaceOrEnterOnTheSelectedRowDoesWhatItsClickDoes)
{
    int shown = 0;
    RegisterDefGroupInfoDialog([&](QWidget*, tagEnumGroupParam&) {
        ++shown;
        return 2;
    });
    auto page = LoadedPage();
    page->resize(900, 720);
    QListView* list = page->CompanyList();
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(page->Model()->index(kCompanyLookSecondHeader));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(page->Model()->Row(kCompanyLookSecondHeader)->expanded);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(page->Model()->Row(kCompanyLookSecondHeader)->expanded);
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(page->Model()->Row(kCompanyLookSecondHeader)->expanded) << "a modified key is no click";
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(page->Model()->Row(kCompanyLookSecondHeader)->expanded) << "the keypad's Enter";

    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(page->SelectedRow(), kCompanyLookSecondHeader + 1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(shown, 0) << "a fixed group has no dialog";
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(page->SelectedRow(), kAdministered);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(shown, 1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(shown, 2);
}

// A row picked for the first time makes its frame, which loads under a modal wait box; the
// release of the user's click comes while the box is up and is lost to the page. The click on an
// unselected group's icon must open its dialog all the same.
TEST_F(CompanyLook, OneClickOnTheIconOfAnUnselectedGroupOpensItsDialog)
{
    int shown = 0;
    RegisterDefGroupInfoDialog([&](QWidget*, tagEnumGroupParam&) {
        ++shown;
        return 2;
    });
    auto page = PageWithTheGroupsOpen();
    ASSERT_NE(page->SelectedRow(), kAdministered);
    QWindow* window = page->windowHandle();
    const QPoint icon = page->CompanyList()->viewport()->mapTo(
        page.get(), TCompanyRowDelegate::AdminIconBox(ViewRect(*page, kAdministered)).center());
    bool released = false;
    RegisterCompanyFrame(rowkind::kDiscussionGroup, [&](QWidget* host, const TCompanyFrameContext& context) {
        auto* frame = new TCountingFrame(host, context);
        QDialog waitBox(page.get());
        waitBox.setProperty(testsupport::WindowClassRecord::kStandIn, true);
        QTimer::singleShot(0, &waitBox, [&] {
            QTest::mouseRelease(window, Qt::LeftButton, {}, icon);
            released = true;
            waitBox.done(0);
        });
        waitBox.exec();
        return frame;
    });
    QTest::mousePress(window, Qt::LeftButton, {}, icon);
    if (!released)
        QTest::mouseRelease(window, Qt::LeftButton, {}, icon);
    EXPECT_EQ(page->SelectedRow(), kAdministered);
    EXPECT_EQ(shown, 1);
}

// Opening a header can give the list its scroll bar, which narrows the rows. The user clicks
// the icon where it is drawn, with no move of the mouse since opening the header: the first
// click opens the dialog.
TEST_F(CompanyLook, TheIconAnswersWhereItIsDrawnOnceTheListScrolls)
{
    int shown = 0;
    RegisterDefGroupInfoDialog([&](QWidget*, tagEnumGroupParam&) {
        ++shown;
        return 2;
    });
    auto page = LoadedPage();
    QListView* list = page->CompanyList();
    ASSERT_FALSE(list->verticalScrollBar()->isVisible()) << "the closed list fits the page";
    ClickRow(*page, kCompanyLookSecondHeader);
    ASSERT_TRUE(list->verticalScrollBar()->isVisible()) << "the open list does not";
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());

    const QImage shot = testsupport::Screenshot(*list->viewport(), "company_rows_scrolled");
    const QRect row = ViewRect(*page, kAdministered);
    ASSERT_TRUE(list->viewport()->rect().contains(row.center()));
    // The trophy's orange, sought across the whole row.
    QRect trophy;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 100 && c.green() < 190 && c.blue() < 80)
                trophy |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(trophy.isEmpty()) << "the icon is drawn";
    EXPECT_LE(trophy.right(), list->viewport()->width() - 1) << "the icon is drawn inside the narrowed row";

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, trophy.center());
    EXPECT_EQ(page->SelectedRow(), kAdministered);
    EXPECT_EQ(shown, 1) << "the first click on the drawn icon";
}

TEST_F(CompanyLook, TheHeaderBarAndTheNoCompanyTextInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        {
            auto page = LoadedPage();
            ClickRow(*page, kCompanyLookSecondHeader);
            const QImage shot = testsupport::Screenshot(*page, "company_header_" + language);
            TButtonLabel* button = page->NewDiscussButton();
            ASSERT_TRUE(button->isVisible()) << lang;
            EXPECT_EQ(button->Caption(), LoadResText(801));
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->Caption()) + 20) << lang;
            EXPECT_GE(button->width(), 125) << lang;
            const QLabel* title = page->findChild<QLabel*>("TitleLabel");
            EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width()) << lang;
            EXPECT_FALSE(shot.isNull());
        }
        standin.Script("enummycompany", R"({"returnCode":0,"returnValue":{"tcount":0,"companys":[]}})");
        auto empty = LoadedPage();
        const QImage shot = testsupport::Screenshot(*empty, "company_none_" + language);
        const QRect text = empty->NoCompanyText()->geometry();
        EXPECT_EQ(empty->NoCompanyText()->mapTo(empty.get(), QPoint(0, 0)), QPoint(20, 50)) << lang;
        // Dark text is drawn, and the whole text fits without scrolling.
        EXPECT_LT(testsupport::ColourShare(shot, QRect(20, 50, text.width() - 20, 60), QColor(255, 255, 255), 60), 0.99)
            << lang;
        EXPECT_EQ(empty->NoCompanyText()->verticalScrollBar()->maximum(), 0) << lang;
    }
}

// The keyboard's row shows the focus mark; a click shows none.
TEST_F(CompanyLook, TheCurrentRowShowsTheFocusMarkOnlyByKeyboard)
{
    auto page = LoadedPage();
    page->resize(900, 720);
    EXPECT_EQ(testsupport::RowFocusMarkFault(page->CompanyList()).toStdString(), "");
    EXPECT_EQ(testsupport::MouseFocusChange(page->CompanyList(), kHot).toStdString(), "");
}

}  // namespace
