#include "core/picture/picture.h"

#include "core/base/log.h"
#include "core/picture/imagetype.h"
#include "core/picture/shownpicture.h"
#include "core/picture/stretchdraw.h"
#include "core/skin/skinresources.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Larger files are not pictures a list shows; refuse them before reading.
constexpr qint64 kMaxThumbnailFileBytes = 64 * 1024 * 1024;

const char* ReaderFormat(int type)
{
    switch (type) {
    case kImageBmp: return "bmp";
    case kImageJpeg: return "jpeg";
    case kImageGif: return "gif";
    case kImagePng: return "png";
    default: return nullptr;
    }
}

// How many characters of `text` fit `room` by their own advances summed: near the longest
// prefix that fits, which kerning and shaping across characters may move a little.
qsizetype GuessFit(const QString& text, qreal room, const QFontMetrics& metrics)
{
    const QFontMetricsF exact(metrics);
    qreal sum = 0;
    qsizetype n = 0;
    while (n < text.size()) {
        const bool pair = n + 1 < text.size() && text[n].isHighSurrogate() && text[n + 1].isLowSurrogate();
        sum += pair ? exact.horizontalAdvance(text.mid(n, 2)) : exact.horizontalAdvance(text[n]);
        if (sum > room)
            break;
        n += pair ? 2 : 1;
    }
    return n;
}

// The longest prefix of `text`, one character or more shorter, for which `fits` holds; empty
// when none does. Characters are cut whole, surrogate pairs included. A prefix is never wider
// than a longer one, so the search needs only a few measures: it starts at the prefix of
// `guess` characters, steps outwards in growing strides until the answer is bracketed, and
// halves the bracket. A right guess costs two measures, that prefix and the next longer one.
template <class Fits>
QString LongestFittingPrefix(const QString& text, Fits fits, qsizetype guess)
{
    std::vector<qsizetype> lengths;  // the prefixes one cut after another, longest first
    for (qsizetype n = text.size(); n > 0;) {
        const bool pair = n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate();
        n -= pair ? 2 : 1;
        lengths.push_back(n);
    }
    if (lengths.empty())
        return {};
    // The empty prefix always ends the cutting.
    const auto holds = [&](size_t i) { return lengths[i] == 0 || fits(text.left(lengths[i])); };
    const size_t last = lengths.size() - 1;
    size_t start = 0;
    while (start < last && lengths[start] > guess)
        ++start;
    // The first cut that holds lies in [lo, hi].
    size_t lo = 0;
    size_t hi = last;
    if (holds(start)) {
        hi = start;
        for (size_t stride = 1; hi > 0; stride *= 2) {
            const size_t i = hi > stride ? hi - stride : 0;
            if (!holds(i)) {
                lo = i + 1;
                break;
            }
            hi = i;
        }
    } else {
        lo = start + 1;
        for (size_t stride = 1;; stride *= 2) {
            const size_t i = std::min(lo + stride - 1, last);
            if (holds(i)) {
                hi = i;
                break;
            }
            lo = i + 1;
        }
    }
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return text.left(lengths[lo]);
}

QString EllipsizeStrict(const QString& text, int width, const QFontMetrics& metrics)
{
    // No character is narrower than a pixel: a longer text cannot fit, and is not measured whole.
    if (text.size() <= width && width >= metrics.horizontalAdvance(text))
        return text;
    const QString head = text.left(std::max(width, 0));
    const QString dots = QStringLiteral("...");
    const int room = width - metrics.horizontalAdvance(dots);
    return LongestFittingPrefix(
               head, [&](const QString& cut) { return metrics.horizontalAdvance(cut) < room; },
               GuessFit(head, room - 1, metrics))
        + dots;
}

}  // namespace

QImage LoadGraphicFromStream(QIODevice& stream, QSize shown)
{
    const char* format = ReaderFormat(DetectImageType(stream));
    if (!format)
        return {};
    QImageReader reader(&stream, format);
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (shown.isValid()) {
        TPixelBudget budget;
        bool overBudget = false;
        image = ReadShownPicture(reader, shown, &budget, QStringLiteral("picture"), &overBudget);
        if (overBudget) {
            stream.seek(0);
            return {};
        }
    } else {
        image = reader.read();
    }
    stream.seek(0);
    if (image.isNull())
        WriteLog(QStringLiteral("picture not loaded: %1").arg(reader.errorString()));
    return image;
}

TRect FitRect(int outer, int inner, int pictureWidth, int pictureHeight)
{
    const int m = std::max(pictureWidth, pictureHeight);
    if (m <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {outer / 2, outer / 2, outer / 2, outer / 2};
    const int w = static_cast<int>(static_cast<qint64>(pictureWidth) * inner / m);
    const int h = static_cast<int>(static_cast<qint64>(pictureHeight) * inner / m);
    const int left = (outer - w) / 2;
    const int top = (outer - h) / 2;
    return {left, top, left + w, top + h};
}

QImage FrameAsThumbnail(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QImage framed(kThumbnailSize, kThumbnailSize, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    const TRect box = FitRect(kThumbnailSize, kThumbnailPictureSide, picture.width(), picture.height());
    QPainter painter(&framed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(box.Left, box.Top, box.Width(), box.Height()), picture);
    return framed;
}

QImage MakeThumbnail52(QIODevice& stream)
{
    // Decoded at a few times the thumbnail's size, so the scaling down keeps its detail.
    const QImage picture = LoadGraphicFromStream(stream, QSize(4 * kThumbnailSize, 4 * kThumbnailSize));
    if (picture.isNull())
        return {};
    QImage thumb(kThumbnailSize, kThumbnailSize, QImage::Format_RGB32);
    thumb.fill(kThumbnailKeyColor);
    const TRect box = FitRect(kThumbnailSize, kThumbnailPictureSide, picture.width(), picture.height());
    QPainter p(&thumb);
    if (box.Width() > 0 && box.Height() > 0)
        p.fillRect(box.Left, box.Top, box.Width(), box.Height(), Qt::white);
    StretchDrawGraphic(p, box.Left, box.Top, box.Right, box.Bottom, picture, Qt::white);
    return thumb;
}

QImage LoadThumbnailFromFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > kMaxThumbnailFileBytes) {
        WriteLog(QStringLiteral("picture file too large for a thumbnail: %1 bytes").arg(file.size()));
        return {};
    }
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return MakeThumbnail52(buffer);
}

QImage LoadPngResource(const QString& name)
{
    const QImage image = ReadResourcePng(SkinPngPath(name));
    if (image.isNull())
        WriteLog(QStringLiteral("skin picture missing: %1").arg(name));
    return image;
}

QString FileTypeIconName(const QString& fileName)
{
    static const QHash<QString, QString> icons = [] {
        QHash<QString, QString> h;
        const auto add = [&h](const char* name, std::initializer_list<const char*> extensions) {
            for (const char* ext : extensions)
                h.insert(QString::fromLatin1(ext), QString::fromLatin1(name));
        };
        add("IDB_PNG_FILETYPEAPK", {".apk"});
        add("IDB_PNG_FILETYPEDOC", {".doc", ".docx"});
        add("IDB_PNG_FILETYPEPDF", {".pdf"});
        add("IDB_PNG_FILETYPEPPT", {".ppt"});
        add("IDB_PNG_FILETYPETXT", {".txt"});
        add("IDB_PNG_FILETYPEZIP", {".zip"});
        add("IDB_PNG_FILETYPEMOVIE",
            {".avi", ".mp4", ".rmvb", ".rm", ".flv", ".mpeg", ".mpeg4", ".f4v", ".swf", ".mkv", ".wmv", ".ts"});
        add("IDB_PNG_FILETYPEPIC", {".bmp", ".jpeg", ".png", ".jpg", ".ico", ".psd", ".gif", ".tiff", ".tif"});
        add("IDB_PNG_FILETYPEMUSIC",
            {".mp3", ".wma", ".wav", ".ape", ".aac", ".acc", ".amr", ".mid", ".midi", ".flac", ".mp2", ".mpa", ".mpc"});
        add("IDB_PNG_FILETYPEXLS", {".xls", ".xlsx"});
        return h;
    }();
    // The extension starts at the last dot after the last folder separator.
    const int slash = std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'));
    const int dot = fileName.lastIndexOf('.');
    const QString ext = dot > slash ? fileName.mid(dot).toLower() : QString();
    return icons.value(ext, QStringLiteral("IDB_PNG_FILETYPEUNKNOW"));
}

bool IsImageFileName(const QString& extension)
{
    static const QStringList pictures{".jpeg", ".jpg", ".bmp", ".png", ".gif"};
    return pictures.contains(extension.toLower());
}

QString EllipsizeText(const QString& text, int limit, const QFontMetrics& metrics, std::optional<int> dotsWidth)
{
    // No character is narrower than a pixel: only the first `limit` can fit, and measuring a
    // name of a million characters would hold the caller for seconds.
    const QString cut = text.size() > limit ? text.left(std::max(limit, 0)) : text;
    if (cut.size() == text.size() && limit >= metrics.horizontalAdvance(text))
        return cut;
    const QString dots = QStringLiteral("...");
    const int room = limit - (dotsWidth ? *dotsWidth : metrics.horizontalAdvance(dots));
    return LongestFittingPrefix(
               cut, [&](const QString& prefix) { return metrics.horizontalAdvance(prefix) <= room; },
               GuessFit(cut, room, metrics))
        + dots;
}

QString EllipsizeTextForFont(const QString& text, int width, const QFont& font)
{
    // A scratch image of 96 dpi, like the scratch bitmap of a screen canvas.
    QImage scratch(1, 1, QImage::Format_RGB32);
    return EllipsizeStrict(text, width, QFontMetrics(font, &scratch));
}

QString EllipsizeTextForFontSize(const QString& text, int width, int points)
{
    QFont font = QGuiApplication::font();
    font.setPointSize(points);
    return EllipsizeTextForFont(text, width, font);
}
