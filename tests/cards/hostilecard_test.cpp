#include "card/carditem.h"
#include "card/cardside.h"
#include "card/carimage.h"
#include "card/ecard.h"
#include "card/xmlcard.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/canvas/cardsidewidget.h"
#include "cards/designer/fmcard.h"
#include "cards/view/viewcard.h"
#include "cards/view/viewcarddetail.h"
#include "shell/areas/windowhooks.h"
#include "shell/cardpopup/shownewcard.h"
#include "shell/cardpopup/shownewcardframe.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/screenshot.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The address sanitizer keeps freed memory aside, so only a plain build measures what a card costs.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainHeap = false;
#else
constexpr bool kPlainHeap = true;
#endif

// Resident memory of this process in bytes, after the heap has given back what it can.
qint64 ResidentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// A card of `sides` sides of `items` name items each; the first item of a side holds its
// side's number.
QString HostileCard(int sides, int items)
{
    QString rest;
    for (int n = 1; n < items; ++n)
        rest += QStringLiteral("<I><TP>101</TP></I>");
    QString xml = QStringLiteral("<C>");
    for (int n = 1; n <= sides; ++n)
        xml += QStringLiteral("<S><NO>%1</NO><I><TP>101</TP><T>S%1</T></I>").arg(n) + rest + QStringLiteral("</S>");
    return xml + QStringLiteral("</C>");
}

// A card of one side holding `count` copies of a PNG picture of `edge` x `edge` pixels, each in
// a box of 20 x 20 mm, after a name item holding "S1". The picture is one colour, so its file
// is small and only its decoded pixels are large.
QString PictureCard(int count, int edge)
{
    QByteArray png;
    {
        QImage picture(edge, edge, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const QString item = QStringLiteral("<I><TP>204</TP><T>%1</T><P><x>0</x><y>0</y><w>20</w><h>20</h></P></I>")
                             .arg(QString::fromLatin1(png.toBase64()));
    return QStringLiteral("<C><S><NO>1</NO><I><TP>101</TP><T>S1</T></I>") + item.repeated(count)
        + QStringLiteral("</S></C>");
}

// The windows that show a card from another user: the viewer, the card pane, the card
// pop-up of the web pages and the designer.
enum class TCardWindow { Viewer, Pane, Popup, Designer };

struct TShownCard {
    std::unique_ptr<QWidget> window;
    TECard* card = nullptr;
    TCardHostPanel* panel = nullptr;
};

TShownCard ShowInWindow(TCardWindow kind, const QString& xml)
{
    TShownCard shown;
    switch (kind) {
    case TCardWindow::Viewer: {
        auto viewer = std::make_unique<TfmViewCard>();
        viewer->ShowXml(xml, CardSideLayout::SideBySide);
        shown.card = viewer->Card();
        shown.panel = viewer->ScrollBox()->HostPanel();
        shown.window = std::move(viewer);
        break;
    }
    case TCardWindow::Pane: {
        auto pane = std::make_unique<TfmViewCardDetail>();
        pane->ShowCardXml(xml, 1.0, CardSideLayout::SideBySide);
        shown.card = pane->ViewCard()->Card();
        shown.panel = pane->ViewCard()->ScrollBox()->HostPanel();
        shown.window = std::move(pane);
        break;
    }
    case TCardWindow::Popup: {
        auto popup = std::make_unique<TfrmShowNewCard>();
        popup->SetCard(xml, QStringLiteral("C1"), QStringLiteral("U1"), CardSideLayout::SideBySide);
        auto* pane = dynamic_cast<TfmViewCardDetail*>(popup->CardFrame()->CardView());
        if (pane) {
            shown.card = pane->ViewCard()->Card();
            shown.panel = pane->ViewCard()->ScrollBox()->HostPanel();
        }
        shown.window = std::move(popup);
        break;
    }
    case TCardWindow::Designer: {
        auto designer = std::make_unique<TfmCard>();
        designer->LoadCardXml(xml);
        shown.card = designer->CurrentCard();
        shown.panel = designer->ScrollBox()->HostPanel();
        shown.window = std::move(designer);
        break;
    }
    }
    return shown;
}

class HostileCards : public ::testing::TestWithParam<TCardWindow> {
protected:
    void SetUp() override { RegisterCardDetailView(); }
    void TearDown() override { SetCardDetailViewFactory(nullptr); }
};

TEST_P(HostileCards, LoadWithinAMemoryBoundAndShowTheFirstSides)
{
    constexpr qint64 kBound = 50 << 20;
    const struct {
        const char* name;
        QString xml;
        size_t items;
    } cases[] = {
        {"1,000 sides", HostileCard(1000, 1), 1},
        {"100,000 items", HostileCard(1, 100000), size_t(TXMLCard::kMaxItemsPerSide)},
        {"30 pictures of 5600 x 5600", PictureCard(30, 5600), 31},
    };
    for (const auto& c : cases) {
        const qint64 before = ResidentBytes();
        TShownCard shown = ShowInWindow(GetParam(), c.xml);
        ASSERT_NE(shown.card, nullptr) << c.name;
        shown.window->resize(900, 700);
        shown.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.window.get())) << c.name;
        const QImage picture = shown.window->grab().toImage();
        const qint64 grown = ResidentBytes() - before;
        if (kPlainHeap) {
            EXPECT_LT(grown, kBound) << c.name << ": grew by " << grown / 1024 << " KiB";
        }

        ASSERT_GE(shown.card->GetSideCount(), 1) << c.name;
        EXPECT_LE(shown.card->GetSideCount(), TECard::kMaxSides) << c.name;
        for (int n = 0; n < shown.card->GetSideCount(); ++n) {
            TCardSide* side = shown.card->Sides()[size_t(n)];
            ASSERT_EQ(side->Items().size(), c.items) << c.name;
            EXPECT_EQ(side->Items().front()->GetText(), QStringLiteral("S%1").arg(n + 1)) << c.name;
            TCardSideWidget* widget = shown.panel->WidgetOf(side);
            ASSERT_NE(widget, nullptr) << c.name;
            EXPECT_TRUE(widget->isVisible()) << c.name;
            EXPECT_FALSE(side->Buffer().isNull()) << c.name << ": the side was painted";
            for (const TCardItem* item : side->Items()) {
                if (const auto* picture = dynamic_cast<const TCarImage*>(item)) {
                    EXPECT_EQ(picture->PictureSize, QSize(5600, 5600)) << c.name;
                    EXPECT_LE(picture->Picture.width(), TCardSide::kLargestPictureWidth) << c.name;
                    EXPECT_LE(picture->Picture.height(), TCardSide::kLargestPictureHeight) << c.name;
                    EXPECT_EQ(picture->Picture.isNull(), picture->PictureOverBudget) << c.name;
                }
            }
        }
        EXPECT_FALSE(picture.isNull()) << c.name;
    }
}

std::string CardWindowName(const ::testing::TestParamInfo<TCardWindow>& info)
{
    static const char* const kNames[] = {"Viewer", "Pane", "Popup", "Designer"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Windows, HostileCards,
                         ::testing::Values(TCardWindow::Viewer, TCardWindow::Pane, TCardWindow::Popup,
                                           TCardWindow::Designer),
                         CardWindowName);

// The pop-up of the web pages as a user sees it with a card of a thousand sides: the front
// and the back, side by side, in every language.
TEST(HostileCardShots, PopupShowsTheFrontAndTheBack)
{
    RegisterCardDetailView();
    const QString xml = HostileCard(1000, 3);
    for (const char* language : {"zh_CN", "zh_TW", "en"}) {
        testsupport::CardLanguageScope texts(QString::fromLatin1(language));
        TShownCard shown = ShowInWindow(TCardWindow::Popup, xml);
        ASSERT_NE(shown.card, nullptr);
        const QImage shot = testsupport::Screenshot(*shown.window, QStringLiteral("hostile_card_popup_") + language);
        const QList<TCardSideWidget*> views = shown.panel->findChildren<TCardSideWidget*>();
        ASSERT_EQ(views.size(), TECard::kMaxSides) << language;
        // The front in full, the back beside it as far as the box's scroll area reaches.
        for (TCardSideWidget* view : views) {
            const QRect onShot =
                QRect(view->mapTo(shown.window.get(), QPoint(0, 0)), view->size()).adjusted(4, 4, -8, -8) & shot.rect();
            ASSERT_FALSE(onShot.isEmpty()) << language;
            EXPECT_GT(testsupport::ColourShare(shot, onShot, Qt::white), 0.5) << language;
        }
        EXPECT_TRUE(shot.rect().contains(QRect(views[0]->mapTo(shown.window.get(), QPoint(0, 0)), views[0]->size())))
            << language;
    }
    SetCardDetailViewFactory(nullptr);
}

TEST(CardSideBuffers, OnlySidesOnScreenHoldOne)
{
    TfmViewCard viewer;
    viewer.resize(900, 700);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.ShowXml(HostileCard(2, 1), CardSideLayout::SideBySide);
    viewer.grab();
    TCardSide* back = viewer.Card()->Sides().at(1);
    ASSERT_FALSE(back->Buffer().isNull());

    // Off the panel, the side lets its picture go and paints a new one only when asked.
    viewer.Card()->SetHostPanel(nullptr);
    EXPECT_TRUE(back->Buffer().isNull());
    QBuffer png;
    ASSERT_TRUE(png.open(QIODevice::ReadWrite));
    ASSERT_TRUE(back->SaveAsPng(png));
    EXPECT_FALSE(QImage::fromData(png.data(), "PNG").isNull());
    EXPECT_TRUE(back->Buffer().isNull());
}

}  // namespace
