#include "groups/grouplogo.h"

#include "core/picture/imagetype.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/base/skinimage.h"
#include "shell/setphoto/setphoto.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

bool ShowGroupLogo(QLabel* image, const QByteArray& bytes)
{
    const int type = DetectImageType(bytes);
    QImage picture;
    if (type < 0 || type > 3 || !picture.loadFromData(bytes)) {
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
    image->setPixmap(SkinPixmap(QStringLiteral("IDB_PNG_DEFGRPLOGO")).scaled(image->size(), Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation));
}
