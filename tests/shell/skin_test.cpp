#include "core/skin/skinresources.h"
#include "shell/base/skinimage.h"

#include <QDir>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(BaseFormSkin, EveryPictureIsAPngOfItsKind)
{
    InitSkinResources();
    const QStringList files = QDir(QStringLiteral(":/skin")).entryList(QDir::Files);
    ASSERT_GE(files.size(), 200);
    for (const QString& f : files) {
        ASSERT_TRUE(f.endsWith(QLatin1String(".png"))) << f.toStdString();
        QImage img(QStringLiteral(":/skin/") + f, "png");
        ASSERT_FALSE(img.isNull()) << f.toStdString();
        if (f.startsWith(QLatin1String("IDB_BITMAP_"))) {
            EXPECT_EQ(img.size(), QSize(52, 52)) << f.toStdString();
        }
    }
    for (const char* name : {"IDP_PNG_ICON_LOGO", "IDB_PNG_FRMCLOSE", "IDB_PNG_FRMMIN", "IDB_PNG_FRESHON",
                             "IDB_PNG_FRESHDEF", "IDB_PNG_FRESHDOWN", "IDB_PNG_MENUPOPON", "IDB_PNG_MENUPOPDEF",
                             "IDB_PNG_MENUPOPDOWN", "IDB_BITMAP_DEFAULTUSERPHOTO", "IDP_CARD_TEL"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(name) + ".png")) << name;
    EXPECT_EQ(QImage(":/skin/IDB_PNG_FRMCLOSE.png").size(), QSize(40, 32));
}

TEST(BaseFormSkin, MissingPictureLeavesTheImageAsItWas)
{
    QLabel img;
    ASSERT_TRUE(LoadPngResource(&img, QStringLiteral("IDP_PNG_PLAY")));
    const qint64 key = img.pixmap().cacheKey();
    for (const char* bad : {"IDP_PNG_NO_SUCH", ""}) {
        EXPECT_FALSE(LoadPngResource(&img, QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(img.pixmap().cacheKey(), key);
        EXPECT_EQ(SkinNameOf(&img), QStringLiteral("IDP_PNG_PLAY"));
    }
}

}  // namespace
