// The program's file dialogs: Qt's own texts in the chosen language, and the folder each kind
// of dialog opens in.
#include "core/base/inifile.h"
#include "core/data/settings.h"
#include "core/desktop/filefolders.h"
#include "core/text/fillliteral.h"
#include "core/text/qttranslations.h"
#include "shell/prompter/filefilter.h"
#include "shell/prompter/qtprompter.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/common/whenup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utime.h>
#include <vector>

namespace {

using testsupport::WhenUp;

// Reads the captions from the first button box found in the dialog, in the order the box lists
// them; a dialog without one gives an empty list. The mnemonic mark is removed, so "打开(&O)"
// compares as "打开(O)".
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
    // The tests look up child widgets by type and object name, which only Qt's own widget dialogs
    // have; a native dialog would offer nothing to find.
    void SetUp() override { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); }
    // The selected translations outlive a test, so each one ends by going back to English.
    void TearDown() override { SelectQtTranslations(QLocale(QLocale::English)); }
};

// The expected texts are those of Qt's own translations as Debian ships them
// (qt6-translations-l10n).
TEST_F(QtDialogTexts, FileAndColourDialogsSpeakTheChosenLanguageAndSwitchWithIt)
{
    // openButtons and saveButtons are in the order ButtonTexts returns them, with the mnemonic
    // letter kept in brackets for Chinese.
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
        // The language is switched while the same prompter lives on, so each dialog has to take
        // its texts when it is created, not when the prompter is.
        ASSERT_TRUE(SelectQtTranslations(c.locale));
        QStringList openButtons, saveButtons;
        QString lookIn, colourTitle;
        // The answer is set up before the prompter is called, since that call comes back only once
        // the dialog has closed. Texts are copied out here because the dialog is not available
        // afterwards.
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            openButtons = ButtonTexts(d);
            // A label that is not found leaves lookIn empty, and the comparison after the dialogs
            // then fails.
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

// The dialog's list shows types, sizes and dates in the program's language, not in the
// desktop's (the program's language is its own setting, the desktop may speak another), and
// its columns show what they hold whole.
TEST_F(QtDialogTexts, TheListSpeaksTheProgramsLanguageAndShowsItsColumnsWhole)
{
    // Holds the default locale as it was; the loop changes it for the whole process, and the last
    // line of the test puts it back.
    const QLocale saved;
    // The size is that of 说明.txt and the date that of the folder 合同. Its time is set to 14:44:23,
    // and the short formats leave out the seconds.
    const struct {
        const char* name;
        QLocale locale;
        QString folderType;
        QString size;
        QString date;
    } cases[] = {
        {"zh_CN", QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China), "文件夹", "24B",
         "2026/12/14 14:44"},
        {"zh_TW", QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "資料夾", "24B",
         "2026/12/14 14:44"},
        {"en", QLocale(QLocale::English, QLocale::UnitedStates), "Folder", "24B", "12/14/26 14:44"},
    };
    QTemporaryDir shown;
    ASSERT_TRUE(QDir(shown.path()).mkdir(QStringLiteral("合同")));
    // The text is exactly 24 ASCII characters long, which is where the "24B" in the table comes
    // from; changing it changes the expected size.
    testsupport::WriteFile(shown.filePath(QStringLiteral("说明.txt")), "twenty-four bytes of txt");
    testsupport::WriteFile(shown.filePath(QStringLiteral("名片.png")), "not really a picture");
    // The time is built as local time and shown as local time, so the expected 14:44 does not
    // depend on the time zone of the machine.
    const auto modified = static_cast<time_t>(QDateTime(QDate(2026, 12, 14), QTime(14, 44, 23)).toSecsSinceEpoch());
    const utimbuf times{modified, modified};
    // Nothing may be created inside 合同 after this, as a new entry would set the folder's
    // modification time to the present.
    ASSERT_EQ(::utime(QFile::encodeName(shown.filePath(QStringLiteral("合同"))).constData(), &times), 0);
    TQtPrompter prompter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SelectQtTranslations(c.locale));
        // Qt's translations, the default locale and the program's own texts are three separate
        // settings. All are set before the dialog is made, and the scope object holds the last one
        // until the end of this pass.
        QLocale::setDefault(c.locale);
        const testsupport::LanguageScope texts(QString::fromLatin1(c.name));
        QString type, date, size;
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            // The prompter is called without a folder, so the handler moves the dialog to the
            // prepared one itself.
            d.setDirectory(shown.path());
            auto* list = d.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            const QModelIndex root = list->rootIndex();
            // Finds a row by its name in column 0, because the order of the rows is left to the
            // model. It gives -1 while the name is not listed yet, which the wait below uses as
            // its condition.
            const auto row = [&](const char* name) {
                for (int r = 0; r < list->model()->rowCount(root); ++r)
                    if (list->model()->index(r, 0, root).data().toString() == QString::fromUtf8(name))
                        return r;
                return -1;
            };
            // Column 1 is the size, 2 the type and 3 the date. It is called only after all three
            // names have been found.
            const auto text = [&](const char* name, int column) {
                return list->model()->index(row(name), column, root).data().toString();
            };
            // The file model reads folders in the background, so the rows appear some time after
            // setDirectory. If they never come, the block is skipped, the dialog is closed, and
            // the empty type, date and size fail the comparisons below.
            if (QTest::qWaitFor([&] { return row("合同") >= 0 && row("说明.txt") >= 0 && row("名片.png") >= 0; },
                                10000)) {
                // The types are looked up apart and may come after the rows.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return !text("合同", 2).isEmpty() && !text("说明.txt", 2).isEmpty()
                            && !text("名片.png", 2).isEmpty();
                    },
                    10000));
                // The folder supplies the type and date, the text file the size.
                type = text("合同", 2);
                date = text("合同", 3);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !text("说明.txt", 1).isEmpty(); }, 10000));
                size = text("说明.txt", 1);
                // Column widths mean something only once the dialog is visible and its pending
                // layout events have run, hence the show, the wait and processEvents before
                // measuring.
                d.show();
                ASSERT_TRUE(QTest::qWaitFor([&] { return d.isVisible(); }, 10000));
                QCoreApplication::processEvents();
                testsupport::Screenshot(d, QStringLiteral("filedialog-list-%1").arg(c.name));
                // Every cell of the size, type and date columns and every heading shows whole,
                // and the name column is left room beside them.
                const QHeaderView* header = list->header();
                const QFontMetrics metrics(list->font());
                // The room a cell needs beside its text: the style's focus margin plus one pixel,
                // on both sides. A margin of 2 gives 2 * (2 + 1) = 6 pixels.
                const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
                int others = 0;
                for (int column = 1; column <= 3; ++column) {
                    // Sums columns 1 to 3, so that the check after the loop can add the name
                    // column and compare the total with the visible width.
                    others += header->sectionSize(column);
                    const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
                    EXPECT_GE(header->sectionSize(column), metrics.horizontalAdvance(heading) + margins)
                        << heading.toStdString();
                    for (const char* name : {"合同", "说明.txt", "名片.png"})
                        EXPECT_GE(header->sectionSize(column), metrics.horizontalAdvance(text(name, column)) + margins)
                            << name << " " << text(name, column).toStdString();
                }
                // The sample name of ten Chinese characters and ".png" sets the least width for
                // the name column; no such file exists in the folder.
                EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("名片名片名片名片名片.png")))
                    << "the name column keeps room beside the others";
                // A total wider than the viewport would put part of the last column behind a
                // horizontal scroll bar.
                EXPECT_LE(header->sectionSize(0) + others, list->viewport()->width()) << "no column is pushed out";
            }
            d.reject();
        });
        prompter.OpenFileName(nullptr, TFileKind::Documents, QString(), QString());
        EXPECT_EQ(type, c.folderType);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(size, c.size);
    }
    QLocale::setDefault(saved);
}

// A picture dialog names its filters in the program's language, and its side bar shows each
// place's name whole.
TEST_F(QtDialogTexts, PictureFiltersAndPlacesAreNamedWholeInTheProgramsLanguage)
{
    const QLocale saved;
    const struct {
        const char* name;
        QLocale locale;
        const char* allPictures;
    } cases[] = {
        {"zh_CN", QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China), "所有图片"},
        {"zh_TW", QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "所有圖片"},
        {"en", QLocale(QLocale::English, QLocale::UnitedStates), "All pictures"},
    };
    TQtPrompter prompter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SelectQtTranslations(c.locale));
        QLocale::setDefault(c.locale);
        const testsupport::LanguageScope texts(QString::fromLatin1(c.name));
        QStringList filters;
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            // Taken while the dialog exists; the checks on the filters run after the prompter has
            // returned.
            filters = d.nameFilters();
            d.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return d.isVisible(); }, 10000));
            auto* sidebar = d.findChild<QListView*>(QStringLiteral("sidebar"));
            ASSERT_NE(sidebar, nullptr);
            // With no places the loop below would check nothing and still pass.
            ASSERT_GT(sidebar->model()->rowCount(), 0);
            QCoreApplication::processEvents();
            testsupport::Screenshot(d, QStringLiteral("filedialog-pictures-%1").arg(c.name));
            for (int r = 0; r < sidebar->model()->rowCount(); ++r) {
                const QModelIndex place = sidebar->model()->index(r, 0);
                // The size hint is the width the entry wants, whatever it has been given. An entry
                // that starts at 4 and wants 120 ends at 124 and fits a viewport of 130; one that
                // wants 140 does not.
                EXPECT_LE(sidebar->visualRect(place).left() + sidebar->sizeHintForIndex(place).width(),
                          sidebar->viewport()->width())
                    << place.data().toString().toStdString();
            }
            d.reject();
        });
        prompter.OpenFileName(nullptr, TFileKind::Pictures, QString(), PictureOpenFilter());
        // Stops the test here on another count, since the lines below index entries 0 and 3.
        ASSERT_EQ(filters.size(), 5);
        EXPECT_EQ(filters[0], QString::fromUtf8(c.allPictures) + " (*.png *.gif *.jpg *.jpeg *.bmp)");
        // The expected name is built from the program's own text with "JPEG" filled in, so it
        // follows the language set for this pass.
        EXPECT_EQ(filters[3], FillLiteral(LoadResText(5024), {"JPEG"}) + " (*.jpg *.jpeg)");
        // The English case passes too: "All pictures (" does not contain "All (", which is why the
        // bracket is part of the searched text.
        for (const QString& f : filters)
            for (const char* english : {"All (", "Image", "Graphics", "Bitmaps"})
                EXPECT_FALSE(f.contains(QLatin1String(english))) << f.toStdString();
    }
    QLocale::setDefault(saved);
}

// A home with the desktop's own folders named in user-dirs.dirs, as a desktop session sets them.
class FileDialogFolders : public ::testing::Test {
protected:
    // Builds a temporary home and points the environment at it, so that the desktop folders and
    // the settings file are the test's own and not those of the user running it.
    void SetUp() override
    {
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        // The old values are stored before the first qputenv, together with whether each variable
        // was set at all.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        QDir().mkpath(home_.path() + "/config");
        // Qt's standard paths read this file from the configuration folder and put the home path
        // in place of $HOME. Pictures has a non-ASCII name, and Docs differs from the usual
        // Documents, so a hard-coded default would be noticed.
        testsupport::WriteFile(home_.path() + "/config/user-dirs.dirs",
                               "XDG_PICTURES_DIR=\"$HOME/图片\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                               "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
        // The folders have to exist to be offered. The file above does not name "elsewhere"; it
        // serves as a folder that the user picks.
        for (const char* folder : {"图片", "Docs", "Downloads", "elsewhere"})
            QDir(home_.path()).mkpath(QString::fromUtf8(folder));
    }
    void TearDown() override
    {
        for (const Saved& s : saved_) {
            // A variable that was not set is removed again, since an empty value is not the same
            // as none.
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    QString Path(const QString& relative) const { return home_.path() + '/' + relative; }
    // Lies in the temporary home, and googletest makes a new fixture for each test, so every test
    // starts without stored settings.
    QString Settings() const { return Path("config.ini"); }

    // The folder the next dialog opens in; the dialog then picks `pick` (or is cancelled).
    static QString Shown(const std::function<void()>& ask, const QString& pick = {})
    {
        QString shown;
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            // Read before the dialog is answered, so this is the folder it opened in and not one
            // reached by the pick.
            shown = d.directory().absolutePath();
            if (pick.isEmpty()) {
                d.reject();
                return;
            }
            // Typed, as a user would: selectFile leaves the name field alone while it has the
            // focus, and the dialog then waits for a name forever.
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The dialog is closed on this path too; otherwise ask() would not return and the test
            // would hang instead of failing.
            if (name == nullptr) {
                ADD_FAILURE() << "no file name field";
                d.reject();
                return;
            }
            name->setText(pick);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(&d, "accept");
        });
        ask();
        return shown;
    }

private:
    // One environment variable as it was before SetUp; name points to a string literal, so it
    // needs no copy.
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
    // The prompter gets a function that returns the settings, and this one refers to the local
    // object. The settings are declared first and so outlive the prompter.
    TQtPrompter prompter([&settings] { return &settings; });
    // Gives back a call to be made later by Shown. The kind is captured by copy because the
    // parameter is gone by then; the prompter is captured by reference.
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
    // Each of these dialogs is cancelled, which must store nothing: pictures are asked for first
    // and last, and both times open in 图片.
    for (const auto& c : firstTime) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(c.ask), c.folder);
    }

    // Opening needs a file that exists. The dialog starts in 图片, picks elsewhere/p.png, and from
    // then on PICTURES holds the folder of that file.
    testsupport::WriteFile(Path("elsewhere/p.png"), "x");
    EXPECT_EQ(Shown(open(TFileKind::Pictures), Path("elsewhere/p.png")), Path("图片"));
    EXPECT_EQ(TIniFile(Settings()).ReadString("FILEDIALOG", "PICTURES"), Path("elsewhere"));
    // Opening and saving share one folder for each kind: the pick was made in an open dialog, and
    // the save dialog follows it.
    EXPECT_EQ(Shown(save(TFileKind::Pictures)), Path("elsewhere")) << "pictures again: the last folder";
    EXPECT_EQ(Shown(open(TFileKind::Documents)), Path("Docs")) << "another kind keeps its own";
    // b.txt does not exist yet, so the save dialog has no reason to ask about overwriting, a
    // question nothing here would answer.
    EXPECT_EQ(Shown(save(TFileKind::Downloads), Path("Docs/b.txt")), Path("Downloads"));
    EXPECT_EQ(Shown(save(TFileKind::Downloads)), Path("Docs"));
    EXPECT_EQ(Shown(open(TFileKind::Pictures)), Path("elsewhere")) << "kept apart from downloads";

    // The stored PICTURES folder now points nowhere, so the start folder falls back to the
    // desktop's one, and does so again on the second call.
    ASSERT_TRUE(QDir(Path("elsewhere")).removeRecursively());
    EXPECT_EQ(Shown(open(TFileKind::Pictures)), Path("图片")) << "a folder that is gone is not offered";
    EXPECT_EQ(Shown(open(TFileKind::Pictures)), Path("图片"));
}

// A dialog opens wider than Qt's own 600x410, within the screen; the size the user gives one is
// the size every kind opens at next, in this run and the next.
TEST_F(FileDialogFolders, DialogsOpenWideAndAtTheSizeTheUserLastGave)
{
    TSettings settings(Settings());
    TQtPrompter prompter([&settings] { return &settings; });
    // Returns the size a dialog opened at, and resizes it before closing if a size is given. The
    // default QSize is invalid, which stands for leaving the dialog alone.
    const auto opened = [](const std::function<void()>& ask, const QSize& give = {}) {
        QSize size;
        WhenUp<QFileDialog>([&](QFileDialog& d) {
            // Must come before the resize, as the result is the opening size.
            size = d.size();
            if (give.isValid())
                d.resize(give);
            d.reject();
        });
        ask();
        return size;
    };
    const auto openPicture = [&] { prompter.OpenFileName(nullptr, TFileKind::Pictures, {}, {}); };
    const auto saveFile = [&] {
        prompter.SaveFileName(nullptr, TFileKind::Downloads, {}, QStringLiteral("a.txt"), {});
    };
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize first = opened(openPicture);
    // On a screen narrower than that, the window's frame takes its part of the screen too.
    constexpr int kFrame = 10;
    // On a 1920 x 1080 screen the smaller values are 880 and 540. On one 800 wide the width needed
    // is min(880, 790) = 790.
    EXPECT_GE(first.width(), std::min(880, screen.width() - kFrame)) << first.width();
    EXPECT_GE(first.height(), std::min(540, screen.height() - kFrame)) << first.height();
    EXPECT_FALSE(settings.FileDialogSize().isValid()) << "a size the user did not give is not kept";

    // Smaller than the first size, so it fits the same screen and cannot be confused with the
    // default: 880 x 540 would give 790 x 470.
    const QSize given(first.width() - 90, first.height() - 70);
    // The result is still the first size, because opened() measures before it resizes. The dialog
    // is rejected afterwards, yet the size given is kept.
    EXPECT_EQ(opened(saveFile, given), first);
    EXPECT_EQ(opened(openPicture), given) << "another kind of dialog opens at the size given";
    // A second TSettings on the same path has to find the size in the file, not in the first
    // object's memory.
    EXPECT_EQ(TSettings(Settings()).FileDialogSize(), given) << "kept for the next run";

    TQtPrompter withoutSettings;
    // With no settings to read from, the dialog opens at the default size again, although another
    // size has been stored by now.
    EXPECT_EQ(opened([&] { withoutSettings.OpenFileName(nullptr, TFileKind::Pictures, {}, {}); }), first);
}

TEST_F(FileDialogFolders, WithoutDesktopFoldersHomeAndWithoutSettingsNothingIsKept)
{
    ASSERT_TRUE(QDir(Path("Docs")).removeRecursively());
    TFileFolders none{nullptr};
    EXPECT_EQ(none.StartFolder(TFileKind::Documents), QDir::homePath()) << "a desktop folder that is missing";
    // With null settings there is nowhere to store the folder, so the next line still expects the
    // desktop's one.
    none.Remember(TFileKind::Pictures, Path("elsewhere"));
    EXPECT_EQ(none.StartFolder(TFileKind::Pictures), Path("图片"));

    TSettings settings(Settings());
    const TFileFolders kept(&settings);
    // Written as it is, the line break would end the PICTURES line and make "DOCUMENTS=/etc" an
    // entry of its own, changing the folder of another kind.
    kept.Remember(TFileKind::Pictures, Path("elsewhere\nDOCUMENTS=/etc"));
    EXPECT_FALSE(QFileInfo::exists(Settings())) << "a folder name that would break the settings line is not kept";
    // The test writes the entry itself, to have a stored folder that does not exist.
    testsupport::WriteFile(Settings(), "[FILEDIALOG]\r\nPICTURES=/no/such/folder\r\n");
    EXPECT_EQ(kept.StartFolder(TFileKind::Pictures), Path("图片"));
}

}  // namespace

namespace {

// On a small screen at large fonts the window manager frames the file dialog: the dialog with its
// frame keeps inside the screen's available area, and Cancel and the file type show whole.
TEST_F(FileDialogFolders, DISABLED_TheFramedDialogKeepsInsideTheScreen)
{
    // Googletest skips a DISABLED_ test in a normal run. This one needs a window manager that
    // frames windows, so the desktop test below starts it by name.
    testsupport::LanguageScope english(QStringLiteral("en"));
    TSettings settings(Settings());
    TQtPrompter prompter([&settings] { return &settings; });
    bool looked = false;
    WhenUp<QFileDialog>([&](QFileDialog& d) {
        // The available area leaves out what panels and docks reserve.
        const QRect room = d.screen()->availableGeometry();
        // Framed, and placed where the frame lets it lie inside.
        const bool framed = QTest::qWaitFor(
            [&] { return d.windowHandle()->frameMargins().top() > 0 && room.contains(d.frameGeometry()); }, 10000);
        EXPECT_TRUE(framed) << "frame " << d.frameGeometry().x() << ',' << d.frameGeometry().y() << ' '
                            << d.frameGeometry().width() << 'x' << d.frameGeometry().height() << " on " << room.width()
                            << 'x' << room.height();
        // The cast gives both entries the type QWidget*, which the braced list needs in order to
        // be looped over.
        for (QWidget* w : {static_cast<QWidget*>(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)),
                           d.findChild<QWidget*>(QStringLiteral("fileTypeCombo"))}) {
            ASSERT_NE(w, nullptr);
            const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
            // Both conditions are needed: a control can be within the screen and still be cut off
            // by the dialog's edge. The geometry leaves out the frame.
            EXPECT_TRUE(room.contains(onScreen) && d.geometry().contains(onScreen))
                << w->objectName().toStdString() << " at " << onScreen.y() << " of " << room.height();
        }
        // Reached only when no ASSERT has left the handler early, so the check at the end also
        // fails if the dialog was never looked at.
        looked = true;
        d.reject();
    });
    prompter.OpenFileName(nullptr, TFileKind::Documents, QStringLiteral("Choose file"), {});
    EXPECT_TRUE(looked);
}

TEST(FileDialogOnADesktop, TheFramedDialogKeepsInsideASmallScreenAtLargeFonts)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    // The disabled test is found by its full name, so renaming it or its fixture means changing
    // this string as well.
    const auto r =
        testsupport::RunOnDesktop(QStringLiteral("FileDialogFolders.DISABLED_TheFramedDialogKeepsInsideTheScreen"),
                                  testsupport::kSmallDesktopLargeFonts, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(6000).constData() << r.err.right(2000).constData();
    // The exit code alone is not enough, as a run whose filter matches no test can also end with
    // 0; this line shows that the one test did run.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(6000).constData();
}

}  // namespace
