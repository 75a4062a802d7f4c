// Showing a two-sided card of 20 items in the read-only viewer and painting it once, as when
// the user browses cards with the arrow keys; once more with a 150 KB JPEG background.
// Floor: reading the same card XML into a card and painting both sides into their buffers,
// what any viewer has to do. Goals: within 1.5x of the floor; under 16 ms without the
// picture, under 100 ms with it.
#include "bench/common/benchmain.h"
#include "card/cardfonts.h"
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/carimage.h"
#include "card/ecard.h"
#include "cards/view/viewcard.h"
#include "cards/view/viewcarddetail.h"

#include <QApplication>
#include <QBuffer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QByteArray NoisyJpeg(qsizetype atLeast)
{
    // Noise does not compress: grow the picture until its JPEG passes the size.
    for (int w = 300;; w += 60) {
        QImage image(w, w * 55 / 90, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, random.generate() | 0xFF000000u);
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        image.save(&b, "JPEG", 85);
        if (jpeg.size() >= atLeast)
            return jpeg;
    }
}

QString CardXml(bool withPicture)
{
    TECard card;
    for (int s = 0; s < 2; ++s) {
        TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
        side->SideNo = s + 1;
        if (withPicture && s == 0) {
            TCarImage* back = side->AddItem(std::make_unique<TCarImage>());
            back->Kind = 203;
            back->LoadPicture(NoisyJpeg(150 * 1024), false);
            back->FitPicture(PictureFit::FillSide);
        }
        const int kinds[] = {101, 102, 103, 104, 131, 132, 133, 135, 179, 181};
        for (int i = 0; i < 10; ++i) {
            TCardText* text = side->AddItem(std::make_unique<TCardText>());
            text->Kind = kinds[i];
            text->ChangeText(s == 0 ? QStringLiteral("北京示例科技有限公司 %1").arg(i)
                                    : QStringLiteral("Example Co. %1").arg(i));
            text->SetLeftMM(5 + (i % 2) * 40);
            text->SetTopMM(4 + (i / 2) * 9);
        }
    }
    return card.SaveToXml(0);
}

double FloorMs(const QString& xml)
{
    constexpr int kRounds = 30;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        TECard card;
        card.SetDpi(115);
        card.LoadFromXml(xml, CardSideLayout::SideBySide);
        for (TCardSide* side : card.Sides()) {
            side->Paint();
            benchmark::DoNotOptimize(side->Buffer().constBits());
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_ShowCard(benchmark::State& state, bool withPicture, double goalMs)
{
    const QString xml = CardXml(withPicture);
    TfmViewCardDetail view;
    view.resize(900, 400);
    view.show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    view.ShowCardXml(xml, 1.2, CardSideLayout::SideBySide);
    view.repaint();
    state.counters["sides"] = view.ViewCard()->Card()->GetSideCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        view.ShowCardXml(xml, 1.2, CardSideLayout::SideBySide);
        // The first paint of the view with both sides.
        view.repaint();
        benchmark::DoNotOptimize(view.ViewCard()->Card());
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
        / static_cast<double>(state.iterations());
    const double floorMs = FloorMs(xml);
    state.counters["ms_per_card"] = ms;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio_to_floor"] = ms / floorMs;
    state.counters["goal_ratio"] = 1.5;
    state.counters["goal_ms"] = goalMs;
    state.counters["xml_kb"] = xml.size() / 1024.0;
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("ShowTwoSidedCard", BM_ShowCard, false, 16.0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowTwoSidedCardWithJpeg", BM_ShowCard, true, 100.0)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
