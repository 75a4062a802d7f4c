#include "groups/grouplogo.h"

#include "core/picture/imagetype.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/base/skinimage.h"
#include "shell/setphoto/setphoto.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace {

// A logo is a small picture; a file that claims more is refused before it is decoded, so a
// few bytes from the service cannot make the window decode a huge image.
constexpr qint64 kMaxGroupLogoPixels = 2048 * 2048;

}  // namespace

bool ShowGroupLogo(QLabel* image, const QByteArray& bytes)
{
    const int type = DetectImageType(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    QImage picture;
    if (bytes.size() > kMaxGroupLogoBytes || type < 0 || type > 3 || !size.isValid()
        || qint64(size.width()) * size.height() > kMaxGroupLogoPixels || !reader.read(&picture)) {
        image->clear();
        return false;
    }
    image->setPixmap(QPixmap::fromImage(picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

std::optional<QByteArray> AcceptGroupLogo(QWidget* owner, QLabel* image, const QByteArray& bytes)
{
    if (bytes.size() > kMaxGroupLogoBytes) {
        ShowInfoBox(owner, QString(), LoadResText(632).replace(QStringLiteral("%d"), QStringLiteral("600")), 0);
        return std::nullopt;
    }
    // Bytes the dialog cannot show are not sent either: the service would keep a logo that no
    // client can draw.
    if (!ShowGroupLogo(image, bytes)) {
        ShowInfoBox(owner, QString(), LoadResText(633), 0);
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> ChooseGroupPicture(QWidget* owner)
{
    TTfrmSetPhoto photo(owner);
    if (photo.exec() != 1)
        return std::nullopt;
    return photo.ResultStream().data();
}

void ShowDefaultGroupLogo(QLabel* image)
{
    image->setPixmap(SkinPixmap(QStringLiteral("IDB_PNG_DEFGRPLOGO"))
                         .scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
