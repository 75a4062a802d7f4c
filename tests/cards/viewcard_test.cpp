/*
 * Drives the card viewer from card XML to pixels: zoom, clicks, the copy menu, PNG export,
 * centring and scrolling. A detail view is given XML, its inner view holds the resulting card, and
 * the host panel holds a widget for each side; tests find items by kind and click where the card
 * says they lie. Clicks on a name or company go as a window message to whoever holds the main
 * window id, so a fake window registers itself for a test. Other tests destroy card and panel in
 * different orders, go through the registered factory, or measure screenshots.
 */
#include "card/carditem.h"
#include "card/cardside.h"
#include "card/ecard.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/canvas/cardsidewidget.h"
#include "cards/view/showonecard.h"
#include "cards/view/viewcard.h"
#include "cards/view/viewcarddetail.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/windowhooks.h"
#include "shell/areas/windowids.h"
#include "shell/base/winmsgwidget.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/drainqueue.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/common/whenup.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString CardViewerFixtureCard()
{
    // A card with two sides. The tests count on it having a name and a telephone on the front and
    // a company on the back.
    return QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath("tests/cards/data/viewer_card.xml")));
}

// Gives the first item of the kind in the side's own order, or null. The click helpers do not
// check for null, so the kind asked for has to be on that side.
TCardItem* ItemOfKind(TECard& card, int side, int kind)
{
    for (TCardItem* item : card.Sides().at(size_t(side))->Items()) {
        if (item->Kind == kind)
            return item;
    }
    return nullptr;
}

// Stands in for the main window: records the products requests (1424) it is sent.
class FakeMainWindow : public TWinMsgWidget<QWidget> {
public:
    // The main window id is shared by the whole process, so one fake at a time: a second would
    // take over the id, and the first one destroyed would clear it for both.
    FakeMainWindow() { SetMainWindowId(Id()); }
    ~FakeMainWindow() override { SetMainWindowId(0); }
    QStringList cardIds;

protected:
    void Dispatch(WinMsgEvent& msg) override
    {
        // The kind of message is checked before the payload is taken as a QString, since another
        // message could carry something else. Messages that do not match are dropped and not
        // passed on.
        if (msg.msg == winmsg::mainwnd::WM_MAIN_OPENMARKET && msg.wParam == 0)
            cardIds << msg.payload.Take<QString>();
    }
};

class CardViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        detail.resize(800, 600);
        detail.show();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may rely on a
        // visible window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&detail));
    }
    // There is no card before the first XML or after an empty one, and this would then follow a
    // null pointer. Load a card first.
    TECard& Card() { return *detail.ViewCard()->Card(); }
    TCardSideWidget* WidgetOf(int side)
    {
        // Looked up through the side's pointer, because the panel knows its widgets by side and
        // not by number.
        return detail.ViewCard()->ScrollBox()->HostPanel()->WidgetOf(Card().Sides().at(size_t(side)));
    }
    QPoint CentreOf(TCardItem* item)
    {
        // Four pixels in from the left edge and half way down, in the side's own pixels. The click
        // uses the point unchanged, so the side widget must share those coordinates.
        return {item->GetPixelLeft() + 4, item->GetPixelTop() + item->GetPixelHeight() / 2};
    }
    void ClickItem(int side, TCardItem* item, Qt::MouseButton button = Qt::LeftButton)
    {
        TCardSideWidget* w = WidgetOf(side);
        // Qt::RightButton instead of the default asks for the copy menu at the same spot.
        QTest::mouseClick(w, button, {}, CentreOf(item));
    }
    // Runs `act`; any pop-up menu that comes up meanwhile is closed and reported.
    QStringList MenusShownBy(const std::function<void()>& act)
    {
        // Collects the captions of the menus' actions, not the menus: an empty list means that no
        // menu with entries was seen.
        QStringList shown;
        const auto closeMenu = [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    shown << a->text();
                menu->close();
            }
        };
        // A menu run with exec would hold up act(), so a timer ticking in the menu's own event
        // loop closes it. The timer is declared after `shown` and is therefore gone before the
        // list its callback writes to.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, closeMenu);
        closer.start(10);
        act();
        // A menu that comes up late, from a queued call, is up before the marker arrives.
        EXPECT_TRUE(testsupport::DrainQueued());
        // Catches a menu that opened after the timer's last tick, so none is left for the next
        // test.
        closeMenu();
        return shown;
    }

    TfmViewCardDetail detail;
};

TEST(CardViewerZoom, DpiIsZoomTimesNinetySixTruncated)
{
    TfmViewCard view;
    // A new view starts at zoom 1.2: 1.2 x 96 = 115.2, cut to 115.
    EXPECT_EQ(view.Dpi(), 115);
    view.SetZoom(1.0);
    EXPECT_EQ(view.Dpi(), 96);
    view.SetZoom(1.2);
    EXPECT_EQ(view.Dpi(), 115);
    view.ShowXml(CardViewerFixtureCard(), CardSideLayout::SideBySide);
    const int at115 = view.Card()->Sides()[0]->GetPixelWidth();
    // The zoom changes with the card already loaded, so the card has to take the new dpi and size
    // without being loaded again.
    view.SetZoom(2.0);
    EXPECT_EQ(view.Card()->Dpi(), 192);
    // The width grows by 192 / 115. One pixel either way is allowed, as both widths are rounded.
    EXPECT_NEAR(view.Card()->Sides()[0]->GetPixelWidth(), at115 * 192 / 115, 1);
}

TEST_F(CardViewer, NameAndCompanyAskTheMainWindowOnceOnlyWithAnId)
{
    FakeMainWindow mainWindow;
    testsupport::RecordingOpener opener;
    detail.ShowCardXml(CardViewerFixtureCard(), 1.2, CardSideLayout::SideBySide);
    // Set after the XML. The id is kept apart from the card, and a click reads the one in force at
    // that moment.
    detail.SetCardId("C42");
    ClickItem(0, ItemOfKind(Card(), 0, kKindName));
    // Comparing the whole list checks the id and also that one click asked exactly once.
    EXPECT_EQ(mainWindow.cardIds, QStringList{"C42"});
    ClickItem(1, ItemOfKind(Card(), 1, kKindCompany));
    EXPECT_EQ(mainWindow.cardIds, (QStringList{"C42", "C42"}));
    detail.SetCardId("");
    ClickItem(0, ItemOfKind(Card(), 0, kKindName));
    // The count stays at two: without an id the name click sends nothing.
    EXPECT_EQ(mainWindow.cardIds.size(), 2);
    // A contact field opens its link and asks nothing of the main window.
    detail.SetCardId("C42");
    ClickItem(0, ItemOfKind(Card(), 0, kKindTelephone));
    EXPECT_EQ(mainWindow.cardIds.size(), 2);
    ASSERT_EQ(opener.opened.size(), 1u);
    // The item's text is "+86 (10) 1234-5678"; the link keeps the plus sign and the digits and
    // drops spaces, brackets and the hyphen.
    EXPECT_EQ(opener.opened[0].toString(), "tel:+861012345678");
    EXPECT_TRUE(opener.openedTexts.empty());
}

TEST_F(CardViewer, NoMainWindowMeansNothing)
{
    FakeMainWindow mainWindow;
    detail.ShowCardXml(CardViewerFixtureCard(), 1.2, CardSideLayout::Stacked);
    detail.SetCardId("C42");
    // The window still exists but nobody can find it, so the message has no receiver and the click
    // passes without effect.
    SetMainWindowId(0);
    ClickItem(0, ItemOfKind(Card(), 0, kKindName));
    EXPECT_TRUE(mainWindow.cardIds.isEmpty());
    // The same click does reach a main window once there is one.
    SetMainWindowId(mainWindow.Id());
    ClickItem(0, ItemOfKind(Card(), 0, kKindName));
    EXPECT_EQ(mainWindow.cardIds, QStringList{"C42"});
}

TEST_F(CardViewer, CopyMenuOnlyOnTextFields)
{
    detail.ShowCardXml(CardViewerFixtureCard(), 1.2, CardSideLayout::SideBySide);
    // A known text, so that something left on the clipboard earlier cannot pass for a copy.
    QGuiApplication::clipboard()->setText("before");
    TCardItem* phone = ItemOfKind(Card(), 0, kKindTelephone);
    // Set up before the right click, because the menu may hold up the call that opens it.
    testsupport::WhenUp<QMenu>([](QMenu& menu) {
        ASSERT_EQ(menu.actions().size(), 1);
        EXPECT_EQ(menu.actions()[0]->text(), QString::fromUtf8("复制文本"));
        menu.actions()[0]->trigger();
        menu.close();
    });
    ClickItem(0, phone, Qt::RightButton);
    // The text is copied as it stands on the card, not in the bare form used for the link.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "+86 (10) 1234-5678");

    TCardItem* line = ItemOfKind(Card(), 0, kKindRule);
    EXPECT_TRUE(MenusShownBy([&] { ClickItem(0, line, Qt::RightButton); }).isEmpty());
    EXPECT_TRUE(MenusShownBy([&] { QTest::mouseClick(WidgetOf(0), Qt::RightButton, {}, QPoint(300, 250)); }).isEmpty());
    // The label before a value (100) is no field of its own.
    TCardItem* label = ItemOfKind(Card(), 0, kKindLeader);
    EXPECT_TRUE(MenusShownBy([&] { ClickItem(0, label, Qt::RightButton); }).isEmpty());
    // Still the telephone number: the three right clicks in between copied nothing either.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "+86 (10) 1234-5678");
}

TEST_F(CardViewer, EmptyTextClearsTheViewAndKeepsTheId)
{
    detail.ShowCardXml(CardViewerFixtureCard(), 1.2, CardSideLayout::SideBySide);
    detail.SetCardId("C7");
    ASSERT_EQ(Card().GetSideCount(), 2);
    detail.ShowCardXml("", 1.0, CardSideLayout::SideBySide);
    EXPECT_EQ(detail.ViewCard()->Card(), nullptr);
    // The zoom passed with the empty text still counts: 1.0 x 96 = 96.
    EXPECT_EQ(detail.ViewCard()->Dpi(), 96);
    EXPECT_EQ(detail.CardId, "C7");
    // No event loop has run since the call, so the side widgets must be destroyed at once. With
    // deleteLater they would still be found here.
    EXPECT_TRUE(detail.ViewCard()->ScrollBox()->HostPanel()->findChildren<TCardSideWidget*>().isEmpty());
    // Unreadable text: a card without sides, no crash.
    detail.ShowCardXml("<C><S>", 1.2, CardSideLayout::Stacked);
    EXPECT_EQ(Card().GetSideCount(), 0);
}

TEST_F(CardViewer, PictureCardShowsAsBackgroundWithHiddenFields)
{
    const QString xml =
        QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath("tests/card/data/picture_card.xml")));
    detail.ShowCardXml(xml, 1.2, CardSideLayout::Stacked);
    ASSERT_GE(Card().GetSideCount(), 1);
    TCardItem* background = ItemOfKind(Card(), 0, kKindBackground);
    TCardItem* name = ItemOfKind(Card(), 0, kKindName);
    // Both are checked before `name` is used, as ItemOfKind gives null for a kind that is missing.
    ASSERT_TRUE(background && name);
    EXPECT_EQ(name->Hidden, 1);
    // Hidden fields keep their text, so the name can be read although only the picture shows it.
    EXPECT_EQ(name->GetText(), "Picture Name");
}

TEST_F(CardViewer, FrontPngHasTheSideSizeAndAnEmptyViewWritesNothing)
{
    QByteArray bytes("untouched");
    QBuffer buffer(&bytes);
    // ReadWrite leaves the bytes in place on opening, so a change to them could come only from
    // SaveFrontAsPng.
    buffer.open(QIODevice::ReadWrite);
    EXPECT_FALSE(detail.SaveFrontAsPng(buffer));
    EXPECT_EQ(bytes, "untouched");

    // Without ffprobe the test fails and is not skipped.
    ASSERT_TRUE(testsupport::HaveTool("ffprobe"));
    detail.ShowCardXml(CardViewerFixtureCard(), 1.2, CardSideLayout::SideBySide);
    QTemporaryDir dir;
    QFile file(dir.filePath("front.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(detail.SaveFrontAsPng(file));
    // Closed first, so that all bytes are on disk before another program reads the file.
    file.close();
    // A reader that shares no code with the writer gives format, width and height on one line, as
    // in "png,W,H".
    const auto probe = testsupport::Run("ffprobe",
                                        {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                         "stream=codec_name,width,height", "-of", "csv=p=0", file.fileName()});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.constData();
    // The file must have the side's own pixel size at the current zoom. For the width that is 90 /
    // 25.4 x 115 = 407.5, give or take one.
    TCardSide* front = Card().Sides()[0];
    EXPECT_EQ(probe.out.trimmed(),
              QString("png,%1,%2").arg(front->GetPixelWidth()).arg(front->GetPixelHeight()).toUtf8());
    // 90 x 55 mm at 115 dpi.
    EXPECT_NEAR(front->GetPixelWidth(), 90 * 115 / 25.4, 1);
}

TEST_F(CardViewer, SmallCardCentredLargeCardFiveFromTheEdges)
{
    // Room for both sides next to each other: two of about 407 pixels are well under 1100.
    detail.resize(1100, 700);
    detail.ShowCardXml(CardViewerFixtureCard(), 1.2, CardSideLayout::SideBySide);
    TCardScrollBox* box = detail.ViewCard()->ScrollBox();
    TCardHostPanel* panel = box->HostPanel();
    // The viewport's size and not the box's, since the card is centred in what can be seen.
    const QSize vp = box->viewport()->size();
    EXPECT_EQ(panel->pos(), QPoint((vp.width() - panel->width()) / 2, (vp.height() - panel->height()) / 2));

    // Zoom 4 is 384 dpi, which makes a side 90 / 25.4 x 384 = 1360 pixels wide. That is more than
    // the window has, so the panel is no longer centred.
    detail.ShowCardXml(CardViewerFixtureCard(), 4.0, CardSideLayout::Stacked);
    EXPECT_EQ(panel->pos(), QPoint(5, 5));
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    // One line per wheel event, whatever its size.
    const int step = box->verticalScrollBar()->singleStep();
    // A full notch, ten notches and the smallest turn each have to move one single step.
    for (const int delta : {-120, -1200, -1}) {
        const int before = box->verticalScrollBar()->value();
        QWheelEvent wheel(QPointF(20, 20), box->mapToGlobal(QPointF(20, 20)), {}, {0, delta}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        // sendEvent returns after the event is handled, so the new value can be read at once.
        QApplication::sendEvent(box->viewport(), &wheel);
        EXPECT_EQ(box->verticalScrollBar()->value(), before + step) << delta;
    }
    QWheelEvent up(QPointF(20, 20), box->mapToGlobal(QPointF(20, 20)), {}, {0, 360}, Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &up);
    // Three steps down and one up leave two. The 360 of the last event counts as one step as well.
    EXPECT_EQ(box->verticalScrollBar()->value(), 2 * step);
}

TEST(CardHostPanel, EverySideWidgetGoesBeforeItsSide)
{
    // Held by pointer so that the test decides which of the two is destroyed first.
    auto panel = std::make_unique<TCardHostPanel>();
    auto card = std::make_unique<TECard>();
    // The panel is given before the XML is loaded, and the sides get their widgets as they arrive.
    card->SetHostPanel(panel.get());
    card->LoadFromXml(CardViewerFixtureCard(), CardSideLayout::Stacked);
    EXPECT_EQ(panel->findChildren<TCardSideWidget*>().size(), 2);
    // The link holds in both directions: the side knows its widget, and the panel finds the same
    // one by side.
    EXPECT_EQ(card->Sides()[1]->View(), panel->WidgetOf(card->Sides()[1]));
    card->DeleteSide(1);
    EXPECT_EQ(panel->findChildren<TCardSideWidget*>().size(), 1);
    // Paints at once, which would reach into the deleted side if its widget were still there.
    panel->repaint();
    card->SetHostPanel(nullptr);
    EXPECT_TRUE(panel->findChildren<TCardSideWidget*>().isEmpty());
    // Losing the host removes the widgets but not the sides; their view pointer is set to null so
    // that it does not dangle.
    EXPECT_EQ(card->Sides()[0]->View(), nullptr);
    // A card already loaded gets widgets again from a new host: one, for the side that is left.
    card->SetHostPanel(panel.get());
    EXPECT_EQ(panel->findChildren<TCardSideWidget*>().size(), 1);
    // A panel that goes first leaves the card without a host.
    panel.reset();
    EXPECT_EQ(card->HostPanel(), nullptr);
    // Neither the layout nor the destruction of the card may touch the panel that is gone.
    card->LayoutSides();
    card.reset();
}

TEST(CardDetailViewHook, RegisteredViewShowsCards)
{
    // Must come first: CreateCardDetailView makes its view through the registered factory.
    RegisterCardDetailView();
    QWidget host;
    // The view becomes a child of `host`, which destroys it at the end of the test, so it is not
    // deleted here.
    ICardDetailView* view = CreateCardDetailView(&host);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Widget()->parentWidget(), &host);
    view->ShowCardXml(CardViewerFixtureCard(), 1.2, CardSideLayout::SideBySide);
    view->SetCardId("C1");
    auto* detail = dynamic_cast<TfmViewCardDetail*>(view);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ViewCard()->Card()->GetSideCount(), 2);
    // The factory is shared by the whole process, so it is taken off again for the tests that
    // follow.
    SetCardDetailViewFactory(nullptr);
}

// The bounding box of everything that is not the canvas white: the card.
QRect CardBounds(const QImage& image)
{
    // Starts as a null rectangle. Uniting with that gives the other rectangle unchanged, so the
    // first coloured pixel starts the box, and an all-white picture gives an empty one.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // White must match exactly, so the faint edge of the shadow counts as part of the
            // card.
            if (image.pixelColor(x, y) != QColor(Qt::white))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST(CardViewerScreens, TwoSidedCardCentredInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::CardLanguageScope scope(language);
        TfmShowOneCard window;
        // XML and id are set before show, so the card is there when the window first appears.
        window.SetCardXml(CardViewerFixtureCard());
        window.SetCardId("C1");
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.TitleLabel()->text(), language == "en" ? "Card" : QString::fromUtf8("名片"));
        TfmViewCard* view = window.ViewCardDetail()->ViewCard();
        ASSERT_NE(view->Card(), nullptr);
        EXPECT_EQ(view->Card()->GetSideCount(), 2);
        EXPECT_EQ(window.ViewCardDetail()->CardId, "C1");
        const QImage shot = testsupport::Screenshot(*view, "viewer_showonecard_" + language);
        // The view's size must not depend on the language, as the positions measured below would
        // shift with it.
        EXPECT_EQ(view->size(), QSize(651, 504));
        // Layout 0: the back lies below the front. The pair is taller than the box, so it starts
        // 5 pixels from the top and scrolls; across it is centred (the shadow makes the right
        // edge a few pixels wider).
        const QWidget* viewport = view->ScrollBox()->viewport();
        // Cut down to the viewport, because scroll bars and frame are not white either and would
        // widen the bounds.
        const QImage inside = shot.copy(QRect(viewport->mapTo(view, QPoint(0, 0)), viewport->size()));
        const QRect card = CardBounds(inside);
        ASSERT_FALSE(card.isEmpty());
        // QRect::right is the last column inside, so the free space on the right is width - 1 -
        // right. It must equal the left margin within 6 pixels.
        EXPECT_NEAR(card.left(), inside.width() - 1 - card.right(), 6) << card.left() << " " << card.right();
        EXPECT_EQ(card.top(), 5);
        EXPECT_GT(view->ScrollBox()->verticalScrollBar()->maximum(), 0);
    }
}

TEST(CardViewerScreens, SideBySideInTheDetailView)
{
    TfmViewCardDetail detail;
    // Wide enough for two sides of about 407 pixels and high enough for one of about 249, so
    // nothing has to scroll.
    detail.resize(900, 420);
    detail.ShowCardXml(CardViewerFixtureCard(), 1.2, CardSideLayout::SideBySide);
    const QImage shot = testsupport::Screenshot(detail, "viewer_detail_side_by_side");
    const QRect card = CardBounds(shot);
    EXPECT_NEAR(card.left(), shot.width() - 1 - card.right(), 6);
    // Wider than twice the front, so the sides lie next to each other with some space besides.
    EXPECT_GT(card.width(), 2 * detail.ViewCard()->Card()->Sides()[0]->GetPixelWidth());
    // The back's own background colour shows on its half.
    const QRect back(card.center().x() + 40, card.top() + 10, card.width() / 2 - 60, 20);
    // The strip begins 40 pixels right of the middle, past the gap, and ends about 20 before the
    // right edge. The two colours are the same with red and blue swapped, and their shares are
    // added, so either order passes.
    EXPECT_GT(testsupport::ColourShare(shot, back, QColor(0xE6, 0xF0, 0xF5), 8)
                  + testsupport::ColourShare(shot, back, QColor(0xF5, 0xF0, 0xE6), 8),
              0.5);
}

}  // namespace
