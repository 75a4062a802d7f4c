// Painting one card side at print resolution: 90 x 54 mm at 300 dpi with 20 items.
// Floor: filling an image of the same size and blitting it with QPainter alone, the least
// any side paint has to do. Goal: under 20 ms per side.
#include "bench/common/benchmain.h"
#include "card/cardfonts.h"
#include "card/carditem.h"
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/carimage.h"
#include "card/carline.h"
#include "card/ecard.h"

#include <QBuffer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// A colour gradient whose left eighth is fully transparent and the rest opaque: at a width of 200,
// columns 0 to 24 have alpha 0. The picture therefore cannot be treated as one opaque block.
QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, 128, x < w / 8 ? 0 : 255));
    return image;
}

// Encodes the image as PNG in memory and loads it from those bytes, so the item gets its picture
// by decoding. PNG is lossless and keeps the transparent columns.
std::unique_ptr<TCarImage> MakePicture(int kind, const QImage& image)
{
    auto picture = std::make_unique<TCarImage>();
    picture->Kind = kind;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture->LoadPicture(png, false);
    return picture;
}

std::unique_ptr<TCardText> MakeText(const QString& text)
{
    auto item = std::make_unique<TCardText>();
    item->ChangeText(text);
    return item;
}

// Hands the item to the side, which owns it from then on; the returned pointer is only borrowed.
// The item gets the side's resolution before any millimetre value is set, so the side's own
// resolution must be set by then.
template <class Item>
Item* Place(TCardSide& side, std::unique_ptr<Item> item, double l, double t, double w, double h)
{
    item->SetDpi(side.Dpi());
    Item* raw = side.AddItem(std::move(item));
    raw->SetWidthMM(w);
    raw->SetHeightMM(h);
    raw->SetLeftMM(l);
    raw->SetTopMM(t);
    return raw;
}

// The measured side: three pictures, one line and sixteen texts make the 20 items. The card is a
// member, so it keeps the side alive as long as the fixture.
struct SideFixture {
    TECard card;
    TCardSide* side;
    SideFixture()
    {
        card.SetDpi(300);
        side = card.AddSide(std::make_unique<TCardSide>());
        side->SetWidthMM(90);
        side->SetHeightMM(54);
        Place(*side, MakePicture(203, Picture(900, 540)), 0, 0, 90, 54);
        Place(*side, MakePicture(202, Picture(200, 200)), 65, 5, 20, 20);
        Place(*side, MakePicture(205, Picture(120, 160)), 65, 28, 15, 20);
        Place(*side, std::make_unique<TCarLine>(), 5, 20, 55, 0.5);
        const QString texts[] = {QStringLiteral("张三"),
                                 QStringLiteral("北京天问科技有限公司"),
                                 QStringLiteral("销售部"),
                                 QStringLiteral("总经理"),
                                 QStringLiteral("手机: 138 0013 8000"),
                                 QStringLiteral("电话: 010-6543 2100"),
                                 QStringLiteral("邮箱: zhangsan@example.com"),
                                 QStringLiteral("地址: 北京市海淀区中关村大街一号")};
        // Two columns of eight rows, each text used twice. Item 9 has column 1 and row 1, so it
        // sits at 35 mm, 9 mm; the last row starts at 45 mm and ends at 50 mm, inside the 54 mm
        // side.
        for (int i = 0; i < 16; ++i)
            Place(*side, MakeText(texts[i % 8]), 5 + (i / 8) * 30, 3 + (i % 8) * 6, 28, 5);
        side->SelectItem(side->Items()[5]);
    }
};

// Copies without scaling, as only a target point is given.
void Blit(const QImage& buffer, QImage& screen, int w, int h)
{
    QPainter p(&screen);
    p.drawImage(QPoint(0, 0), buffer, QRect(0, 0, w, h));
}

// Averages 200 rounds of one fill and one copy, so that a single short round does not drown in
// clock noise.
double FloorMs(int w, int h)
{
    QImage buffer(w, h, QImage::Format_RGB32);
    QImage screen(w, h, QImage::Format_RGB32);
    constexpr int kRounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        {
            // The inner block ends this painter before Blit() reads the buffer.
            QPainter p(&buffer);
            p.fillRect(0, 0, w, h, QColor(0xF0, 0xF0, 0xF0));
        }
        Blit(buffer, screen, w, h);
        benchmark::DoNotOptimize(screen.constBits());
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// Times a full paint plus the copy to a screen-sized image, the same copy the floor includes. At
// 300 dpi, 90 mm is about 1063 pixels and 54 mm about 638.
void BM_PaintSide300Dpi(benchmark::State& state)
{
    SideFixture f;
    f.side->GetPixelWidth();
    f.side->GetPixelHeight();
    const int w = f.side->Width(), h = f.side->Height();
    QImage screen(w, h, QImage::Format_RGB32);
    f.side->Paint();  // warm the font cache
    // Started after the fixture and the warming paint, so neither counts in the average.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        f.side->Paint();
        Blit(f.side->Buffer(), screen, w, h);
        benchmark::DoNotOptimize(screen.constBits());
    }
    const double sideMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
        / static_cast<double>(state.iterations());
    // Measured after the timed loop and at the same pixel size, which makes the ratio meaningful:
    // 6 ms against a floor of 0.5 ms gives 12.
    const double floorMs = FloorMs(w, h);
    state.counters["ms_per_side"] = sideMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio_to_floor"] = sideMs / floorMs;
    state.counters["goal_ms"] = 20;
    state.counters["items"] = static_cast<double>(f.side->Items().size());
}

void Prepare()
{
    // Comes before the registration, so the substitutes are in place before this benchmark can
    // create a text.
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("PaintSide300Dpi", BM_PaintSide300Dpi)->Unit(benchmark::kMillisecond);
}

// Constructing this object hands Prepare over; nothing here calls it directly.
const benchmain::Bench kBench({.app = benchmain::App::Gui, .prepare = Prepare});

}  // namespace
