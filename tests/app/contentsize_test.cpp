// Every dialog of the program on a desktop monitor (1600 x 1000) at the fonts' own size, in each
// language: a dialog opens at the size its content needs where the screen allows it, so nothing
// in it scrolls while the screen has room for what the scrolling hides. The dialogs are those of
// the walk over every window (tests/app/toplevelwindows.cpp). Lists, texts and cards shown in a
// dialog scroll by their own extent and are not judged here.
#include "cards/canvas/cardscrollbox.h"
#include "shell/areas/arearegistry.h"
#include "tests/app/languageprogram.h"
#include "tests/app/toplevelwindows.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// What of `window` scrolls although the screen could show it whole: one line per scroll area,
// empty when none does.
QStringList NeedlessScrolling(QWidget& window)
{
    const QSize room = window.screen()->availableGeometry().size();
    const QSize frame = window.frameGeometry().size();
    QStringList found;
    for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
        // A card shown in a dialog scrolls as a list does: its extent is the card's, not the
        // dialog's form.
        if (area->window() != &window || !area->isVisibleTo(&window) || dynamic_cast<TCardScrollBox*>(area))
            continue;
        const int down = area->verticalScrollBar()->maximum();
        const int across = area->horizontalScrollBar()->maximum();
        if ((down > 0 && frame.height() + down <= room.height())
            || (across > 0 && frame.width() + across <= room.width()))
            found << QStringLiteral("%1 '%2' hides %3 px down and %4 across in a %5x%6 window on %7x%8")
                         .arg(QString::fromLatin1(area->metaObject()->className()), area->objectName())
                         .arg(down)
                         .arg(across)
                         .arg(frame.width())
                         .arg(frame.height())
                         .arg(room.width())
                         .arg(room.height());
    }
    return found;
}

using DialogsOnADesktop = ProgramInLanguage;

// Run by the case below, under a window manager on a 1600 x 1000 screen at 96 dpi.
TEST_P(DialogsOnADesktop, DISABLED_EveryDialogOpensAtItsContentsSize)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
    LogIn();
    driver_.AnswerWith<QDialog>([](QDialog& d) { d.reject(); });
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 10000));
    ASSERT_TRUE(Settled());
    for (const toplevel::Kind& kind : toplevel::Windows()) {
        toplevel::Opened opened = kind.open(*program_);
        ASSERT_NE(opened.window, nullptr) << kind.className;
        if (!qobject_cast<QDialog*>(opened.window))
            continue;
        SCOPED_TRACE(kind.className);
        QPointer<QWidget> window = opened.window;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(window && window->isVisible()) << "the dialog stays open";
        testsupport::Screenshot(*window, QStringLiteral("desktop_%1_%2").arg(kind.className, GetParam()));
        EXPECT_EQ(NeedlessScrolling(*window).join(u'\n').toStdString(), "");
        if (opened.owned)
            opened.owned.reset();
        else
            window->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogsOnADesktop, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         ProgramInLanguage::CaseOf);

TEST(ProgramOnADesktop, EveryDialogOpensAtItsContentsSize)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    const auto r = testsupport::RunOnDesktop(
        QStringLiteral("Languages/DialogsOnADesktop.DISABLED_EveryDialogOpensAtItsContentsSize/*"),
        testsupport::kWideDesktop, 900000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(12000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 3 tests")) << r.out.right(12000).constData();
}

}  // namespace
