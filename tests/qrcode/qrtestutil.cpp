/*
 * Draws an encoded symbol into a PNG, has the zbarimg tool read such files back, and picks the 15
 * format bits straight out of the modules. A test can thus check a symbol through an independent
 * decoder or bit by bit. Both format readers walk bits 0 to 14 through a position function of
 * their own, so their results can be compared directly.
 */
#include "tests/qrcode/qrtestutil.h"

#include "groups/qr/qrencoder.h"
#include "tests/common/testsupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace qrtest {

bool WritePng(const TQREncode& code, const QString& path, int scale)
{
    const int n = code.ModuleCount();
    const int quiet = 4;
    QImage image((n + 2 * quiet) * scale, (n + 2 * quiet) * scale, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (!code.IsDark(x, y))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar* line = image.scanLine((y + quiet) * scale + dy);
                for (int dx = 0; dx < scale; ++dx)
                    line[(x + quiet) * scale + dx] = 0;
            }
        }
    }
    return image.save(path, "PNG");
}

QByteArray ZbarDecode(const QStringList& paths)
{
    const auto r = testsupport::Run("zbarimg", QStringList{"--raw", "-q", "-Sbinary"} + paths);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return r.out;
}

namespace {

// Format bit i (0 = least significant) lies at these modules.
struct Position {
    int x, y;
};

Position TopLeft(int i)
{
    if (i < 6)
        return {8, i};
    if (i < 8)
        return {8, i + 1};
    if (i == 8)
        return {7, 8};
    // Bits 9 to 14 run leftwards from column 5 to column 0. Column 6 belongs to the timing
    // pattern, which is why bit 8 sits at column 7.
    return {14 - i, 8};
}

Position Split(int i, int n)
{
    // With n = 21, bits 0 to 7 take columns 20 down to 13 and bits 8 to 14 take rows 14 to 20.
    return i < 8 ? Position{n - 1 - i, 8} : Position{8, n - 15 + i};
}

}  // namespace

int TopLeftFormatBits(const TQREncode& code)
{
    int bits = 0;
    for (int i = 0; i < 15; ++i) {
        const Position p = TopLeft(i);
        bits |= int(code.IsDark(p.x, p.y)) << i;
    }
    return bits;
}

int SplitFormatBits(const TQREncode& code)
{
    int bits = 0;
    for (int i = 0; i < 15; ++i) {
        const Position p = Split(i, code.ModuleCount());
        bits |= int(code.IsDark(p.x, p.y)) << i;
    }
    return bits;
}

}  // namespace qrtest
