// A scroll bar's thumb is found at a glance: it stands out from its groove by 3:1 or more, at rest
// and under the pointer, with the desktop's palette light or dark. A check box's outline stands
// out from the ground around it by 3:1 or more.
#include "shell/account/settings.h"
#include "shell/base/skinimage.h"
#include "shell/base/skinpalette.h"
#include "shell/base/skinstyle.h"
#include "shell/controls/linklabel.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "tests/common/contrast.h"
#include "tests/common/screenshot.h"
#include "tests/common/textcontrast.h"

#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The weakest contrast between the thumb's middle and the groove along the bar's middle line.
double ThumbContrast(QScrollBar* bar, const QString& shotName)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = false;
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QImage shot = testsupport::Screenshot(*bar, shotName);
    const QColor middle = shot.pixelColor(thumb.center());
    double weakest = 21;
    const int y = groove.center().y();
    for (int x = groove.left() + 1; x < groove.right(); ++x)
        if (x < thumb.left() - 1 || x > thumb.right() + 1)
            weakest = std::min(weakest, testsupport::ContrastRatio(middle, shot.pixelColor(x, y)));
    return weakest;
}

TEST(SkinStyle, TheThumbStandsOutFromItsGrooveOnALightAndADarkDesktop)
{
    TSkinStyle style;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark desktop" : "light desktop");
        std::optional<testsupport::DarkDesktopPalette> palette;
        if (dark)
            palette.emplace(InstallSkinPalette);
        QScrollArea area;
        auto* wide = new QWidget;
        wide->setFixedSize(1200, 100);
        area.setWidget(wide);
        area.resize(400, 140);
        QScrollBar* bar = area.horizontalScrollBar();
        bar->setStyle(&style);
        area.show();
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum() / 3);
        const QString name = dark ? QStringLiteral("skinstyle_thumb_dark") : QStringLiteral("skinstyle_thumb_light");
        EXPECT_GE(ThumbContrast(bar, name), 3.0) << "at rest";
        // Under the pointer the thumb darkens: still apart from the groove.
        QTest::mouseMove(bar, bar->rect().center());
        QCoreApplication::processEvents();
        EXPECT_GE(ThumbContrast(bar, name + QStringLiteral("_hover")), 3.0) << "under the pointer";
    }
}

// The weakest contrast between the box's outline and the ground just outside it, at the middle of
// each of its four sides, as the window paints them.
double CheckBoxOutlineContrast(QCheckBox* box, const QString& shotName)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QRect inWindow(box->mapTo(box->window(), indicator.topLeft()), indicator.size());
    const QImage shot = testsupport::Screenshot(*box->window(), shotName);
    const QPoint mid = inWindow.center();
    const struct {
        QPoint edge;
        QPoint outside;
    } sides[] = {
        {{mid.x(), inWindow.top()}, {mid.x(), inWindow.top() - 1}},
        {{mid.x(), inWindow.bottom()}, {mid.x(), inWindow.bottom() + 1}},
        {{inWindow.left(), mid.y()}, {inWindow.left() - 1, mid.y()}},
        {{inWindow.right(), mid.y()}, {inWindow.right() + 1, mid.y()}},
    };
    double weakest = 21;
    for (const auto& side : sides)
        weakest =
            std::min(weakest, testsupport::ContrastRatio(shot.pixelColor(side.edge), shot.pixelColor(side.outside)));
    return weakest;
}

TEST(SkinStyle, ACheckBoxOutlineStandsOutFromItsGround)
{
    TSkinStyle style;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark desktop" : "light desktop");
        std::optional<testsupport::DarkDesktopPalette> palette;
        if (dark)
            palette.emplace(InstallSkinPalette);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        {
            SCOPED_TRACE("settings, desktop page");
            TfrmSettings settings;
            settings.show();
            QTest::mouseClick(settings.DesktopTab(), Qt::LeftButton);
            ASSERT_TRUE(settings.AutoRunBox()->isVisible());
            settings.AutoRunBox()->setStyle(&style);
            EXPECT_GE(CheckBoxOutlineContrast(settings.AutoRunBox(), QStringLiteral("checkbox_settings") + suffix),
                      3.0);
        }
        {
            SCOPED_TRACE("login, remember password");
            TfrmLogin login;
            login.show();
            QCheckBox* remember = login.LoginFrame()->RememberPasswordBox();
            ASSERT_TRUE(remember->isVisible());
            remember->setStyle(&style);
            EXPECT_GE(CheckBoxOutlineContrast(remember, QStringLiteral("checkbox_login") + suffix), 3.0);
        }
    }
}

// The boxes lists and picture buttons paint themselves (the skin's check box names) are the
// style's, and stand out from a white list by 3:1, ticked or not, at every pixel ratio the
// program meets: a skin picture scaled to 1.5 spreads its outline into a faint grey.
TEST(SkinStyle, EveryCheckBoxPictureStandsOutFromAWhiteList)
{
    const testsupport::ProgramStyleScope style(InstallSkinStyle);
    const char* const names[] = {"IDB_PNG_RESOURCECHECKDEF", "IDB_PNG_RESOURCECHECKON", "IDB_PNG_RESOURCECHECKDOWN",
                                 "IDP_PNG_QUOREL_CHECKBOXDEF", "IDP_PNG_QUOREL_CHECKBOXDOWN"};
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const char* name : names) {
            SCOPED_TRACE(testing::Message() << name << " at " << ratio);
            const QPixmap box = SkinPixmap(QString::fromLatin1(name), ratio);
            ASSERT_FALSE(box.isNull());
            QImage list(QSize(40, 40) * ratio, QImage::Format_RGB32);
            list.setDevicePixelRatio(ratio);
            list.fill(Qt::white);
            {
                QPainter painter(&list);
                painter.drawPixmap(QPointF(10, 10), box);
            }
            const QList<testsupport::InkRun> runs = testsupport::InkRuns(list, list.rect());
            ASSERT_EQ(runs.size(), 1);
            EXPECT_GE(testsupport::FrameContrast(list, runs.front().rect, Qt::white), 3.0);
            // The box one pixel inside the picture, as the skin drew it: the buttons that show it
            // (a 14-pixel select-all button shows a 16-pixel picture) are sized for that.
            const qreal side = box.width() / box.devicePixelRatio();
            EXPECT_NEAR(runs.front().rect.width(), (side - 2) * ratio, 1.0);
            EXPECT_NEAR(runs.front().rect.height(), (side - 2) * ratio, 1.0);
        }
    }
}

}  // namespace
