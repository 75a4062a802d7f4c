// The program's file dialogs: Qt's own texts in the chosen language, and the folder each kind
// of dialog opens in.
#include "core/base/inifile.h"
#include "core/data/settings.h"
#include "core/desktop/filefolders.h"
#include "core/text/qttranslations.h"
#include "shell/prompter/qtprompter.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/common/whenup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using testsupport::WhenUp;

QStringList ButtonTexts(const QDialog& d)
{
    QStringList texts;
    if (const auto* box = d.findChild<QDialogButtonBox*>())
        for (const QAbstractButton* b : box->buttons())
            texts << b->text().remove(QLatin1Char('&'));
    return texts;
}

class QtDialogTexts : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); }
    void TearDown() override { SelectQtTranslations(QLocale(QLocale::English)); }
};

// The expected texts are those of Qt's own translations as Debian ships them
// (qt6-translations-l10n).
TEST_F(QtDialogTexts, FileAndColourDialogsSpeakTheChosenLanguageAndSwitchWithIt)
{
    const struct {
        const char* name;
        QLocale locale;
        QStringList openButtons;
        QStringList saveButtons;
        QString lookIn;
        QString colourTitle;
    } cases[] = {
        {"zh_CN",
         QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
         {"打开(O)", "取消"},
         {"保存(S)", "取消"},
         "查找范围：",
         "选择颜色"},
        {"zh_TW",
         QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
         {"開啟(O)", "取消"},
         {"儲存(S)", "取消"},
         "尋找於：",
         "選擇顏色"},
        {"en",
         QLocale(QLocale::English, QLocale::UnitedStates),
         {"Open", "Cancel"},
         {"Save", "Cancel"},
         "Look in:",
         "Select Color"},
    };
    TQtPrompter prompter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SelectQtTranslations(c.locale));
        QStringList openButtons, saveButtons;
        QString lookIn, colourTitle;
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            openButtons = ButtonTexts(d);
            if (const auto* label = d.findChild<QLabel*>(QStringLiteral("lookInLabel")))
                lookIn = label->text();
            testsupport::Screenshot(d, QStringLiteral("filedialog-open-%1").arg(c.name));
            d.reject();
        });
        prompter.OpenFileName(nullptr, TFileKind::Pictures, QString(), QStringLiteral("*.png|*.png"));
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            saveButtons = ButtonTexts(d);
            d.reject();
        });
        prompter.SaveFileName(nullptr, TFileKind::Downloads, QString(), QStringLiteral("报告.pdf"), QString());
        WhenUp<QColorDialog>([&](QColorDialog& d) {
            colourTitle = d.windowTitle();
            d.reject();
        });
        prompter.Colour(nullptr, Qt::white);
        EXPECT_EQ(openButtons, c.openButtons);
        EXPECT_EQ(saveButtons, c.saveButtons);
        EXPECT_EQ(lookIn, c.lookIn);
        EXPECT_EQ(colourTitle, c.colourTitle);
    }
}

// The dialog's list shows a folder's type and every date in the program's language, not in the
// desktop's: the program's language is its own setting, the desktop may speak another.
TEST_F(QtDialogTexts, TheListSpeaksTheProgramsLanguageInItsTypesAndDates)
{
    const QLocale saved;
    const struct {
        const char* name;
        QLocale locale;
        QString folderType;
    } cases[] = {
        {"zh_CN", QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China), "文件夹"},
        {"zh_TW", QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "資料夾"},
        {"en", QLocale(QLocale::English, QLocale::UnitedStates), "Folder"},
    };
    QTemporaryDir shown;
    ASSERT_TRUE(QDir(shown.path()).mkdir(QStringLiteral("合同")));
    const QDateTime modified = QFileInfo(shown.filePath(QStringLiteral("合同"))).lastModified();
    TQtPrompter prompter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SelectQtTranslations(c.locale));
        QLocale::setDefault(c.locale);
        QString type, date;
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            d.setDirectory(shown.path());
            auto* list = d.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            const auto row = [&] {
                const QModelIndex root = list->rootIndex();
                for (int r = 0; r < list->model()->rowCount(root); ++r)
                    if (list->model()->index(r, 0, root).data().toString() == QStringLiteral("合同"))
                        return r;
                return -1;
            };
            if (QTest::qWaitFor([&] { return row() >= 0; }, 10000)) {
                const QModelIndex root = list->rootIndex();
                type = list->model()->index(row(), 2, root).data().toString();
                date = list->model()->index(row(), 3, root).data().toString();
                testsupport::Screenshot(d, QStringLiteral("filedialog-list-%1").arg(c.name));
            }
            d.reject();
        });
        prompter.OpenFileName(nullptr, TFileKind::Documents, QString(), QString());
        EXPECT_EQ(type, c.folderType);
        EXPECT_EQ(date, c.locale.toString(modified, QLocale::ShortFormat));
    }
    QLocale::setDefault(saved);
}

// A home with the desktop's own folders named in user-dirs.dirs, as a desktop session sets them.
class FileDialogFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        QDir().mkpath(home_.path() + "/config");
        testsupport::WriteFile(home_.path() + "/config/user-dirs.dirs",
                               "XDG_PICTURES_DIR=\"$HOME/图片\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                               "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
        for (const char* folder : {"图片", "Docs", "Downloads", "elsewhere"})
            QDir(home_.path()).mkpath(QString::fromUtf8(folder));
    }
    void TearDown() override
    {
        for (const Saved& s : saved_) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    QString Path(const QString& relative) const { return home_.path() + '/' + relative; }
    QString Settings() const { return Path("config.ini"); }

    // The folder the next dialog opens in; the dialog then picks `pick` (or is cancelled).
    static QString Shown(const std::function<void()>& ask, const QString& pick = {})
    {
        QString shown;
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            shown = d.directory().absolutePath();
            if (pick.isEmpty()) {
                d.reject();
                return;
            }
            // Typed, as a user would: selectFile leaves the name field alone while it has the
            // focus, and the dialog then waits for a name forever.
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) {
                ADD_FAILURE() << "no file name field";
                d.reject();
                return;
            }
            name->setText(pick);
            QMetaObject::invokeMethod(&d, "accept");
        });
        ask();
        return shown;
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir home_;
    std::vector<Saved> saved_;
};

TEST_F(FileDialogFolders, EachKindOpensInItsDesktopFolderThenInTheFolderLastUsedForIt)
{
    TSettings settings(Settings());
    TQtPrompter prompter([&settings] { return &settings; });
    auto open = [&](TFileKind kind) { return [&prompter, kind] { prompter.OpenFileName(nullptr, kind, {}, {}); }; };
    auto save = [&](TFileKind kind) {
        return [&prompter, kind] { prompter.SaveFileName(nullptr, kind, {}, QStringLiteral("a.txt"), {}); };
    };
    const struct {
        const char* name;
        std::function<void()> ask;
        QString folder;
    } firstTime[] = {
        {"open a picture", open(TFileKind::Pictures), Path("图片")},
        {"open a document", open(TFileKind::Documents), Path("Docs")},
        {"save a received file", save(TFileKind::Downloads), Path("Downloads")},
        {"save a picture", save(TFileKind::Pictures), Path("图片")},
    };
    for (const auto& c : firstTime) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(c.ask), c.folder);
    }

    testsupport::WriteFile(Path("elsewhere/p.png"), "x");
    EXPECT_EQ(Shown(open(TFileKind::Pictures), Path("elsewhere/p.png")), Path("图片"));
    EXPECT_EQ(TIniFile(Settings()).ReadString("FILEDIALOG", "PICTURES"), Path("elsewhere"));
    EXPECT_EQ(Shown(save(TFileKind::Pictures)), Path("elsewhere")) << "pictures again: the last folder";
    EXPECT_EQ(Shown(open(TFileKind::Documents)), Path("Docs")) << "another kind keeps its own";
    EXPECT_EQ(Shown(save(TFileKind::Downloads), Path("Docs/b.txt")), Path("Downloads"));
    EXPECT_EQ(Shown(save(TFileKind::Downloads)), Path("Docs"));
    EXPECT_EQ(Shown(open(TFileKind::Pictures)), Path("elsewhere")) << "kept apart from downloads";

    ASSERT_TRUE(QDir(Path("elsewhere")).removeRecursively());
    EXPECT_EQ(Shown(open(TFileKind::Pictures)), Path("图片")) << "a folder that is gone is not offered";
    EXPECT_EQ(Shown(open(TFileKind::Pictures)), Path("图片"));
}

TEST_F(FileDialogFolders, WithoutDesktopFoldersHomeAndWithoutSettingsNothingIsKept)
{
    ASSERT_TRUE(QDir(Path("Docs")).removeRecursively());
    TFileFolders none{nullptr};
    EXPECT_EQ(none.StartFolder(TFileKind::Documents), QDir::homePath()) << "a desktop folder that is missing";
    none.Remember(TFileKind::Pictures, Path("elsewhere"));
    EXPECT_EQ(none.StartFolder(TFileKind::Pictures), Path("图片"));

    TSettings settings(Settings());
    const TFileFolders kept(&settings);
    kept.Remember(TFileKind::Pictures, Path("elsewhere\nDOCUMENTS=/etc"));
    EXPECT_FALSE(QFileInfo::exists(Settings())) << "a folder name that would break the settings line is not kept";
    testsupport::WriteFile(Settings(), "[FILEDIALOG]\r\nPICTURES=/no/such/folder\r\n");
    EXPECT_EQ(kept.StartFolder(TFileKind::Pictures), Path("图片"));
}

}  // namespace
