/*
 * Checks two helpers for window tests: the driver that answers modal dialogs, and the functions
 * that save and measure a picture of a widget. Answers are queued before exec() is called, because
 * exec() blocks the test until an answer or a timer closes the dialog. Later checks then read the
 * driver's record of what it answered, what still waits and what it did not expect. The picture
 * test paints known pixels and compares both the returned image and the saved file with them.
 */
#include "tests/common/drainqueue.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"

#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

TEST(ModalDriver, AnswersNestedAndSuccessiveDialogsInOrder)
{
    ModalDriver driver;
    QStringList order;
    QDialog outer;
    outer.setObjectName(QStringLiteral("outer"));
    QDialog inner(&outer);
    inner.setObjectName(QStringLiteral("inner"));
    int innerResult = -1;
    // The outer dialog opens the inner one from inside its own loop.
    driver.Answer([&](QWidget& w) {
        order << w.objectName();
        // Blocks inside the first answer until the second one calls done(7); only then does
        // outer.done(5) run. The driver must therefore go on answering while one of its answers is
        // still running.
        innerResult = inner.exec();
        outer.done(5);
    });
    driver.Answer([&](QWidget& w) {
        order << w.objectName();
        static_cast<QDialog&>(w).done(7);
    });
    EXPECT_EQ(outer.exec(), 5);
    EXPECT_EQ(innerResult, 7);
    EXPECT_EQ(order, (QStringList{"outer", "inner"}));

    // The same object shown again is a new question.
    driver.Answer([&](QWidget& w) { static_cast<QDialog&>(w).done(9); });
    EXPECT_EQ(outer.exec(), 9);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(driver.Answered(), 3);
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

TEST(ModalDriver, DialogOfAnotherClassIsReportedAndLeftForTheTest)
{
    ModalDriver driver;
    bool boxAnswered = false;
    driver.AnswerWith<QMessageBox>([&](QMessageBox& box) {
        boxAnswered = true;
        box.done(1);
    });
    QDialog plain;
    // The outer timer fires once exec() runs its loop, so the 100 ms count from then and not from
    // before the dialog opened.
    QTimer::singleShot(0, &plain, [&] {
        // Give the driver several looks at the wrong dialog before closing it by hand.
        QTimer::singleShot(100, &plain, [&] { plain.done(3); });
    });
    EXPECT_EQ(plain.exec(), 3);
    EXPECT_FALSE(boxAnswered);
    EXPECT_EQ(driver.Unexpected(), QStringList{"QDialog"});
    // The answer meant for a message box was not used up by the wrong dialog; it waits for the box
    // below.
    EXPECT_EQ(driver.Pending(), 1);

    QMessageBox box;
    EXPECT_EQ(box.exec(), 1);
    EXPECT_TRUE(boxAnswered);
    EXPECT_EQ(driver.Pending(), 0);
}

// A dialog answered before is the active one again once a box it opened has closed, and the
// driver may look before the answer goes on (a slow machine): that dialog asks nothing new.
TEST(ModalDriver, ADialogOnTopAgainAfterItsBoxClosedIsNotUnexpected)
{
    ModalDriver driver;
    QDialog form;
    int boxes = 0;
    // Queued first, as the form opens first; the answers for the two boxes it opens follow in the
    // queue.
    driver.Answer([&](QWidget&) {
        QMessageBox first(&form);
        first.exec();
        ASSERT_TRUE(testsupport::PassTimerOf(10)) << "the driver looks at the form again";
        QMessageBox second(&form);
        second.exec();
        form.done(1);
    });
    for (int box = 0; box < 2; ++box) {
        driver.AnswerWith<QMessageBox>([&](QMessageBox& b) {
            ++boxes;
            b.done(1);
        });
    }
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(driver.Unexpected(), QStringList{});
}

class Painted final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255));
        p.setPen(QColor(18, 69, 107));
        // A one pixel pen draws one pixel beyond the given width and height. With 120 by 80 the
        // adjusted rectangle puts the right edge at x = 119 and the bottom at y = 79, still inside
        // the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.fillRect(QRect(10, 20, 30, 5), QColor(16, 137, 227));
    }
};

TEST(Screenshot, KeepsThePictureAndMeasuresColours)
{
    Painted w;
    w.resize(120, 80);
    const QImage image = testsupport::Screenshot(w, QStringLiteral("windowtesttools_painted"));
    ASSERT_EQ(image.size(), QSize(120, 80));
    EXPECT_TRUE(QFileInfo::exists(testsupport::ArtifactFolder() + "/windowtesttools_painted.png"));
    EXPECT_EQ(QImage(testsupport::ArtifactFolder() + "/windowtesttools_painted.png").size(), QSize(120, 80));

    EXPECT_TRUE(testsupport::OutlineIs(image, image.rect(), QColor(18, 69, 107)));
    // One pixel further in lies the white filling, so a check that accepted anything would be
    // caught here.
    EXPECT_FALSE(testsupport::OutlineIs(image, image.rect().adjusted(1, 1, -1, -1), QColor(18, 69, 107)));
    EXPECT_EQ(testsupport::BoundsOf(image, QColor(16, 137, 227)), QRect(10, 20, 30, 5));
    EXPECT_TRUE(testsupport::BoundsOf(image, QColor(1, 2, 3)).isNull());
    // The area covers rows 20 to 29 and the bar only rows 20 to 24: 50 of 100 pixels, so 0.5.
    EXPECT_DOUBLE_EQ(testsupport::ColourShare(image, QRect(10, 20, 30, 10), QColor(16, 137, 227)), 0.5);
    // The channels differ from the painted colour by 4, 3 and 3, all within the tolerance of 4.
    EXPECT_DOUBLE_EQ(testsupport::ColourShare(image, QRect(15, 21, 4, 2), QColor(20, 140, 230), 4), 1.0);
    // An area wholly outside the picture has no pixels to count and must give 0, not a division by
    // zero.
    EXPECT_DOUBLE_EQ(testsupport::ColourShare(image, QRect(500, 500, 4, 4), Qt::white), 0.0);
    EXPECT_EQ(testsupport::PixelText(image, {0, 0}), "rgb(18,69,107)");
}

}  // namespace
