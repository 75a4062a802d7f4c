// A document with thousands of attachments: its details make the rows the page shows (and a page
// either side) and no more, Tab walks on through every attachment with a name a screen reader reads, and one far
// down the list opens (is offered for saving) by the mouse and by the keyboard.
#include "company/documents/comdocdetails.h"
#include "company/documents/focusscrollarea.h"
#include "core/text/outsidetext.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/taborder.h"
#include "tests/company/comdocdetailsfixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kAttachments = 3000;

QString FileName(int i)
{
    return QStringLiteral("第%1号附件.docx").arg(i);
}

class ComdocManyAttachments : public ComdocDetailsFixture {
protected:
    std::unique_ptr<TfmComdocDetails> Open()
    {
        auto frame = Frame();
        auto doc = Doc("DOC1", 0, 1);
        for (int i = 0; i < kAttachments; ++i) {
            tagChatAttachment a;
            a.filename = FileName(i);
            a.resid = QStringLiteral("R%1").arg(i);
            doc->attachfiles.append(a);
        }
        frame->ShowDoc(doc);
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        return frame;
    }
    // The file names the save dialog was offered, in order.
    QStringList Offered() const
    {
        QStringList names;
        for (const auto& a : prompter.asked)
            if (a.kind == "save")
                names << a.text;
        return names;
    }
    // Whether `w` shows whole in the page's view.
    static bool InView(const TfmComdocDetails& frame, const QWidget* w)
    {
        const QWidget* view = frame.ScrollBox()->viewport();
        const QRect at(w->mapTo(view, QPoint(0, 0)), w->size());
        return view->rect().contains(at);
    }
};

TEST_F(ComdocManyAttachments, OnlyTheRowsThePageShowsAreMade)
{
    const auto frame = Open();
    const int links = int(frame->findChildren<TLinkLabel*>().size());
    EXPECT_GE(links, 5);
    EXPECT_LE(links, 50) << "a control for each of " << kAttachments << " attachments";
    EXPECT_LE(testsupport::TabChain(frame.get()).size(), 60);
    EXPECT_EQ(frame->AttachmentLink(0)->accessibleName(), IsolatedName(FileName(0)));

    // The page is as long as all rows: scrolled to its end it shows the last attachments.
    QScrollBar* bar = frame->ScrollBox()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    TLinkLabel* last = frame->AttachmentLink(kAttachments - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(InView(*frame, last));
    EXPECT_EQ(last->text(), IsolatedName(FileName(kAttachments - 1)));
    EXPECT_EQ(frame->AttachmentLink(0), nullptr) << "the rows far above are let go";
    EXPECT_LE(frame->findChildren<TLinkLabel*>().size(), 50);
    testsupport::Screenshot(*frame, QStringLiteral("comdoc_many_attachments_end"));
}

TEST_F(ComdocManyAttachments, TheMouseOpensAnAttachmentFarDownTheList)
{
    const auto frame = Open();
    const int far = 2345;
    QScrollBar* bar = frame->ScrollBox()->verticalScrollBar();
    // Drag the page down until that row shows, as a user would with the scroll bar.
    while (!frame->AttachmentLink(far) || !InView(*frame, frame->AttachmentLink(far))) {
        ASSERT_LT(bar->value(), bar->maximum()) << "the row never came into view";
        bar->setValue(bar->value() + bar->pageStep());
        QApplication::processEvents();
    }
    QTest::mouseClick(frame->AttachmentLink(far), Qt::LeftButton);
    // The click's save runs after it; the dialog is cancelled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Offered().isEmpty(); }, 5000));
    EXPECT_EQ(Offered(), QStringList{FileName(far)});
}

// Tab from the first attachment goes on through the rows below the page's end, each brought into
// view and read by its name; Enter on one offers that one, and Shift+Tab walks back.
TEST_F(ComdocManyAttachments, TheKeyboardWalksEveryRowAndOpensOne)
{
    const auto frame = Open();
    frame->AttachmentLink(0)->setFocus(Qt::TabFocusReason);
    constexpr int kWalk = 60;
    for (int i = 1; i <= kWalk; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        TLinkLabel* link = frame->AttachmentLink(i);
        ASSERT_NE(link, nullptr) << "row " << i;
        ASSERT_EQ(QApplication::focusWidget(), link) << "row " << i;
        EXPECT_EQ(link->accessibleName(), IsolatedName(FileName(i)));
        EXPECT_TRUE(InView(*frame, link)) << "row " << i;
    }
    EXPECT_EQ(frame->AttachmentLink(0), nullptr) << "the rows far above are let go";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), frame->AttachmentLink(kWalk + 1)) << "Down goes on as Tab does";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Offered().isEmpty(); }, 5000));
    EXPECT_EQ(Offered(), QStringList{FileName(kWalk + 1)});

    for (int i = kWalk; i >= kWalk - 20; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), frame->AttachmentLink(i)) << "row " << i;
        EXPECT_TRUE(InView(*frame, frame->AttachmentLink(i))) << "row " << i;
    }
}

// In every language, the rows half way down a long list show their names whole or cut with an
// ellipsis to the row, beside the caption, and a picture of the page is kept to look at.
TEST_F(ComdocManyAttachments, RowsFarDownLookAsTheFirstInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        const auto frame = Open();
        QScrollBar* bar = frame->ScrollBox()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QApplication::processEvents();
        int shown = 0;
        for (TLinkLabel* link : frame->AttachmentLinks()) {
            if (!InView(*frame, link))
                continue;
            ++shown;
            EXPECT_LE(link->fontMetrics().horizontalAdvance(link->text()), link->width());
            EXPECT_TRUE(link->text().contains(QStringLiteral("号附件")));
        }
        EXPECT_GE(shown, 8);
        const QImage page = testsupport::Screenshot(*frame, QStringLiteral("comdoc_many_attachments_") + language);
        EXPECT_EQ(page.size(), frame->size() * page.devicePixelRatio());
    }
}

}  // namespace
