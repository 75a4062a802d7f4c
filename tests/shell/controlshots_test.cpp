#include "core/skin/skinresources.h"
#include "core/text/stringtable.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/colorgrid.h"
#include "shell/controls/numberedit.h"
#include "shell/controls/panelimage.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/shell/shelltestutil.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Language {
    const char* file;
    const char* family;  // what the program's substitution gives for 微软雅黑 in that language
};

class ControlShots : public ::testing::TestWithParam<Language> {};

// The controls as a dialog shows them, with texts of the language's table: buttons at rest,
// pressed and disabled, a caption too long for its button, a picture button under the
// mouse, a link view, the colour grid and a number edit.
TEST_P(ControlShots, RenderInEveryLanguage)
{
    const Language lang = GetParam();
    const auto table = StringTable::Load(
        testsupport::SourcePath(QStringLiteral("resources/strings/%1.txt").arg(QLatin1StringView(lang.file))));
    ASSERT_TRUE(table);
    InitSkinResources();

    QWidget page;
    page.setFont(QFont(QString::fromLatin1(lang.family), 9));
    page.resize(430, 330);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, Qt::white);
    page.setPalette(pal);
    page.setAutoFillBackground(true);

    auto* ok = new TButtonLabel(&page);
    ok->setGeometry(10, 10, 68, 26);
    ok->SetCaption(table->Text(100));
    auto* cancel = new TButtonLabel(&page);
    cancel->setGeometry(90, 10, 68, 26);
    cancel->SetCaption(table->Text(101));
    cancel->SetEnabledEx(false);
    auto* open = new TButtonLabel(&page);
    open->move(170, 10);
    open->SetAutoSizeEx(true);
    open->SetCaption(table->Text(153));
    auto* fixed = new TButtonLabel(&page);
    fixed->setGeometry(10, 46, 68, 26);
    fixed->SetCaption(table->Text(153));
    auto* pressed = new TButtonLabel(&page);
    pressed->setGeometry(90, 46, 68, 26);
    pressed->SetCaption(table->Text(888));

    auto* picture = new TPanelImage(&page);
    picture->move(10, 86);
    picture->SetPicture(QPixmap(QStringLiteral(":/skin/IDB_BITMAP_DEFAULTUSERPHOTO.png")));

    auto* view = new TRichEditURL(&page);
    view->setGeometry(80, 86, 340, 130);
    SetRichText(view, table->Text(567) + QStringLiteral(" report.pdf, ") + table->Text(647));
    AppendRichTextSpaced(view, QStringLiteral("\n") + table->Text(689) + QStringLiteral(" \"/home/user/下载\""),
                         QStringLiteral("微软雅黑"), 10, QColor(0, 102, 204));
    AppendRichTextStyled(view, QStringLiteral("\n"), QStringLiteral("微软雅黑"), 10, Qt::black, false);
    AppendRichLink(view, table->Text(152), QStringLiteral("Tahoma"), 10);
    AppendRichTextStyled(view, QStringLiteral("  "), QStringLiteral("Tahoma"), 10, Qt::black, false);
    AppendRichLink(view, table->Text(153), QStringLiteral("Tahoma"), 10);
    AppendRichTextStyled(view, QStringLiteral("\nhttps://example.com/card?id=42 "), QStringLiteral("Tahoma"), 10,
                         Qt::black, true);

    auto* grid = new TqoColorGrid(&page);
    grid->move(10, 226);
    grid->resize(96, 96);
    grid->SetColor(QColor(200, 50, 50));
    auto* number = new TqoNumberEdit(&page);
    number->setGeometry(120, 226, 80, 22);
    number->SetValue(12.5);

    // The pointer an earlier test left where the page shows would give a button its hover look.
    // It is put on the screen's far corner, off the page, before the page shows.
    QCursor::setPos(page.screen()->geometry().bottomRight());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The window's first focus marks its button; the borders at rest are looked at here.
    if (QWidget* first = page.focusWidget())
        first->clearFocus();
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(picture->Image(), &enter);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(pressed, &press);
    }
    DrainEvents();
    ASSERT_FALSE(ok->underMouse()) << "the pointer is off the page";

    const QImage shot = testsupport::Screenshot(page, QStringLiteral("controls_%1").arg(QLatin1StringView(lang.file)));
    // Button borders, faces and the pressed and disabled looks.
    EXPECT_TRUE(testsupport::OutlineIs(shot, ok->geometry(), QColor(181, 184, 186)));
    EXPECT_TRUE(testsupport::OutlineIs(shot, cancel->geometry(), QColor(209, 212, 214)));
    EXPECT_GT(testsupport::ColourShare(shot, ok->geometry().adjusted(1, 1, -1, -1), QColor(254, 254, 254)), 0.6);
    EXPECT_GT(testsupport::ColourShare(shot, cancel->geometry().adjusted(1, 1, -1, -1), QColor(237, 240, 247)), 0.6);
    EXPECT_GT(testsupport::ColourShare(shot, pressed->geometry().adjusted(1, 1, -1, -1), QColor(237, 240, 247)), 0.6);
    // Captions are drawn inside their buttons: dark pixels, none on the border.
    EXPECT_GT(testsupport::ColourShare(shot, ok->geometry().adjusted(1, 1, -1, -1), Qt::black, 100), 0.01);
    EXPECT_GT(open->width(), 68) << "the long caption widens its button";
    EXPECT_EQ(fixed->toolTip(), table->Text(153)) << "a caption that cannot fit is elided";
    // The picture button under the mouse: white frame, blue inside.
    EXPECT_TRUE(testsupport::OutlineIs(shot, picture->geometry(), Qt::white));
    EXPECT_GT(testsupport::ColourShare(shot, picture->geometry().adjusted(2, 2, -2, -2), QColor(117, 174, 237)), 0.05);
    // Link runs in their colour.
    EXPECT_FALSE(testsupport::BoundsOf(shot, QColor(13, 111, 184), 40, view->geometry()).isEmpty());
    // The grid's selected custom square: its colour inside the frame and the two outlines.
    EXPECT_EQ(shot.pixelColor(grid->pos() + QPoint(5, 5)), QColor(200, 50, 50));
    EXPECT_EQ(shot.pixelColor(grid->pos() + QPoint(4, 5)), QColor(Qt::black));
}

INSTANTIATE_TEST_SUITE_P(Languages, ControlShots,
                         ::testing::Values(Language{"zh_CN", "Noto Sans CJK SC"}, Language{"zh_TW", "Noto Sans CJK TC"},
                                           Language{"en", "Noto Sans"}),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
