#include "shell/links/serviceqrcode.h"

#include "core/net/serviceaddress.h"
#include "groups/qr/qrencoder.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace {
constexpr int kLevelM = 1;
constexpr int kQuietModules = 4;
}  // namespace

QImage QrPicture(const QString& text, int side)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || side <= 0)
        return {};
    auto code = std::make_unique<TQREncode>();
    if (!code->EncodeData(kLevelM, 0, 0, -1, bytes.constData(), int(bytes.size())))
        return {};
    const int n = code->ModuleCount();
    const int modules = n + 2 * kQuietModules;
    // Whole pixels per module keep every module the same size for a camera; a side too small
    // for one pixel each gets the one-pixel symbol scaled down.
    const int scale = std::max(1, side / modules);
    const int drawn = std::max(side, modules);
    QImage picture(drawn, drawn, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        const int offset = (drawn - modules * scale) / 2 + kQuietModules * scale;
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                if (code->IsDark(x, y))
                    p.fillRect(offset + x * scale, offset + y * scale, scale, scale, Qt::black);
    }
    return drawn == side ? picture : picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage ServiceQrPicture(int side)
{
    return QrPicture(ServiceWebAddress(), side);
}
