#include "core/net/serviceaddress.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "service/account/loginmethod.h"
#include "service/account/serverconfig.h"
#include "shell/about/about.h"
#include "shell/about/licence.h"
#include "shell/about/update.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

// The whole version, the one the package carries.
TEST(AboutVersion, IsTheWholeVersion)
{
    // Six parts stay six and two stay two: only the "v" is added, nothing is cut or padded.
    EXPECT_EQ(AboutVersionText("4.5.0.8.11.100"), "v4.5.0.8.11.100");
    EXPECT_EQ(AboutVersionText("1.2"), "v1.2");
}

class AboutTest : public AccountWindowFixture {};

TEST_F(AboutTest, ShowsTheVersionAndOpensTheServicesSite)
{
    // The opener is never passed to the box: it takes effect by being alive, so it is made before
    // the click and must outlive it.
    testsupport::RecordingOpener opener;
    TfrmAbout about;
    EXPECT_EQ(about.VersionLabel()->text(), "v" + ClientVersionText());
    const QString site = QStringLiteral("http://127.0.0.1:%1/").arg(standin.HttpPort());
    EXPECT_EQ(about.SiteLink()->text(), site);
    about.show();
    QTest::mouseClick(about.SiteLink(), Qt::LeftButton);
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(site));

    // Once the configuration names the web pages, the box still shows the one site.
    auto config = std::make_shared<tagConfigParam>();
    // From here the web pages have an address of their own, below the service's base address; a
    // box built after the change must not pick it up.
    config->weburl = standin.BaseUrl() + "web/";
    SetServerConfig(config);
    TfrmAbout later;
    EXPECT_EQ(later.SiteLink()->text(), site);
    // The configuration is shared beyond this test, so it is put back to none for the tests that
    // follow.
    SetServerConfig(nullptr);
}

// The program is GPL-3.0-or-later: the box says so in each language, and its link shows the
// licence's own text, which the user can scroll and copy, and closes again.
TEST_F(AboutTest, ShowsTheLicenceNoticeAndTheLicence)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // The scope comes before the box, so that the box is built with its texts in this
        // language.
        testsupport::LanguageScope scope(language);
        TfrmAbout about;
        about.show();
        const QString notice = about.LicenceNoticeLabel()->text();
        EXPECT_TRUE(notice.contains("GNU") && notice.contains("3")) << notice.toStdString();
        EXPECT_FALSE(notice.contains("All rights reserved") || notice.contains("版权所有")) << notice.toStdString();
        const QFontMetrics metrics(about.LicenceNoticeLabel()->font());
        // The text is wrapped at the label's width, but the measured height may grow past the
        // label's, which is how a notice with one line too many shows up.
        EXPECT_LE(metrics.boundingRect(about.LicenceNoticeLabel()->contentsRect(), Qt::TextWordWrap, notice).height(),
                  about.LicenceNoticeLabel()->contentsRect().height())
            << "the notice is not cut in " << language.toStdString();
        ModalDriver driver;
        QString shown;
        // Queued before the click below, which returns only after the licence box has closed; the
        // text is copied out because that box is gone by then.
        driver.AnswerWith<TfrmLicence>([&](TfrmLicence& licence) {
            shown = licence.LicenceText()->toPlainText();
            EXPECT_TRUE(licence.LicenceText()->isReadOnly());
            EXPECT_EQ(licence.windowTitle(), LoadResText(5005));
            QTest::mouseClick(licence.CloseButton(), Qt::LeftButton);
        });
        QTest::mouseClick(about.LicenceLink(), Qt::LeftButton);
        // Nothing pending means the handler did run, so the licence box really came up.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_TRUE(shown.contains("GNU GENERAL PUBLIC LICENSE") && shown.contains("Version 3, 29 June 2007"));
        // Compared byte for byte with the source tree's LICENSE, so even a differing blank or line
        // end fails.
        EXPECT_EQ(shown.toUtf8(), testsupport::ReadFile(testsupport::SourcePath("LICENSE")));
        EXPECT_TRUE(about.isVisible()) << "the box stays open";
    }
}

// Without a browser the link says so instead of doing nothing.
TEST_F(AboutTest, ALinkNothingOpensSaysSo)
{
    testsupport::RecordingOpener opener;
    opener.answer = false;
    TfrmAbout about;
    about.show();
    QTest::mouseClick(about.SiteLink(), Qt::LeftButton);
    EXPECT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(Boxes(), QStringList{LoadResText(5085)});
}

// Each case scripts the service's reply to the version check, then clicks the update button. Only
// code 100 together with an item brings the update dialog; code 100 alone, code 0 and a dropped
// connection each end in one message box.
TEST_F(AboutTest, VersionCheckAnswers)
{
    struct Case {
        const char* name;
        QJsonObject script;
        QString box;  // empty: the update dialog comes instead
        QString address, notes;
    };
    // In a raw string the \n stays a backslash and an n, which the JSON parser turns into the line
    // break that the expected notes contain.
    const QString newer = QStringLiteral(R"({"returnCode":100,"returnValue":{"updateurl":"https://example.org/dl",)"
                                         R"("updatecontent":"Faster.\nFewer faults."}})");
    // Cases that end in a box leave address and notes empty, and these are then not compared.
    const Case cases[] = {
        {"up to date", {{"reply", QJsonObject{{"returnCode", 0}}}}, LoadResText(448)},
        {"newer version",
         {{"reply", QJsonDocument::fromJson(newer.toUtf8()).object()}},
         "",
         "https://example.org/dl",
         "Faster.\nFewer faults."},
        {"newer without item", {{"reply", QJsonObject{{"returnCode", 100}}}}, ErrorCodeText(100)},
        {"no answer", {{"drop", true}, {"times", 5}}, ErrorCodeText(-404505)},
    };
    // The table takes its expected text from ErrorCodeText itself, so this pins the "no answer"
    // text to a fixed resource first.
    ASSERT_EQ(ErrorCodeText(-404505), LoadResText(451));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        QJsonObject script = c.script;
        script["path"] = "getconfigurl";
        standin.Admin("script", QJsonDocument(script));
        TfrmAbout about;
        about.show();
        ModalDriver driver;
        QString headline, address, notes;
        driver.AnswerWith<TfrmUpdate>([&](TfrmUpdate& u) {
            headline = u.HeadlineLabel()->text();
            address = u.Address();
            notes = u.NotesView()->toPlainText();
            QTest::mouseClick(u.LaterButton(), Qt::LeftButton);
        });
        QTest::mouseClick(about.UpdateButton(), Qt::LeftButton);
        if (c.box.isEmpty()) {
            EXPECT_EQ(driver.Pending(), 0);
            EXPECT_TRUE(Boxes().isEmpty());
            EXPECT_EQ(headline, LoadResText(482));
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(notes, c.notes);
        } else {
            // Still pending: the handler waited for an update dialog that never came.
            EXPECT_EQ(driver.Pending(), 1);
            EXPECT_EQ(Boxes(), QStringList{c.box});
        }
        standin.Admin("clear");
    }
    // Clearing drops the recorded requests too, so zero here tells of the clearing, not that no
    // check was sent.
    EXPECT_EQ(Bodies("getconfigurl").size(), 0) << "cleared after each case";
}

TEST_F(AboutTest, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmAbout about;
        const QImage shot = testsupport::Screenshot(about, QStringLiteral("about_") + language);
        // The areas below are fixed pixel positions that hold only at this size, hence the ASSERT.
        ASSERT_EQ(shot.size(), QSize(372, 353));
        EXPECT_TRUE(testsupport::OutlineIs(shot, shot.rect(), TfrmAbout::kFrameColour));
        // The strip may hold up to 40% other colours here, while the body area below must be
        // almost plain.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(120, 2, 150, 36), TfrmAbout::kStripColour), 0.6);
        EXPECT_GT(testsupport::ColourShare(shot, QRect(2, 330, 368, 20), TfrmAbout::kBodyColour), 0.95);
        EXPECT_GE(about.UpdateButton()->width(),
                  about.UpdateButton()->fontMetrics().horizontalAdvance(about.UpdateButton()->text()));
    }
}

TEST_F(AboutTest, KeyboardReachesTheLinkAndButtonsInReadingOrderAndEscapeCloses)
{
    testsupport::RecordingOpener opener;
    TfrmAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // The walk starts from a known place; three Tabs then give a chain of four widgets.
    about.LicenceLink()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> chain{QApplication::focusWidget()};
    for (int i = 0; i < 3; ++i) {
        // The key goes to whichever widget has the focus now, so each Tab continues from where the
        // last one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chain << QApplication::focusWidget();
    }
    EXPECT_EQ(chain,
              (QList<QWidget*>{about.LicenceLink(), about.SiteLink(), about.UpdateButton(), about.CloseButton()}));
    EXPECT_EQ(about.CloseButton()->accessibleName(), LoadResText(5070));
    QTest::keyClick(about.SiteLink(), Qt::Key_Return);
    EXPECT_EQ(opener.opened.size(), 1u);
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Rejected);

    // A second box, since Escape has already closed the first.
    TfrmAbout clicked;
    clicked.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clicked));
    QTest::mouseClick(clicked.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(clicked.isVisible());
}

class UpdateTest : public AccountWindowFixture {};

// Both ways out of the dialog, the button and the address link, are tried with each address. An
// http or https address is opened twice; a file, a script or an empty address gives two refusals,
// and the dialog stays open either way.
TEST_F(UpdateTest, OnlyWebAddressesReachTheBrowserAndNothingIsDownloaded)
{
    struct Case {
        QString address;
        bool opens;
    };
    const Case cases[] = {{"http://example.org/setup.exe", true},
                          {"https://example.org/download", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Made anew for each case, so its count starts at zero.
        testsupport::RecordingOpener opener;
        prompter.asked.clear();
        TfrmUpdate update;
        update.Setup(LoadResText(482), c.address, QStringLiteral("notes"));
        update.show();
        QTest::mouseClick(update.UpdateButton(), Qt::LeftButton);
        QTest::mouseClick(update.AddressLink(), Qt::LeftButton);
        EXPECT_EQ(opener.opened.size(), c.opens ? 2u : 0u);
        if (c.opens) {
            EXPECT_EQ(opener.opened[0], QUrl(c.address));
        }
        const QStringList refused{LoadResText(144), LoadResText(144)};
        EXPECT_EQ(Boxes(), c.opens ? QStringList() : refused);
        EXPECT_TRUE(update.isVisible());
    }
    // The first address names a setup.exe, so a download into the home folder would leave such a
    // file somewhere below it.
    QDirIterator files(home.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString f = files.next();
        EXPECT_FALSE(f.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) << f.toStdString();
    }
}

TEST_F(UpdateTest, LaterClosesWithTwo)
{
    TfrmUpdate update;
    ModalDriver driver;
    driver.AnswerWith<TfrmUpdate>([](TfrmUpdate& u) { QTest::mouseClick(u.LaterButton(), Qt::LeftButton); });
    // 2 is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so the caller can tell "later"
    // from both.
    EXPECT_EQ(update.exec(), 2);
    TfrmUpdate byKey;
    driver.AnswerWith<TfrmUpdate>([](TfrmUpdate& u) { QTest::keyClick(&u, Qt::Key_Escape); });
    EXPECT_EQ(byKey.exec(), 2) << "Escape is the later button";
}

TEST_F(UpdateTest, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmUpdate update;
        update.Setup(ErrorCodeText(100), QStringLiteral("https://example.org/download/tesvoffice-4.6.0.deb"),
                     QStringLiteral("1. Faster start\n2. Fewer faults"));
        const QImage shot = testsupport::Screenshot(update, QStringLiteral("update_") + language);
        // 513 by 351 pixels; the colour samples below count on it. The lower one starts at row 351
        // - 40 = 311 and ends at row 348, just above the bottom edge.
        ASSERT_EQ(shot.size(), QSize(511 + 2, 309 + 42));
        EXPECT_GT(testsupport::ColourShare(shot, QRect(1, 42, 18, 60), QColor(236, 241, 245)), 0.95);
        EXPECT_GT(testsupport::ColourShare(shot, QRect(1, shot.height() - 40, 40, 38), QColor(212, 215, 212)), 0.95);
        for (TButtonLabel* b : {update.UpdateButton(), update.LaterButton()}) {
            SCOPED_TRACE(b->Caption().toStdString());
            EXPECT_GE(b->x(), 0) << "inside the window on the left";
            // right() is the last column inside the button, x + width - 1, so a button flush with
            // the edge still passes.
            EXPECT_LE(b->geometry().right(), b->parentWidget()->width() - 1) << "and on the right";
            EXPECT_GE(b->width(), b->Label()->fontMetrics().horizontalAdvance(b->Caption())) << "caption whole";
        }
        // Also in terms of last columns: a button ending at column 99 and the next starting at 100
        // touch but do not overlap.
        EXPECT_LT(update.UpdateButton()->geometry().right(), update.LaterButton()->x()) << "buttons do not overlap";
    }
}

}  // namespace
