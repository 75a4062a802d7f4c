// The settings dialog: its personal information page, read afresh at each opening, its keyboard
// order and its look in every language.
#include "core/text/restext.h"
#include "shell/account/fmuserinfo.h"
#include "shell/account/settings.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The empty subclass gives these tests a suite name of their own on top of the shared fixture.
class SettingsTest : public AccountWindowFixture {};

TEST_F(SettingsTest, EveryOpeningReloadsThePersonalInformation)
{
    // The fixture outlives both dialogs, so its count of getuserinfo bodies adds up: a second
    // dialog that reused the first one's data would leave it at 1 in round 2.
    for (int round = 1; round <= 2; ++round) {
        TfrmSettings settings;
        EXPECT_FALSE(settings.UserInfoTabMarked());
        settings.ShowUserInfoPage();
        EXPECT_TRUE(settings.UserInfoTabMarked());
        EXPECT_EQ(settings.UserInfoPage()->UserName(), QStringLiteral("demo"));
        EXPECT_EQ(Bodies("getuserinfo").size(), round);
    }
}

TEST_F(SettingsTest, KeyboardReachesTheTabAndThePageInReadingOrderAndEscapeCloses)
{
    TfrmSettings settings;
    settings.ShowUserInfoPage();
    settings.show();
    settings.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the loop below sends its
    // keys to that widget and dereferences it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    settings.UserInfoTab()->setFocus(Qt::TabFocusReason);
    TfmUserinfo* page = settings.UserInfoPage();
    // The user name is set already: its button is gone from the chain.
    ASSERT_FALSE(page->QoNumberButton()->isVisible());
    // The title strip's close button comes after the dialog's own controls.
    const QList<QWidget*> order{settings.DesktopTab(), page->MobileButton(),  page->MailButton(),
                                page->PhotoLink(),     settings.CloseImage(), settings.UserInfoTab()};
    // Starting from the personal information tab, six Tab presses must end on that same tab, which
    // proves that the chain closes and holds nothing else. Each key goes to the widget that really
    // has the focus, not to the one expected.
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << QApplication::focusWidget()->metaObject()->className() << " "
                                                     << QApplication::focusWidget()->accessibleName().toStdString()
                                                     << " instead of " << next->metaObject()->className();
    }
    QTest::keyClick(settings.UserInfoTab(), Qt::Key_Return);
    EXPECT_EQ(Bodies("getuserinfo").size(), 2) << "the tab shows its page again, freshly loaded";
    EXPECT_EQ(settings.UserInfoTab()->accessibleName(), LoadResText(412));
    QTest::keyClick(settings.UserInfoTab(), Qt::Key_Escape);
    EXPECT_FALSE(settings.isVisible());
}

TEST_F(SettingsTest, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmSettings settings;
        settings.ShowUserInfoPage();
        const QImage shot = testsupport::Screenshot(settings, QStringLiteral("settings_") + language);
        // The height is exact, but the width is only a lower bound, so a language with longer
        // captions may widen the dialog.
        ASSERT_EQ(shot.height(), 306 + 42);
        ASSERT_GE(shot.width(), 496 + 2);
        // Captions keep to one line: the tab, and the page's three row captions.
        EXPECT_GE(settings.UserInfoTab()->width(), settings.UserInfoTab()->sizeHint().width());
        QList<QLabel*> captions{settings.UserInfoPage()->UserNameCaption(), settings.UserInfoPage()->MobileCaption(),
                                settings.UserInfoPage()->MailCaption()};
        for (QLabel* caption : captions) {
            EXPECT_FALSE(caption->wordWrap()) << caption->text().toStdString();
            // The full text is measured against the room inside the label's margins, so a caption
            // that would be clipped fails even though it does not wrap.
            EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->contentsRect().width())
                << caption->text().toStdString();
            EXPECT_TRUE(caption->toolTip().isEmpty()) << "not elided: " << caption->text().toStdString();
        }
        EXPECT_GT(testsupport::ColourShare(shot, QRect(1, 300, 126, 40), TfrmSettings::kColumnColour), 0.95);
        // The marked tab is white.
        const QRect tab = settings.UserInfoTab()->geometry().translated(1, 41);
        EXPECT_GT(testsupport::ColourShare(shot, QRect(tab.left(), tab.top(), 4, tab.height()), Qt::white), 0.9);
    }
}

}  // namespace
