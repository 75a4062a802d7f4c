// One drag step of the crop frame on a 4000 x 3000 picture: the step itself, the repaint of
// the 400 x 400 back buffer with its copy to the screen, and the 110 x 110 preview from the
// source. Floor: copying the same source rectangle, scaling it to 110 x 110 and one 400 x 400
// paint with QPainter alone. Goals: within 1.3 times the floor, and under a 16 ms frame.
#include "bench/common/benchmain.h"
#include "core/seams/prompter.h"
#include "shell/controls/buttonlabel.h"
#include "shell/setphoto/setphoto.h"
#include "shell/setphoto/setphotoside.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Answers the open dialog with one file.
class OneFile final : public IPrompter {
public:
    explicit OneFile(QString path) : path_(std::move(path)) {}
    int InfoBox(QWidget*, const QString&, const QString&, int) override { return 1; }
    QString OpenFileName(QWidget*, TFileKind, const QString&, const QString&) override { return path_; }
    QStringList OpenFileNames(QWidget*, TFileKind, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, TFileKind, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> Colour(QWidget*, const QColor&) override { return std::nullopt; }

private:
    QString path_;
};

// Red grows with x, green with y, and blue takes the low byte of x ^ y, so neighbouring pixels
// differ. RGB32 stores four bytes a pixel, which is what lets a scan line be filled as QRgb.
QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x * 255 / w, y * 255 / h, (x ^ y) & 0xff);
    }
    return image;
}

// Returns the mean of all rounds, not the best one, as the drag step is also measured as a mean.
template <class F>
double MsPerRound(int rounds, F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        f(i);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_DragStep4000x3000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QImage source = Picture(4000, 3000);
    const QString path = dir.filePath(QStringLiteral("big.png"));
    source.save(path, "PNG", 100);
    OneFile prompter(path);
    // The prompter must be in place before the click below, which gets its file name from it
    // instead of showing a dialog.
    SetPrompter(&prompter);
    TTfrmSetPhoto dialog;
    dialog.ChooseButton()->OnClick();
    TSetPhotoSide* canvas = dialog.Canvas();
    const QPoint centre(200, 150);
    // A move without buttons comes first, then the left press. sendEvent delivers both at once,
    // and no release follows, so the button still counts as held during the steps.
    QMouseEvent hover(QEvent::MouseMove, centre, canvas->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(canvas, &hover);
    QMouseEvent press(QEvent::MouseButtonPress, centre, canvas->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      {});
    QCoreApplication::sendEvent(canvas, &press);

    QImage screen(400, 400, QImage::Format_RGB32);
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Steps alternate between +4 and -4, starting with +4, so the frame stays within 4 pixels
        // of its start however many iterations run and does not drift to an edge.
        canvas->DragStep((i++ & 1) ? -4 : 4, 0);
        canvas->PaintBuffer();
        QPainter p(&screen);
        p.drawImage(0, 0, canvas->BackBuffer());
        p.end();
        // The preview is fetched in each round, so its cost belongs to the step.
        benchmark::DoNotOptimize(dialog.Preview().constBits());
    }
    const double stepMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
        / double(state.iterations());

    // Scaled once outside the timed rounds, so the floor pays only for painting the finished
    // picture.
    const QImage display = source.scaled(400, 300);
    // The display shows the picture at a tenth of its size, so 1100 source pixels match a frame of
    // 110 there. The rectangle ends at 2550 by 2100, well inside the source.
    const QRect part(1450, 1000, 1100, 1100);
    const double floorMs = MsPerRound(50, [&](int) {
        const QImage cut = source.copy(part);
        const QImage small = cut.scaled(110, 110, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter p(&screen);
        p.fillRect(0, 0, 400, 400, Qt::white);
        p.drawImage(0, 0, display);
        p.end();
        benchmark::DoNotOptimize(small.constBits());
    });
    state.counters["ms_per_step"] = stepMs;
    state.counters["floor_ms"] = floorMs;
    // A step of 2.6 ms over a floor of 2.0 ms gives 1.3, the goal. The goals are only reported
    // beside the results; nothing here compares them.
    state.counters["ratio_to_floor"] = stepMs / floorMs;
    state.counters["goal_ratio"] = 1.3;
    state.counters["goal_ms"] = 16;
    // The prompter is a local object, so the global pointer is cleared before it goes out of
    // scope.
    SetPrompter(nullptr);
}

// Registers the benchmark by a call at run time instead of through the BENCHMARK macro; kBench
// below passes this function on.
void Prepare()
{
    benchmark::RegisterBenchmark("DragStep4000x3000", BM_DragStep4000x3000)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
