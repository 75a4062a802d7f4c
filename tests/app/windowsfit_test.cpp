// Every kind of top-level window the program makes, opened on a small laptop screen (1366 x 768)
// with fonts at one and a half and at one and three quarters their size, in each language: the
// window lies inside the screen's available area, each of its buttons can be seen whole on the
// screen (scrolled into view where the window scrolls), and each control Tab stops at shows on
// the screen. The list of windows is checked against the window classes of the source.
#include "shell/areas/arearegistry.h"
#include "tests/app/languageprogram.h"
#include "tests/app/toplevelwindows.h"
#include "tests/app/windowfit.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"
#include "tests/common/windowclasses.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>

#include <typeinfo>

namespace {

using windowfit::ClippedOnScreen;
using windowfit::Describe;

// Tab from the control that has the focus round the window: each control it stops at shows on
// the screen and inside the window, at least in part; a field taller than the window shows its
// part in view.
void ExpectTabStopsInView(QWidget& window)
{
    const QRect room = window.frameGeometry() & window.screen()->availableGeometry();
    QWidget* const start = QApplication::focusWidget();
    if (!start || start->window() != &window)
        return;
    for (int press = 0; press < 200; ++press) {
        QWidget* const before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* stop = QApplication::focusWidget();
        // Round, out of the window, or kept by a field that takes Tab as text.
        if (!stop || stop == start || stop == before || stop->window() != &window)
            break;
        const QRect onScreen = ClippedOnScreen(stop);
        EXPECT_TRUE(!onScreen.isEmpty() && room.contains(onScreen))
            << QStringLiteral("Tab stop %1 %2 '%3' shows at %4 in %5")
                   .arg(QString::fromLatin1(stop->metaObject()->className()), stop->objectName(),
                        stop->accessibleName(), Describe(onScreen), Describe(room))
                   .toStdString();
    }
}

class WindowsOnASmallScreen : public ProgramInLanguage {};

// Run by the cases below, under a window manager on a 1366 x 768 screen with fonts at 144 dpi (910 x
// 512 logical pixels) or 168 dpi (780 x 438).
TEST_P(WindowsOnASmallScreen, DISABLED_EveryWindowFitsAndShowsItsButtons)
{
    const qreal scale = qEnvironmentVariableIntValue("QT_FONT_DPI") / 96.0;
    ASSERT_GT(scale, 1.0) << "run at large fonts";
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale) << "QT_FONT_DPI scales the screen";
    LogIn();
    driver_.AnswerWith<QDialog>([](QDialog& d) { d.reject(); });
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 10000));
    ASSERT_TRUE(Settled());
    for (const toplevel::Kind& kind : toplevel::Windows()) {
        SCOPED_TRACE(kind.className);
        toplevel::Opened opened = kind.open(*program_);
        ASSERT_NE(opened.window, nullptr);
        // The class made is the class listed (not every window class declares Q_OBJECT).
        EXPECT_TRUE(QByteArray(typeid(*opened.window).name()).endsWith(kind.className))
            << typeid(*opened.window).name();
        QPointer<QWidget> window = opened.window;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(window && window->isVisible()) << "the window stays open";
        windowfit::ExpectFits(*window, kind.room,
                              QStringLiteral("smallscreen_%1_%2_%3").arg(kind.className, GetParam()).arg(scale));
        ExpectTabStopsInView(*window);
        if (opened.owned)
            opened.owned.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowsOnASmallScreen, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return testsupport::CaseName(info.param.toStdString());
                         });

void ExpectEveryWindowFits(const testsupport::Desktop& desktop)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    const auto r = testsupport::RunOnDesktop(
        QStringLiteral("Languages/WindowsOnASmallScreen.DISABLED_EveryWindowFitsAndShowsItsButtons/*"), desktop,
        900000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(12000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 3 tests")) << r.out.right(12000).constData();
}

TEST(ProgramAtLargeFonts, EveryWindowFitsASmallScreenWithItsButtonsOnIt)
{
    ExpectEveryWindowFits(testsupport::kSmallDesktopLargeFonts);
}

TEST(ProgramAtLargerFonts, EveryWindowFitsASmallScreenWithItsButtonsOnIt)
{
    ExpectEveryWindowFits(testsupport::kSmallDesktopLargerFonts);
}

// The window classes of the program's source: every class that is a dialog (derives from QDialog,
// directly or not) and is no base of another, and every widget class that makes itself a window,
// a tool window or a pop-up.
QSet<QString> WindowClassesOfTheSource()
{
    static const QStringList kProgramFolders = {QStringLiteral("app"),    QStringLiteral("shell"),
                                                QStringLiteral("chat"),   QStringLiteral("cards"),
                                                QStringLiteral("groups"), QStringLiteral("company")};
    static const QRegularExpression classHead(QStringLiteral(R"(class\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)"));
    static const QRegularExpression publicBase(QStringLiteral(R"(public\s+(?:TWinMsgWidget<)?(\w+))"));
    static const QRegularExpression windowFlag(QStringLiteral(
        R"((\w+)::\1\([^)]*\)\s*:[^{]*\bQt::(?:Window|Tool|Popup)\b|setWindowFlags\(Qt::(?:Window|Tool|Popup)\b)"));
    static const QRegularExpression constructor(QStringLiteral(R"((\w+)::\1\()"));
    QMap<QString, QStringList> bases;
    QSet<QString> flagged;
    for (const QString& folder : kProgramFolders) {
        QDirIterator files(testsupport::SourcePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& m : classHead.globalMatch(text)) {
                for (const QRegularExpressionMatch& b : publicBase.globalMatch(m.captured(2)))
                    bases[m.captured(1)].append(b.captured(1));
            }
            for (const QRegularExpressionMatch& m : windowFlag.globalMatch(text)) {
                if (!m.captured(1).isEmpty()) {
                    flagged.insert(m.captured(1));
                    continue;
                }
                // setWindowFlags in a constructor: the last constructor begun before it.
                QString owner;
                for (const QRegularExpressionMatch& c : constructor.globalMatch(text.left(m.capturedStart())))
                    owner = c.captured(1);
                flagged.insert(owner);
            }
        }
    }
    std::function<bool(const QString&)> isDialog = [&](const QString& c) {
        for (const QString& b : bases.value(c))
            if (b == QStringLiteral("QDialog") || isDialog(b))
                return true;
        return false;
    };
    QSet<QString> derivedFrom;
    for (const QStringList& list : bases)
        for (const QString& b : list)
            derivedFrom.insert(b);
    QSet<QString> windows = flagged;
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        if (isDialog(it.key()) && !derivedFrom.contains(it.key()))
            windows.insert(it.key());
    }
    return windows;
}

// The list the table above walks holds every window class the program has, and none it lacks:
// a new dialog or window fails here until it joins the list. The classes the tests saw become
// windows (tests/common/windowclasses.txt, held by every widget test as it runs) are the same.
TEST(TopLevelWindowList, HoldsEveryWindowClassOfTheProgram)
{
    QSet<QString> listed;
    for (const toplevel::Kind& kind : toplevel::Windows()) {
        const QString name = QString::fromLatin1(kind.className);
        EXPECT_FALSE(listed.contains(name)) << kind.className << " twice";
        listed.insert(name);
    }
    const QSet<QString> seen =
        testsupport::WindowClassRecord::Listed() - testsupport::WindowClassRecord::WalkedElsewhere();
    for (const QString& c : seen - listed)
        ADD_FAILURE() << c.toStdString() << " is in tests/common/windowclasses.txt but not in the walk";
    for (const QString& c : listed - seen)
        ADD_FAILURE() << c.toStdString() << " is in the walk but not in tests/common/windowclasses.txt";
    const QSet<QString> found = WindowClassesOfTheSource();
    ASSERT_GT(found.size(), 10) << "the source tree was read";
    for (const QString& c : found - listed)
        ADD_FAILURE() << c.toStdString() << " is a window class the list of top-level windows lacks";
    for (const QString& c : listed - found)
        ADD_FAILURE() << c.toStdString() << " is listed but no window class of the program";
}

}  // namespace
