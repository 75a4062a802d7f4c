// A window that comes by itself opens once no modal form is open: at once when none is, after
// the last of stacked forms when several are, and never when its owner went meanwhile.
#include "shell/base/whenformsclosed.h"
#include "tests/common/drainqueue.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QDialog> OpenForm(QWidget* owner = nullptr)
{
    auto form = std::make_unique<QDialog>(owner);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    return form;
}

TEST(WhenFormsClosed, OpensAtOnceWithoutAForm)
{
    QObject context;
    int opened = 0;
    OpenWhenFormsClosed(&context, [&] { ++opened; });
    EXPECT_EQ(opened, 1);
}

TEST(WhenFormsClosed, OpensOnceAfterTheLastOfStackedForms)
{
    for (const bool closedByDelete : {false, true}) {
        SCOPED_TRACE(closedByDelete ? "forms deleted" : "forms hidden");
        QObject context;
        int opened = 0;
        std::unique_ptr<QDialog> under = OpenForm();
        std::unique_ptr<QDialog> over = OpenForm(under.get());
        ASSERT_EQ(QApplication::activeModalWidget(), over.get());
        OpenWhenFormsClosed(&context, [&] { ++opened; });
        ASSERT_TRUE(testsupport::DrainQueued());
        EXPECT_EQ(opened, 0) << "not over the form in use";

        if (closedByDelete)
            over.reset();
        else
            over->reject();
        ASSERT_TRUE(testsupport::DrainQueued());
        EXPECT_EQ(opened, 0) << "the form under it is still open";

        if (closedByDelete)
            under.reset();
        else
            under->reject();
        ASSERT_TRUE(testsupport::DrainQueued());
        EXPECT_EQ(opened, 1);
        // Shown again, a form brings no second opening.
        if (under) {
            under->show();
            under->reject();
            ASSERT_TRUE(testsupport::DrainQueued());
        }
        EXPECT_EQ(opened, 1);
    }
}

TEST(WhenFormsClosed, NothingOpensWhenTheOwnerWentMeanwhile)
{
    int opened = 0;
    std::unique_ptr<QDialog> form = OpenForm();
    auto context = std::make_unique<QObject>();
    OpenWhenFormsClosed(context.get(), [&] { ++opened; });
    context.reset();
    form->reject();
    ASSERT_TRUE(testsupport::DrainQueued());
    EXPECT_EQ(opened, 0);
}

}  // namespace
