/*
 * Renders the account entry frame and the country dialog in each window language and checks the
 * layout and colours of the result. Each test sets the language before it builds its window and
 * puts the language into the screenshot's name. It then looks for known colours in chosen areas of
 * the image and compares widths with size hints, which catches translations too long for their
 * place. Child positions are mapped to the window first, because the image is addressed in window
 * coordinates.
 */
#include "card/cardfonts.h"
#include "core/skin/skinresources.h"
#include "shell/account/accounttab.h"
#include "shell/account/adduser.h"
#include "shell/account/intlcountry.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::BoundsOf;
using testsupport::ColourShare;

class AccountShots : public ::testing::TestWithParam<QString> {
protected:
    // The windows are built in the test bodies, so fonts and skin are in place before a widget
    // measures or paints itself.
    void SetUp() override
    {
        InstallCardFontSubstitutes();
        InitSkinResources();
    }
};

// A label shows its whole text when it is at least as wide as its text needs.
void ExpectWhole(const QLabel* label)
{
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
}

// A link is a button and not a QLabel, and QWidget, their common base, has no text(), hence the
// second overload.
void ExpectWhole(const QAbstractButton* link)
{
    EXPECT_GE(link->width(), link->sizeHint().width()) << link->text().toStdString();
}

// The picker, under the user-name kind and back on mobile with a number typed.
TEST_P(AccountShots, AccountEntry)
{
    // Declared ahead of the frame, so the language is set while the frame is built and the scope
    // ends after the frame is gone.
    testsupport::LanguageScope language(GetParam());
    TfmAddUser frame;
    frame.AccountTab()->SelectKind(1);
    QImage shot = testsupport::Screenshot(frame, "adduser_username_" + GetParam());
    ASSERT_EQ(shot.height(), 79);
    // The frame is 280 wide; a language with longer link texts widens it rather than clip them.
    ASSERT_GE(shot.width(), 280);
    if (GetParam() == QStringLiteral("zh_CN")) {
        EXPECT_EQ(shot.width(), 280);
    }
    const TLinkLabel* userName = frame.AccountTab()->UserNameLink();
    // The selected link's text has the highlight colour too, so the search keeps to rows 28 to 35,
    // where the underline lies.
    const QRect underline = BoundsOf(shot, TfmAccountTab::kHighlightColour, 8, QRect(0, 28, shot.width(), 8));
    const QRect labelRect(userName->mapTo(&frame, QPoint(0, 0)), userName->size());
    const int textWidth = userName->fontMetrics().size(Qt::TextSingleLine, userName->text()).width();
    EXPECT_EQ(underline.left(), labelRect.left() + (labelRect.width() - textWidth) / 2);
    EXPECT_EQ(underline.width(), textWidth) << "under the text";
    for (const TLinkLabel* label :
         {frame.AccountTab()->MobileLink(), frame.AccountTab()->EmailLink(), frame.AccountTab()->UserNameLink()})
        ExpectWhole(label);
    EXPECT_LE(labelRect.right(), frame.OkButton()->x()) << "the links stay left of the OK button";
    EXPECT_FALSE(frame.DialCodePicker()->isVisible());

    frame.AccountTab()->SelectKind(0);
    frame.LoginNameEdit()->setText(QStringLiteral("13800000000"));
    shot = testsupport::Screenshot(frame, "adduser_mobile_" + GetParam());
    const QRect editFrame = BoundsOf(shot, TfmAddUser::kEditFrameColour, 0, QRect(0, 36, shot.width(), 43));
    // The frame keeps 10 pixels from either side: in a window 280 wide it is 260 wide, from x 10
    // to 269.
    EXPECT_EQ(editFrame, QRect(10, 40, shot.width() - 20, 30)) << "the blue frame round picker and edit";
    ExpectWhole(frame.DialCodeLabel());
    const QRect arrow(frame.CodeButton()->mapTo(&frame, QPoint(0, 0)), frame.CodeButton()->size());
    // More than a twentieth of the button must differ from white, which an unpainted arrow would
    // not manage.
    EXPECT_LT(ColourShare(shot, arrow, Qt::white), 0.95) << "the drop-down arrow shows";
}

TEST_P(AccountShots, CountryDialog)
{
    testsupport::LanguageScope language(GetParam());
    TfrmIntlCountry dialog;
    dialog.show();
    // The rows arrive after the dialog is shown, while events are processed, so row 3 is selected
    // only once the list has filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.CountryFrame()->CountryList()->rowCount() > 200; }, 3000));
    QTableWidget* view = dialog.CountryFrame()->CountryList();
    view->selectRow(3);
    const QImage shot = testsupport::Screenshot(dialog, "intlcountry_" + GetParam());
    ASSERT_EQ(shot.size(), QSize(392, 538));
    const QRect list(view->mapTo(&dialog, QPoint(0, 0)), view->size());
    EXPECT_GT(ColourShare(shot, list, TfmIntlCountry::kListColour), 0.5) << "the list's light yellow";
    const QRect top(dialog.CountryFrame()->mapTo(&dialog, QPoint(0, 0)), QSize(390, 41));
    EXPECT_GT(ColourShare(shot, top, QColor(153, 180, 209)), 0.3);
    EXPECT_GT(ColourShare(
                  shot, QRect(dialog.ChosenCodeLabel()->mapTo(&dialog, QPoint(0, 0)), dialog.ChosenCodeLabel()->size()),
                  QColor(0, 128, 0), 60),
              0.0)
        << "the chosen code in green";
    ExpectWhole(dialog.ChosenCaption());
    EXPECT_GE(dialog.OkButton()->width(), dialog.OkButton()->sizeHint().width());
    EXPECT_GE(dialog.CountryFrame()->SearchButton()->width(),
              dialog.CountryFrame()->SearchButton()->sizeHint().width());
    // Both are mapped to the dialog, so the comparison holds whatever their parents are: the
    // caption must end before the code begins, however long its translation.
    EXPECT_LE(dialog.ChosenCaption()->mapTo(&dialog, QPoint(0, 0)).x() + dialog.ChosenCaption()->width(),
              dialog.ChosenCodeLabel()->mapTo(&dialog, QPoint(0, 0)).x());
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountShots, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return testsupport::CaseName(info.param.toStdString()); });

}  // namespace
