// The settings dialog's desktop switches: start at login and the card-file default.
#include "core/base/inifile.h"
#include "core/data/tdm.h"
#include "core/text/restext.h"
#include "shell/account/settings.h"
#include "shell/controls/linklabel.h"
#include "tests/common/datafolder.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SettingsDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (data_.Home() + "/.config").toUtf8());
    }
    void TearDown() override
    {
        if (oldConfig_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    QString Config() const { return data_.ConfigPath(); }
    QString Autostart() const { return data_.Home() + "/.config/autostart/tesvoffice.desktop"; }
    QString CardEntry() const { return data_.Home() + "/.local/share/applications/tesvoffice-cardfile.desktop"; }
    QString MimeApps() const { return data_.Home() + "/.config/mimeapps.list"; }
    int Switch(const char* key) const
    {
        return TIniFile::IntegerValue(TIniFile(Config()).ReadString("SETTINGS", key), -1);
    }

    testsupport::ScopedDataFolder data_;

private:
    QByteArray oldConfig_;
};

// The boxes show what config.ini holds (never decided counts as on, as the first start makes
// it), and a click writes the switch and adds or takes away the desktop's entry.
TEST_F(SettingsDesktop, ClicksTurnAutostartAndTheCardFileDefaultOffAndOn)
{
    testsupport::WriteFile(Config(), "[SETTINGS]\r\nAUTORUN=1\r\n");
    TfrmSettings settings;
    settings.show();
    QTest::mouseClick(settings.DesktopTab(), Qt::LeftButton);
    ASSERT_TRUE(settings.AutoRunBox()->isVisible());
    EXPECT_FALSE(settings.UserInfoTabMarked());
    EXPECT_TRUE(settings.AutoRunBox()->isChecked());
    EXPECT_TRUE(settings.CardFileBox()->isChecked()) << "never decided";

    QTest::mouseClick(settings.AutoRunBox(), Qt::LeftButton);
    QTest::mouseClick(settings.CardFileBox(), Qt::LeftButton);
    EXPECT_EQ(Switch("AUTORUN"), 0);
    EXPECT_EQ(Switch("FILEASSOCIATE"), 0);
    EXPECT_FALSE(QFileInfo::exists(Autostart()));
    EXPECT_FALSE(QFileInfo::exists(CardEntry()));

    // By keyboard: Space on the focused box.
    settings.AutoRunBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(settings.AutoRunBox(), Qt::Key_Space);
    settings.CardFileBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(settings.CardFileBox(), Qt::Key_Space);
    EXPECT_EQ(Switch("AUTORUN"), 1);
    EXPECT_EQ(Switch("FILEASSOCIATE"), 1);
    EXPECT_TRUE(testsupport::ReadFile(Autostart()).contains("\nTryExec="));
    EXPECT_TRUE(QFileInfo::exists(CardEntry()));
    EXPECT_TRUE(testsupport::ReadFile(MimeApps()).contains("application/x-tesvari-card=tesvoffice-cardfile.desktop"));

    // A later opening shows what was chosen.
    testsupport::WriteFile(Config(), "[SETTINGS]\r\nAUTORUN=0\r\nFILEASSOCIATE=1\r\n");
    TfrmSettings again;
    again.ShowDesktopPage();
    EXPECT_FALSE(again.AutoRunBox()->isChecked());
    EXPECT_TRUE(again.CardFileBox()->isChecked());
}

// The open dialog follows a switch changed elsewhere (the first start of the start window).
TEST_F(SettingsDesktop, TheBoxesFollowTheSettingsWhileTheDialogShows)
{
    testsupport::WriteFile(Config(), "[SETTINGS]\r\nAUTORUN=1\r\nFILEASSOCIATE=0\r\n");
    TfrmSettings settings;
    settings.show();
    QTest::mouseClick(settings.DesktopTab(), Qt::LeftButton);
    ASSERT_TRUE(settings.AutoRunBox()->isChecked());
    ASSERT_FALSE(settings.CardFileBox()->isChecked());

    ASSERT_TRUE(data_.Settings().SetAutoRun(false));
    ASSERT_TRUE(data_.Settings().SetFileAssociate(true));
    EXPECT_FALSE(settings.AutoRunBox()->isChecked());
    EXPECT_TRUE(settings.CardFileBox()->isChecked());
    // Following the settings is no click: the desktop's entries are left alone.
    EXPECT_FALSE(QFileInfo::exists(Autostart()));
    EXPECT_FALSE(QFileInfo::exists(CardEntry()));
}

TEST_F(SettingsDesktop, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmSettings settings;
        settings.ShowDesktopPage();
        const QImage shot = testsupport::Screenshot(settings, QStringLiteral("settings_desktop_") + language);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(settings.DesktopTab()->accessibleName(), LoadResText(5095));
        for (const QCheckBox* box : {settings.AutoRunBox(), settings.CardFileBox()}) {
            EXPECT_FALSE(box->text().isEmpty());
            // No caption is cut: the page gives each box the room its text needs.
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        }
        EXPECT_GE(settings.DesktopTab()->width(), settings.DesktopTab()->sizeHint().width());
    }
}

}  // namespace
