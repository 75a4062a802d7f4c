/*
 * Drives a tab strip and a page bar with mouse and keyboard events and checks the callbacks they
 * fire, their geometry and their painted pixels. Two fixtures hook those callbacks to lists, and a
 * test takes a list's contents after each step, so an expectation sees only what happened since
 * the last take. The strip switches its page stack itself, while the bar only asks for a page and
 * waits for its owner to set it. The last test puts both into one window and measures a screenshot
 * for each language.
 */
#include "card/cardfonts.h"
#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/tabs/pagebar.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// What a strip reported, in order: "tab <index> <caption>" and "page <index> <page>".
struct Recorder {
    // Grows with each callback until Take empties it; tests compare the whole list, so an extra or
    // reordered report fails too.
    QStringList events;
    // The callbacks keep a bare pointer to this recorder and a reference to the strip, so the
    // strip must not report once the recorder is gone.
    void Attach(TfmDefTabBtn& strip)
    {
        strip.OnTabChanged = [this, &strip](int index, TLinkLabel* label) {
            events << QStringLiteral("tab %1 %2").arg(index).arg(label ? label->text() : QStringLiteral("?"));
            EXPECT_EQ(label, strip.TabLabel(index));
        };
        // A null page is written as "-", which covers both a tab added without a page and one
        // whose page was deleted.
        strip.OnPageChanged = [this](int index, QWidget* page) {
            events << QStringLiteral("page %1 %2").arg(index).arg(page ? page->objectName() : QStringLiteral("-"));
        };
    }
    // Hands over the events and leaves an empty list behind, so a test may also call it just to
    // discard what a preparing step reported.
    QStringList Take() { return std::exchange(events, {}); }
};

// The host is declared first because the stack and the strip are created as its children; it also
// deletes them, so nothing here frees them.
struct StripFixture : ::testing::Test {
    QWidget host;
    QStackedWidget* pages = new QStackedWidget(&host);
    TfmDefTabBtn* strip = new TfmDefTabBtn(&host);
    Recorder rec;

    void SetUp() override
    {
        auto* column = new QVBoxLayout(&host);
        column->addWidget(strip);
        column->addWidget(pages);
        for (const char* name : {"cards", "groups"}) {
            auto* page = new QWidget;
            page->setObjectName(QString::fromLatin1(name));
            pages->addWidget(page);
        }
        strip->AddTab(QStringLiteral("名片"), pages->widget(0));
        strip->AddTab(QStringLiteral("群组"), pages->widget(1));
        strip->AddTab(QStringLiteral("no page"), nullptr);
        // A stack shows its first page by default. Starting on the second makes the later switch
        // to page 0 a real change that the test can see.
        pages->setCurrentIndex(1);
        // Attached after the tabs are added, so the recorder starts empty whatever adding them may
        // report.
        rec.Attach(*strip);
        host.resize(500, 200);
        host.show();
    }
};

TEST_F(StripFixture, ChangesOfTheCurrentTabReportTextThenRequest)
{
    EXPECT_EQ(strip->CurrentTab(), nullptr) << "the first tab is not current until SelectTab";
    strip->SelectTab();
    EXPECT_EQ(rec.Take(), (QStringList{"tab 0 名片", "page 0 cards"}));
    EXPECT_EQ(pages->currentIndex(), 0);

    QTest::mouseClick(strip->TabLabel(1), Qt::LeftButton);
    EXPECT_EQ(rec.Take(), (QStringList{"tab 1 群组", "page 1 groups"}));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(TextColour(strip->TabLabel(1)), TfmDefTabBtn::kActiveTextColor);
    EXPECT_EQ(TextColour(strip->TabLabel(0)), TfmDefTabBtn::kTextColor);

    QTest::mouseClick(strip->TabLabel(1), Qt::LeftButton);
    EXPECT_TRUE(rec.Take().isEmpty()) << "clicking the current tab is silent";
    QTest::mouseClick(strip->TabLabel(2), Qt::RightButton);
    EXPECT_TRUE(rec.Take().isEmpty()) << "only the left button chooses";

    // The keyboard: Tab goes from tab to tab, Space chooses.
    host.activateWindow();
    // A widget has keyboard focus only in an active window, so the focus checks below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    strip->TabLabel(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip->TabLabel(0), Qt::Key_Tab);
    ASSERT_TRUE(strip->TabLabel(1)->hasFocus());
    QTest::keyClick(strip->TabLabel(1), Qt::Key_Tab);
    ASSERT_TRUE(strip->TabLabel(2)->hasFocus());
    QTest::keyClick(strip->TabLabel(2), Qt::Key_Space);
    EXPECT_EQ(rec.Take(), (QStringList{"tab 2 no page", "page 2 -"}));
    // Moves off tab 2 and drops the reports. Choosing the current tab is silent, so without this
    // step the next call would have nothing to report.
    strip->SelectTabByIndex(1);
    rec.Take();

    strip->SelectTabByIndex(2);
    EXPECT_EQ(rec.Take(), (QStringList{"tab 2 no page", "page 2 -"}));
    EXPECT_EQ(pages->currentIndex(), 1) << "a tab without a page leaves the pages alone";
    // Valid indexes are 0 to 2; -1 and 3 lie just outside. Such a call must neither report nor
    // move the current tab.
    for (int outside : {-1, 3, 100})
        strip->SelectTabByIndex(outside);
    EXPECT_TRUE(rec.Take().isEmpty());
    EXPECT_EQ(strip->CurrentTab(), strip->TabLabel(2));

    QLabel stranger;
    // A label that is not in the strip yields 0, the same answer as the first tab, so the result
    // alone does not prove that the label belongs to the strip.
    EXPECT_EQ(strip->IndexOfTab(&stranger), 0);
    EXPECT_EQ(strip->IndexOfTab(strip->TabLabel(2)), 2);
}

TEST_F(StripFixture, ReportsWithoutListenersAndAfterThePageIsGone)
{
    // Deleted while tab 0 still refers to it: the strip must notice and report a null page instead
    // of a dangling pointer.
    delete pages->widget(0);
    // With the first callback cleared, the page report must still arrive.
    strip->OnTabChanged = nullptr;
    strip->SelectTab();
    EXPECT_EQ(rec.Take(), QStringList{"page 0 -"});
}

TEST(TabStrip, WidthsFollowTheCaption)
{
    TfmDefTabBtn strip;
    // Measured with the label's own font, so the expected widths hold whichever font the machine
    // supplies.
    const QFontMetrics fm(strip.AddTab(QStringLiteral("x"), nullptr)->font());
    EXPECT_EQ(strip.TabPanel(0)->width(), 88) << "a short caption gets the smallest width";
    // A caption about 100 pixels wide, and one just at the smallest width.
    QString wide;
    // Stops at 100 pixels or more, so with the 20 pixels of padding the tab is at least 120 wide,
    // well clear of the 88-pixel minimum.
    while (fm.horizontalAdvance(wide) < 100)
        wide += QStringLiteral("名");
    strip.AddTab(wide, nullptr);
    EXPECT_EQ(strip.TabPanel(1)->width(), fm.horizontalAdvance(wide) + 20);
    QString edge;
    // Ends with the longest run of "i" that still fits: caption plus padding is at most 88, and
    // one more letter would exceed it.
    while (fm.horizontalAdvance(edge + QStringLiteral("i")) + 20 <= 88)
        edge += QStringLiteral("i");
    strip.AddTab(edge, nullptr);
    EXPECT_EQ(strip.TabPanel(2)->width(), 88);

    // Left to right in the order added, the holder as wide as its tabs.
    EXPECT_EQ(strip.TabPanel(0)->x(), 0);
    EXPECT_EQ(strip.TabPanel(1)->x(), 88);
    // If the wide caption measures 104, its tab is 124 wide, the third tab starts at 88 + 124 =
    // 212 and the holder is 300 wide.
    EXPECT_EQ(strip.TabPanel(2)->x(), 88 + strip.TabPanel(1)->width());
    EXPECT_EQ(strip.TabHolder()->width(), 88 * 2 + strip.TabPanel(1)->width());
    EXPECT_EQ(strip.TabHolder()->x(), 10);
    EXPECT_EQ(strip.height(), 40);
}

// The first tab's underline matches the tab exactly. A later one starts one pixel further left and
// is one pixel wider, so its right end still meets the tab's. Going back to the first tab shows
// that the offset does not stick.
TEST(TabStrip, UnderlineOfFirstAndLaterTabs)
{
    TfmDefTabBtn strip;
    for (const char* caption : {"消息", "名片", "单位"})
        strip.AddTab(QString::fromUtf8(caption), nullptr);
    strip.SelectTab();
    const QWidget* first = strip.TabPanel(0);
    EXPECT_EQ(strip.Underline()->geometry(), QRect(first->x(), 38, first->width(), 2));
    strip.SelectTabByIndex(1);
    const QWidget* second = strip.TabPanel(1);
    EXPECT_EQ(strip.Underline()->geometry(), QRect(second->x() - 1, 38, second->width() + 1, 2));
    strip.SelectTabByIndex(0);
    EXPECT_EQ(strip.Underline()->geometry(), QRect(first->x(), 38, first->width(), 2));
}

// A page bar and what it asked for.
struct BarFixture : ::testing::Test {
    // Used as a window of its own, with no parent; the tests play the owner by setting the count
    // and the current page.
    Tfmpagebar bar;
    QList<int> requested;
    void SetUp() override
    {
        bar.OnPageRequest = [this](int page) { requested << page; };
        bar.show();
    }
    QList<int> Take() { return std::exchange(requested, {}); }
};

TEST_F(BarFixture, ArrowsRequestPagesInsideTheCount)
{
    // The values index the array of arrows in the loop below, so both must keep the same order.
    enum Arrow { First, Previous, Next, Last };
    const struct {
        int current, count;
        Arrow arrow;
        QList<int> expected;
    } cases[] = {
        {1, 1, First, {}},
        {1, 1, Previous, {}},
        {1, 1, Next, {}},
        {1, 1, Last, {}},
        {1, 7, First, {}},
        {1, 7, Previous, {}},
        {1, 7, Next, {2}},
        {1, 7, Last, {7}},
        {7, 7, First, {1}},
        {7, 7, Previous, {6}},
        {7, 7, Next, {}},
        {7, 7, Last, {}},
        {3, 7, First, {1}},
        {3, 7, Previous, {2}},
        {3, 7, Next, {4}},
        {3, 7, Last, {7}},
        // A current page the owner left beyond the count.
        {9, 7, Previous, {}},
        {9, 7, Next, {}},
        {9, 7, Last, {}},
        {9, 7, First, {1}},
    };
    for (const auto& c : cases) {
        // Neither setter clamps: with 9 of 7 the current page stays 9. Previous would then lead to
        // 8, still past the count, so nothing is requested, while First still asks for 1.
        bar.SetPageCount(c.count);
        bar.SetCurrentPage(c.current);
        TLinkLabel* arrows[] = {bar.FirstArrow(), bar.PreviousArrow(), bar.NextArrow(), bar.LastArrow()};
        QTest::mouseClick(arrows[c.arrow], Qt::LeftButton);
        EXPECT_EQ(Take(), c.expected) << "page " << c.current << " of " << c.count << " arrow " << c.arrow;
        EXPECT_EQ(bar.CurrentPage(), c.current) << "the bar waits for its owner";
    }
}

TEST_F(BarFixture, EnterInThePageFieldClampsOrRequestsNothing)
{
    // Numbers are clamped to 1 to 7, even those too large for an int: 2147483648 is one more than
    // a 32-bit int holds. Empty or non-numeric text requests nothing and stays as typed.
    const struct {
        const char* typed;
        QList<int> expected;
        const char* shown;
    } cases[] = {
        {"3", {3}, "3"},          {"99", {7}, "7"}, {"0", {1}, "1"},
        {"007", {7}, "7"},        {"", {}, ""},     {"99999999999999999999999999", {7}, "7"},
        {"2147483648", {7}, "7"}, {"x1", {}, "x1"}, {"-2", {}, "-2"},
    };
    bar.SetPageCount(7);
    for (const auto& c : cases) {
        bar.SetCurrentPage(2);
        // Setting the text directly gets past the filter on typed keys, which is how "x1" and "-2"
        // reach the field at all.
        bar.PageField()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(bar.PageField(), Qt::Key_Return);
        EXPECT_EQ(Take(), c.expected) << '"' << c.typed << '"';
        EXPECT_EQ(bar.PageField()->text(), QString::fromLatin1(c.shown)) << '"' << c.typed << '"';
    }
    // Other keys are the field's: digits only.
    bar.PageField()->clear();
    QTest::keyClicks(bar.PageField(), QStringLiteral("4a-5"));
    EXPECT_EQ(bar.PageField()->text(), "45");
    EXPECT_TRUE(Take().isEmpty());
    // The keypad's Enter counts like Return. The field holds 45 and the count is still 7, so page
    // 7 is requested.
    QTest::keyClick(bar.PageField(), Qt::Key_Enter);
    EXPECT_EQ(Take(), QList<int>{7});
}

TEST_F(BarFixture, FieldsShowWhatTheOwnerSets)
{
    EXPECT_EQ(bar.CurrentPage(), 1);
    EXPECT_EQ(bar.PageCount(), 1);
    EXPECT_EQ(bar.PageSize, 30);
    // Set while the count is still 1, so this also shows that a page beyond the count is kept
    // until the count catches up.
    bar.SetCurrentPage(12);
    bar.SetPageCount(40);
    EXPECT_EQ(bar.PageField()->text(), "12");
    EXPECT_EQ(bar.PageCountLabel()->text(), "40");
    // Sent straight to the label, so the result does not depend on where the real pointer is.
    // Hovering adds only the underline; the bold stays throughout.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(bar.NextArrow(), &enter);
    EXPECT_TRUE(bar.NextArrow()->font().underline());
    EXPECT_TRUE(bar.NextArrow()->font().bold());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar.NextArrow(), &leave);
    EXPECT_FALSE(bar.NextArrow()->font().underline());
    EXPECT_TRUE(bar.NextArrow()->font().bold());
}

TEST_F(BarFixture, KeyboardReachesTheArrowsAndTheField)
{
    bar.SetPageCount(7);
    bar.SetCurrentPage(3);
    bar.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    bar.FirstArrow()->setFocus(Qt::TabFocusReason);
    // Begins with the first arrow, so four Tab presses complete the chain of five. The page field
    // sits in the middle, between Previous and Next.
    QList<QWidget*> chain{bar.focusWidget()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(bar.focusWidget(), Qt::Key_Tab);
        chain << bar.focusWidget();
    }
    EXPECT_EQ(
        chain,
        (QList<QWidget*>{bar.FirstArrow(), bar.PreviousArrow(), bar.PageField(), bar.NextArrow(), bar.LastArrow()}));
    QTest::keyClick(bar.LastArrow(), Qt::Key_Return);
    QTest::keyClick(bar.LastArrow(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(bar.NextArrow(), Qt::Key_Space);
    // Return on the last arrow asks for 7, but the bar stays on page 3 because nobody answers the
    // request, so Space on Next asks for 4.
    EXPECT_EQ(Take(), (QList<int>{7, 4}));
    const QStringList names{bar.FirstArrow()->accessibleName(), bar.PreviousArrow()->accessibleName(),
                            bar.NextArrow()->accessibleName(), bar.LastArrow()->accessibleName()};
    EXPECT_EQ(names, (QStringList{LoadResText(5075), LoadResText(5076), LoadResText(5077), LoadResText(5078)}))
        << "the arrows' glyphs say nothing to a screen reader";
}

TEST(TabStripLook, StripWithPageBarInEachLanguage)
{
    InstallCardFontSubstitutes();
    for (const QString& language : testsupport::WindowLanguages()) {
        // Must be in place before the captions are loaded and the widgets built, and lasts for one
        // pass of the loop.
        testsupport::LanguageScope scope(language);
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette p = host.palette();
        p.setColor(QPalette::Window, Qt::white);
        host.setPalette(p);
        auto* strip = new TfmDefTabBtn(&host);
        auto* bar = new Tfmpagebar(&host);
        for (int id : {307, 305, 309, 861})
            strip->AddTab(LoadResText(id), nullptr);
        // The second tab is chosen because its underline has the one-pixel offset that the first
        // tab's lacks.
        strip->SelectTabByIndex(1);
        bar->SetPageCount(128);
        bar->SetCurrentPage(12);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(strip);
        column->addWidget(bar, 0, Qt::AlignLeft);
        column->addStretch(1);
        host.resize(520, 80);
        const QImage shot = testsupport::Screenshot(host, QStringLiteral("tabstrip_pagebar_%1").arg(language));
        const std::string lang = language.toStdString();

        // The underline: two rows under the current (second) tab, one pixel wider to the left.
        const QWidget* tab = strip->TabPanel(1);
        const QPoint at = tab->mapTo(&host, QPoint(0, 0));
        const QRect underline(at.x() - 1, at.y() + 38, tab->width() + 1, 2);
        // A share of 1.0 means the expected rectangle is completely filled; the bounds taken over
        // the window's full width then show that the colour appears nowhere else in those two
        // rows.
        EXPECT_EQ(testsupport::ColourShare(shot, underline, TfmDefTabBtn::kActiveTextColor), 1.0) << lang;
        EXPECT_EQ(testsupport::BoundsOf(shot, TfmDefTabBtn::kActiveTextColor, 0, QRect(0, at.y() + 38, 520, 2)),
                  underline)
            << lang;
        // The current caption in the active colour, the others in dark grey.
        for (int i = 0; i < strip->TabCount(); ++i) {
            const QWidget* t = strip->TabPanel(i);
            // Only 36 rows high, to stop short of the underline at row 38. That line has the
            // active colour too and reaches one pixel into the first tab, which would otherwise
            // count as blue.
            const QRect caption(t->mapTo(&host, QPoint(0, 0)), QSize(t->width(), 36));
            const bool blue = testsupport::BoundsOf(shot, TfmDefTabBtn::kActiveTextColor, 40, caption).isValid();
            EXPECT_EQ(blue, i == 1) << lang << " tab " << i;
            if (i != 1) {
                EXPECT_TRUE(testsupport::BoundsOf(shot, Qt::black, 70, caption).isValid()) << lang << " tab " << i;
            }
            EXPECT_LE(QFontMetrics(strip->TabLabel(i)->font()).horizontalAdvance(strip->TabLabel(i)->text()),
                      t->width())
                << lang << " tab " << i;
        }
        // The four arrows in their blue, each inside its own label.
        for (TLinkLabel* arrow : {bar->FirstArrow(), bar->PreviousArrow(), bar->NextArrow(), bar->LastArrow()}) {
            const QRect r(arrow->mapTo(&host, QPoint(0, 0)), arrow->size());
            EXPECT_TRUE(testsupport::BoundsOf(shot, kLinkTextColour, 40, r).isValid()) << lang;
            // QRect::right() is left + width - 1, hence the -1: a label 20 wide at x = 10 ends at
            // 29 and has room for a 20-pixel glyph.
            EXPECT_GE(r.right(), r.left() + QFontMetrics(arrow->font()).horizontalAdvance(arrow->text()) - 1);
        }
        // Maps the point just past the last arrow's right edge, so an arrow ending exactly at 206
        // still passes.
        EXPECT_LE(bar->LastArrow()->mapTo(&host, QPoint(bar->LastArrow()->width(), 0)).x(), bar->x() + 206)
            << "the bar keeps to its 206 pixels";
    }
}

}  // namespace
