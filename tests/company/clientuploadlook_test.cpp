// How the upload's dialogs look in the three languages: the merge dialog with one open and one
// folded row, and the card dialog with chips. The pictures stay in build/test-artifacts/.
#include "cards/pickers/selcard.h"
#include "cards/pickers/userlistview.h"
#include "company/clientpool/comparecard.h"
#include "company/clientpool/compubclient.h"
#include "company/clientpool/selothercard.h"
#include "company/clientpool/unitpubcard.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/company/companyfixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

using testsupport::ColourShare;

// Every visible label under `w` shows its whole text.
void ClientUploadLookExpectNoClippedLabels(QWidget& w, const std::string& where)
{
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&w) || label->text().isEmpty())
            continue;
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
            << where << ": " << label->text().toStdString();
    }
}

// `label`'s place in the picture of `top`.
QRect PlaceIn(QWidget& top, QWidget* label)
{
    return {label->mapTo(&top, QPoint(0, 0)), label->size()};
}

// Whether `top` shows the skin picture `name` over `background` in the place of `image`, read in
// the screen's own pixels. At a fractional scale a picture's one-pixel lines fall between logical
// pixels: a shot shrunk to logical pixels keeps or drops them by where they fall, so only the
// screen's pixels say what the user sees. Where a widget starts on the screen depends on how its
// parents' places were rounded: up to a screen pixel either way, in steps of a quarter.
bool ShowsPicture(QWidget& top, QLabel* image, const QString& name, const QColor& background)
{
    const QImage screen = top.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = screen.devicePixelRatio();
    const QPixmap picture = SkinPixmap(name, ratio);
    const QRect place = PlaceIn(top, image);
    const QPoint origin(qRound(place.left() * ratio), qRound(place.top() * ratio));
    const QRect inner(origin + QPoint(1, 1),
                      QSize(qFloor(place.width() * ratio) - 2, qFloor(place.height() * ratio) - 2));
    const int height = qRound(picture.height() / picture.devicePixelRatio());
    const auto matches = [&](QPointF shift) {
        // The picture as the screen's painter draws it: scaled smoothly from its own pixels.
        QImage expected(inner.size(), QImage::Format_RGB32);
        expected.fill(background);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(shift - QPointF(1, 1));
        painter.scale(ratio, ratio);
        painter.drawPixmap(QPoint(0, (place.height() - height) / 2), picture);
        painter.end();
        for (int y = 0; y < inner.height(); ++y) {
            for (int x = 0; x < inner.width(); ++x) {
                const QColor a = screen.pixelColor(inner.topLeft() + QPoint(x, y));
                const QColor b = expected.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8
                    || std::abs(a.blue() - b.blue()) > 8)
                    return false;
            }
        }
        return true;
    };
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (matches(QPointF(dx / 4.0, dy / 4.0)))
                return true;
    return false;
}

class ClientUploadLook : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        standin.Admin("seedcollection", QJsonDocument(QJsonObject{{"count", 30}}));
        standin.Admin("collect", QJsonDocument(QJsonObject{{"cardids", QJsonArray{"C900", "C901"}}}));
        pool.SetCompany("CO1", "DP1");
    }
    TfmComPubClient pool;
};

TEST_F(ClientUploadLook, TheMergeDialogWithAnOpenAndAFoldedRow)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        int code = -1;
        TSameCardPairs pairs = pool.UploadCards("CO1", "DP1", {}, {"C900", "C901"}, code);
        ASSERT_EQ(pairs.size(), 2u) << lang;
        pairs[0].title = QStringLiteral("孙八");
        pairs[1].title = QStringLiteral("周九");
        TfrmUnitpubcard dialog(&pool);
        dialog.SetCards(pairs);
        dialog.show();
        Tfmcomparecard* open = dialog.RowAt(0);
        Tfmcomparecard* folded = dialog.RowAt(1);
        open->Block(1)->click();
        folded->MergeBlock()->click();
        const QImage shot = testsupport::Screenshot(dialog, "clientupload_merge_" + language);

        EXPECT_EQ(dialog.ContentArea()->size(), QSize(903, 547)) << lang;
        EXPECT_EQ(open->height(), 369) << lang;
        EXPECT_EQ(folded->height(), 40) << lang;
        EXPECT_EQ(folded->y(), open->y() + 369) << lang;
        // Below the folded row the scroll box is white: its body is gone.
        const QRect below(folded->mapTo(&dialog, QPoint(0, 41)), QSize(600, 15));
        EXPECT_GT(ColourShare(shot, below, Qt::white), 0.99) << lang;
        EXPECT_TRUE(ShowsPicture(dialog, open->RadioImage(1), "IDP_PNG_ICON_RADIOBTNDOWN", Qt::white)) << lang;
        EXPECT_TRUE(ShowsPicture(dialog, open->RadioImage(0), "IDP_PNG_ICON_RADIOBTNDEF", Qt::white)) << lang;
        EXPECT_TRUE(ShowsPicture(dialog, open->MergeImage(), "IDP_PNG_QUOREL_CHECKBOXDOWN", QColor(252, 252, 252)))
            << lang;
        EXPECT_TRUE(ShowsPicture(dialog, folded->MergeImage(), "IDP_PNG_QUOREL_CHECKBOXDEF", QColor(252, 252, 252)))
            << lang;
        // Both cards of the open row are drawn: their pictures are not plain white.
        for (int side = 0; side < 2; ++side) {
            const QRect picture = PlaceIn(dialog, open->Picture(side));
            EXPECT_GT(picture.width(), 100) << lang;
            EXPECT_LT(ColourShare(shot, picture, Qt::white), 0.99) << lang << " side " << side;
        }
        ClientUploadLookExpectNoClippedLabels(dialog, "merge " + lang);
    }
}

// A card the service refused says so where its picture would be; a read the service broke off
// says so over the rows, with Retry.
TEST_F(ClientUploadLook, TheMergeDialogTellsWhatCouldNotBeRead)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        int code = -1;
        TSameCardPairs pairs = pool.UploadCards("CO1", "DP1", {}, {"C900", "C901"}, code);
        ASSERT_EQ(pairs.size(), 2u) << lang;
        standin.Script("downcard", R"({"returnCode":-1401})");
        TfrmUnitpubcard dialog(&pool);
        dialog.SetCards(pairs);
        dialog.show();
        ASSERT_TRUE(dialog.RowAt(0)) << lang;
        QLabel* note = dialog.RowAt(0)->Picture(0);
        const QImage shot = testsupport::Screenshot(dialog, "clientupload_unreadable_" + language);
        EXPECT_FALSE(note->text().isEmpty()) << lang;
        EXPECT_LE(note->heightForWidth(note->width()), note->height()) << lang << ": the whole note shows";
        EXPECT_LT(ColourShare(shot, PlaceIn(dialog, note), Qt::white), 0.99) << lang << ": the note is drawn";

        TSameCardPairs again = pool.UploadCards("CO1", "DP1", {}, {"C900", "C901"}, code);
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", "downcard"}, {"status", 502}}));
        TfrmUnitpubcard broken(&pool);
        broken.SetCards(again);
        broken.show();
        testsupport::Screenshot(broken, "clientupload_readfailed_" + language);
        EXPECT_TRUE(broken.ListState()->isVisible()) << lang;
        EXPECT_TRUE(broken.ListState()->RetryLink()->isVisible()) << lang;
        const QLabel* text = broken.ListState()->TextLabel();
        EXPECT_LE(text->heightForWidth(text->width()), text->height()) << lang;
    }
}

// The pairs that did not merge come back under a band that says so, whole in every language.
TEST_F(ClientUploadLook, TheMergeDialogOffersWhatDidNotMerge)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        int code = -1;
        TSameCardPairs pairs = pool.UploadCards("CO1", "DP1", {}, {"C900", "C901"}, code);
        ASSERT_EQ(pairs.size(), 2u) << lang;
        pairs.erase(pairs.begin());
        pairs[0].title = QStringLiteral("周九");
        TfrmUnitpubcard dialog(&pool);
        dialog.OfferAgain(pairs);
        dialog.show();
        const QImage shot = testsupport::Screenshot(dialog, "clientupload_offeredagain_" + language);
        EXPECT_EQ(dialog.BandLabel()->text(), LoadResText(5436)) << lang;
        ASSERT_EQ(dialog.LiveRows().size(), 1) << lang;
        const QRect band = PlaceIn(dialog, dialog.BandLabel());
        // Inside the dialog's content, which scrolls on a screen narrower than the dialog.
        EXPECT_LE(band.right(), PlaceIn(dialog, dialog.ContentArea()).right()) << lang;
        EXPECT_LT(ColourShare(shot, band, QColor(252, 252, 252)), 0.99) << lang << ": the band text is drawn";
        ClientUploadLookExpectNoClippedLabels(dialog, "offered again " + lang);
    }
}

TEST_F(ClientUploadLook, TheCardDialogWithChips)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfrmSelothercard dialog(&pool);
        dialog.show();
        dialog.Picker()->LoadFolders();
        dialog.Chips()->AddUsers(
            {QStringLiteral("C900=孙八"), QStringLiteral("C901=周九"), QStringLiteral("S0001=张三")});
        dialog.Chips()->Relayout();
        const QImage shot = testsupport::Screenshot(dialog, "clientupload_cards_" + language);

        EXPECT_EQ(dialog.ContentArea()->size(), QSize(586, 516)) << lang;
        EXPECT_EQ(dialog.Picker()->size() + QSize(2, 2), QSize(280, 438)) << lang;
        const QRect chips = PlaceIn(dialog, dialog.Chips());
        EXPECT_EQ(chips.right() + 1 + 1 + 10, dialog.ContentArea()->x() + 586) << lang;
        EXPECT_EQ(dialog.Chips()->ChipCount(), 3) << lang;
        const QRect bar(dialog.ContentArea()->mapTo(&dialog, QPoint(0, 516 - 41)), QSize(586, 41));
        EXPECT_GT(ColourShare(shot, bar.adjusted(2, 2, -400, -2), QColor(212, 215, 212)), 0.95) << lang;
        EXPECT_GE(dialog.OkButton()->width(),
                  QFontMetrics(dialog.OkButton()->Label()->font()).horizontalAdvance(dialog.OkButton()->Caption()))
            << lang;
        ClientUploadLookExpectNoClippedLabels(dialog, "cards " + lang);
    }
}

}  // namespace
