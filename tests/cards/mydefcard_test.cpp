// The strip at the head of the card list.
#include "cards/collection/mydefcard.h"
#include "core/base/textutil.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/store/accountstore.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Clicks three places and compares the ordered list of request kinds, so both the request sent and
// its place in the order are checked. The first click, made while the dot shows, yields
// OpenExchangeRequests and takes the dot down. The next click therefore yields OpenExchange.
TEST(MyDefCard, RowClickReportsTheDotOnceThenPlainExchange)
{
    TfmMyDefCard strip;
    QList<std::optional<MyCardStripRequest>> kinds;
    strip.OnRequest = [&](TFrameRequest& r) {
        EXPECT_EQ(r.sender, &strip);
        // The list holds optionals, so a request whose kind gives no MyCardStripRequest would
        // still take a place in it and fail the comparison below.
        kinds << r.kind.As<MyCardStripRequest>();
    };
    // A child's isVisible() is true only while its ancestors are shown, so the strip has to be up
    // before the dot is checked.
    strip.show();
    strip.ShowRequestDot();
    EXPECT_TRUE(strip.Dot()->isVisible());
    QTest::mouseClick(strip.MiddleRow(), Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_FALSE(strip.Dot()->isVisible());
    QTest::mouseClick(strip.NameLabel(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(strip.EnterButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(kinds,
              (QList<std::optional<MyCardStripRequest>>{MyCardStripRequest::OpenExchangeRequests,
                                                        MyCardStripRequest::OpenExchange,
                                                        MyCardStripRequest::EnterOtherCard}));

    // The dot can also be taken down without a click. The kinds were compared above, so only
    // visibility matters from here on.
    strip.ShowRequestDot();
    strip.HideRequestDot();
    EXPECT_FALSE(strip.Dot()->isVisible());
}

TEST(MyDefCard, NameCountAndNoCard)
{
    TfmMyDefCard strip;
    EXPECT_TRUE(strip.NameLabel()->text().isEmpty()) << "nothing is said before the card is read";
    strip.ShowNoCard();
    EXPECT_EQ(strip.NameLabel()->text(), QStringLiteral("您还没有自己的名片"));
    EXPECT_TRUE(strip.ExchangeLabel()->text().isEmpty());
    strip.SetMyCard(QStringLiteral("张三"));
    EXPECT_EQ(strip.NameLabel()->text(), QStringLiteral("张三"));
    EXPECT_EQ(strip.ExchangeLabel()->text(), QStringLiteral("交换名片"));
    // QRect::right() is left + width - 1: a name at x 10 and 50 wide ends at 59, and the exchange
    // label may start at 59 or further right.
    EXPECT_LE(strip.NameLabel()->geometry().right(), strip.ExchangeLabel()->x());

    strip.SetContactCount(0);
    EXPECT_EQ(strip.CountLabel()->text(), QStringLiteral("0个联系人"));
    strip.SetContactCount(1234);
    EXPECT_EQ(strip.CountLabel()->text(), QStringLiteral("1234个联系人"));
    // Measured after the longer text, so the label has to end at column 288 with four digits in
    // it.
    EXPECT_EQ(strip.CountLabel()->geometry().right(), 288);
}

// Gives the photo test a signed-in user with a row in a real local database under a temporary
// home. SetUp installs the keyring, opens the store, saves the row and then sets the user, whose
// aid names that row. TearDown undoes this in reverse, because the keyring is a member whose
// address must not stay installed after the fixture dies.
class MyDefCardPhoto : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetKeyring(&keyring);
        folder = home.Path() + QStringLiteral("/data/");
        QDir().mkpath(folder);
        store = std::make_unique<TdmOtherStore>(folder);
        // A failed ASSERT here skips the test body, but TearDown still runs; its reset() is
        // harmless on an empty pointer.
        ASSERT_TRUE(store->OpenLocalDb());
        ASSERT_EQ(DbUserSave(QStringLiteral("demo"), QString(), 0), 1);
        tagLoginParam user;
        user.aid = QStringLiteral("demo");
        user.userid = QStringLiteral("10001");
        g_UserInfo.Set(user);
    }
    void TearDown() override
    {
        g_UserInfo.Clear();
        store.reset();
        SetKeyring(nullptr);
    }
    testsupport::TempHome home;
    TMemoryKeyring keyring;
    QString folder;
    std::unique_ptr<TdmOtherStore> store;
};

// PNG is lossless and base64 is plain ASCII, so the colour and the text survive the round trip
// exactly. The 20 x 10 picture becomes 40 x 40 in the strip: twice as wide and four times as high.
QString PngText(const QColor& colour)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

TEST_F(MyDefCardPhoto, EmptyPngAndGarbage)
{
    TfmMyDefCard strip;
    // No stored photo: the default picture.
    strip.LoadMyPhoto();
    const QImage fallback = strip.PhotoImage()->pixmap().toImage();
    EXPECT_FALSE(fallback.isNull());

    // A stored PNG: 40 x 40 on white, the picture stretched over it.
    ASSERT_EQ(DbUserSetPhoto(QStringLiteral("demo"), PngText(QColor(0, 128, 255))), 1);
    strip.LoadMyPhoto();
    const QImage photo = strip.PhotoImage()->pixmap().toImage();
    ASSERT_EQ(photo.size(), QSize(40, 40));
    EXPECT_EQ(photo.pixelColor(20, 20), QColor(0, 128, 255));

    // Garbage keeps the picture shown.
    ASSERT_EQ(DbUserSetPhoto(QStringLiteral("demo"), QString::fromLatin1(QByteArray("not a picture").toBase64())), 1);
    // The stored text is valid base64, so it is the decoded bytes that fail to make a picture.
    strip.LoadMyPhoto();
    EXPECT_EQ(strip.PhotoImage()->pixmap().toImage(), photo);
}

}  // namespace
