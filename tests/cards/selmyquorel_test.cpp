// Choosing one of the user's own cards: the first load, downloads kept with their rows, picture
// cards converted, and a user without cards.
#include "card/imagecard.h"
#include "cards/pickers/selmyquorel.h"
#include "cards/view/viewcarddetail.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "tests/cards/cardlanguage.h"
#include "tests/cards/pickerstandin.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/whenup.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString Xml(const QString& relative)
{
    // Decoded as UTF-8, so the text can be compared directly with the XML a row keeps.
    return QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath(relative)));
}

class SelMyquorel : public StandinFixture {
protected:
    // Shows the dialog and waits for its first load.
    void Open(TfrmSelMyquorel& dialog)
    {
        dialog.show();
        // Both must be over: the timer stands for a load yet to start, the wait box for one under
        // way. A timeout ends this helper but not the test that called it, as an ASSERT returns
        // from its own function alone.
        ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.LoadTimer().isActive() && !dialog.WaitBox(); }, 10000));
    }
    QStringList Downloaded() const
    {
        // Ids in the order of the requests with repeats kept, so a second download of the same
        // card shows up here.
        QStringList ids;
        for (const QJsonObject& body : Bodies("downcard"))
            ids.append(body["cardid"].toString());
        return ids;
    }
    testsupport::ScriptedPrompter prompter;
};

TEST_F(SelMyquorel, TheFirstCardShowsWithoutAClickAndEachCardDownloadsOnce)
{
    const QString xml = Xml(QStringLiteral("tests/cards/data/viewer_card.xml"));
    // Two own cards with the same XML, so M1 and M2 can be told apart by id alone.
    SeedCards(standin, 0, 0, {{xml, 0}, {xml, 0}});
    TfrmSelMyquorel dialog;
    Open(dialog);
    ASSERT_EQ(dialog.RowCount(), 2);
    EXPECT_EQ(dialog.CardList()->item(0)->text(), QStringLiteral("我的名片1"));
    EXPECT_EQ(dialog.CardList()->currentRow(), 0);
    EXPECT_EQ(dialog.GetChosenCardId(), "M1");
    // The second card is listed but not fetched; a download waits until its row is chosen.
    EXPECT_EQ(Downloaded(), (QStringList{"M1"}));
    EXPECT_EQ(dialog.Row(0).cardxml, xml);
    EXPECT_EQ(dialog.CardView()->CardId, "M1");
    ASSERT_EQ(Bodies("enumcard_s").size(), 1);
    // Page and count both go out as 0, unlike the card picker's page 1 of 20, and one request
    // brings both cards.
    EXPECT_EQ(Bodies("enumcard_s")[0]["pageno"].toInt(), 0);
    EXPECT_EQ(Bodies("enumcard_s")[0]["countperpage"].toInt(), 0);

    // Three changes of row but one new download: M2 is fetched on the first visit, and M1 comes
    // from the XML kept in its row.
    dialog.CardList()->setCurrentRow(1);
    dialog.CardList()->setCurrentRow(0);
    dialog.CardList()->setCurrentRow(1);
    EXPECT_EQ(Downloaded(), (QStringList{"M1", "M2"}));
    EXPECT_EQ(dialog.GetChosenCardId(), "M2");
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(SelMyquorel, PictureCardsAreKeptConverted)
{
    const QString picture = Xml(QStringLiteral("tests/card/data/picture_card.xml"));
    // Checked first, because the test would prove nothing if the data were not a picture card to
    // begin with.
    ASSERT_TRUE(IsImageCardXml(picture));
    SeedCards(standin, 0, 0, {{picture, 0x10}});
    TfrmSelMyquorel dialog;
    Open(dialog);
    ASSERT_EQ(dialog.RowCount(), 1);
    EXPECT_FALSE(IsImageCardXml(dialog.Row(0).cardxml));
    // The row holds the converted text and not the download, so whoever reads Row gets an ordinary
    // card.
    EXPECT_EQ(dialog.Row(0).cardxml, ConvertImageCardXml(picture));
}

TEST_F(SelMyquorel, NoOwnCardLeavesEverythingEmpty)
{
    // Three cards in the folders but none of the user's own, so the dialog's list stays empty.
    SeedCards(standin, 3, 3);
    TfrmSelMyquorel dialog;
    Open(dialog);
    EXPECT_EQ(dialog.RowCount(), 0);
    EXPECT_EQ(dialog.CardList()->count(), 0);
    EXPECT_EQ(dialog.GetChosenCardId(), "");
    EXPECT_TRUE(Downloaded().isEmpty());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(SelMyquorel, FailuresShowNothingAndKeepTheRowsId)
{
    SeedCards(standin, 0, 0, {{QStringLiteral("<C/>"), 0}});
    // Set before the dialog opens, because the first load downloads M1 by itself.
    standin.Script("downcard", R"({"returnCode": -1401})");
    TfrmSelMyquorel dialog;
    Open(dialog);
    // The id comes with the list and not with the download, so the choice holds even when the
    // card's XML could not be fetched.
    EXPECT_EQ(dialog.GetChosenCardId(), "M1");
    EXPECT_EQ(dialog.Row(0).cardxml, "");
    // The failed card is tried again when it is shown again.
    dialog.CardChosen(0);
    // A row with empty XML does not count as downloaded. CardChosen is called directly because row
    // 0 is already current, and setting it again would signal no change.
    EXPECT_EQ(Downloaded(), (QStringList{"M1", "M1"}));
    EXPECT_TRUE(prompter.asked.empty());

    standin.Script("enumcard_s", R"({"returnCode": -1})");
    TfrmSelMyquorel second;
    Open(second);
    // A failed list looks the same as a user without cards: no rows and no message.
    EXPECT_EQ(second.RowCount(), 0);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(SelMyquorel, OkAndCancelEndTheDialog)
{
    SeedCards(standin, 0, 0);
    // Pairs of button and result. OK ends with 1; Cancel ends with 2, which is not
    // QDialog::Rejected, so callers must not compare with that.
    for (const auto& [button, result] : {std::pair{0, 1}, std::pair{1, 2}}) {
        TfrmSelMyquorel dialog;
        // Set up before exec, which does not return until the dialog ends; the click has to come
        // from inside its event loop.
        testsupport::WhenUp<TfrmSelMyquorel>([button](TfrmSelMyquorel& d) {
            // The casts give both branches one type, which the conditional operator needs.
            QWidget* b = button == 0 ? static_cast<QWidget*>(d.OkButton()) : static_cast<QWidget*>(d.CancelButton());
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
        });
        EXPECT_EQ(dialog.exec(), result);
    }
}

TEST_F(SelMyquorel, LooksRightInEveryLanguage)
{
    const QString xml = Xml(QStringLiteral("tests/cards/data/viewer_card.xml"));
    SeedCards(standin, 0, 0, {{xml, 0}, {xml, 0}});
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::CardLanguageScope scope(language);
        TfrmSelMyquorel dialog;
        Open(dialog);
        const QImage shot = testsupport::Screenshot(dialog, QStringLiteral("selmyquorel_%1").arg(language));
        EXPECT_EQ(dialog.TitleLabel()->text(), LoadResText(671));
        // The card is drawn in the viewer: more than its background there.
        const QRect viewer(dialog.CardView()->mapTo(&dialog, QPoint()), dialog.CardView()->size());
        // The pixel 2 in from the viewer's corner serves as background. More than 3 percent of the
        // area must differ from it, allowing 8 for near shades.
        EXPECT_LT(testsupport::ColourShare(shot, viewer, shot.pixelColor(viewer.topLeft() + QPoint(2, 2)), 8), 0.97)
            << language.toStdString();
        // The caption's width in the button's own font plus 10 pixels of room, so a longer
        // translation is not cut.
        EXPECT_GE(dialog.CancelButton()->width(),
                  dialog.CancelButton()->fontMetrics().horizontalAdvance(LoadResText(101)) + 10);
    }
}

}  // namespace
