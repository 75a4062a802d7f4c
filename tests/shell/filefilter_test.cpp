/*
 * Checks how pipe-separated filter pairs, a description followed by its patterns, become the
 * ";;"-joined list that QFileDialog reads. A table of strings goes straight to the converter; then
 * a real dialog is opened through the prompter and its filters are read back, which would catch a
 * prompter that passes the pairs on unconverted.
 */
#include "shell/prompter/filefilter.h"
#include "shell/prompter/qtprompter.h"
#include "tests/common/modaldriver.h"

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, PairsBecomeTheDialogsForm)
{
    const struct {
        const char* pairs;
        const char* qt;
    } cases[] = {
        {"QOC|*.QOC", "QOC (*.QOC)"},
        {"xls|*.xls", "xls (*.xls)"},
        {"所有文件|*.*", "所有文件 (*.*)"},
        // A description with its own list: the pair's patterns are what the dialog uses.
        {"All (*.png;*.gif;*.jpg;*.jpeg;*.bmp;)|*.png;*.gif;*.jpg;*.jpeg;*.bmp|Portable Network Graphics (*.png)|*.png|"
         "GIF Image (*.gif)|*.gif",
         "All (*.png *.gif *.jpg *.jpeg *.bmp);;Portable Network Graphics (*.png);;GIF Image (*.gif)"},
        {"Bitmaps (*.bmp)|*.bmp", "Bitmaps (*.bmp)"},
        // Blanks around patterns, empty patterns, a pair without any, a dangling description.
        {"Pictures| *.png ;; *.jpg |Nothing|;|Dangling", "Pictures (*.png *.jpg)"},
        {"|*.txt", "*.txt (*.txt)"},
        {"", ""},
        {"Images (*.png *.jpg)", "Images (*.png *.jpg)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.pairs)), QString::fromUtf8(c.qt)) << c.pairs;
}

TEST(FileFilter, OpenDialogOffersTheConvertedFilters)
{
    // A native dialog would leave the driver no Qt widgets to work on.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    TQtPrompter prompter;
    testsupport::ModalDriver driver;
    QStringList offered;
    // Queued before OpenFileName, which returns only once the dialog is closed; rejecting it gives
    // the empty path expected below.
    driver.AnswerWith<QFileDialog>([&](QFileDialog& d) {
        offered = d.nameFilters();
        d.reject();
    });
    EXPECT_TRUE(prompter
                    .OpenFileName(nullptr, TFileKind::Documents, QStringLiteral("打开"),
                                  QStringLiteral("QOC|*.QOC|所有文件|*.*"))
                    .isEmpty());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("QOC (*.QOC)"), QStringLiteral("所有文件 (*.*)")}));
}

}  // namespace
