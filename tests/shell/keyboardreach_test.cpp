#include "shell/about/about.h"
#include "shell/about/update.h"
#include "shell/account/accounttab.h"
#include "shell/account/bindmobile.h"
#include "shell/account/intlcountry.h"
#include "shell/account/modifypwd.h"
#include "shell/account/settings.h"
#include "shell/boxes/definfobox.h"
#include "shell/boxes/inputbox.h"
#include "shell/boxes/multinputbox.h"
#include "shell/cardpopup/datetimesel.h"
#include "shell/cardpopup/shownewcard.h"
#include "shell/controls/linklabel.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "shell/mainwindow/mainwindow.h"
#include "shell/setphoto/setphoto.h"
#include "tests/common/keyboardwalk.h"
#include "tests/common/taborder.h"
#include "tests/shell/accountfixture.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using KeyboardReach = AccountWindowFixture;

// The shell's windows with the keyboard alone: Tab from the first control reaches every shown
// button, link and list in reading order, Escape closes a dialog, and where a dialog has a
// default button Enter in its field presses it.
TEST_F(KeyboardReach, TabReachesEveryControlInReadingOrderAndTheKeysEndTheDialogs)
{
    using Pick = std::function<QWidget*(QWidget&)>;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        // The control Enter is pressed in and the dialog's result; none for no Enter check.
        Pick enterIn;
        int enterResult;
        // Controls the keyboard reaches another way.
        Pick besides;
        // True once the window has filled itself (lists loaded on the first tick).
        std::function<bool(QWidget&)> ready;
    } windows[] = {
        {"about", [] { return std::make_unique<TfrmAbout>(); }, {}, 0, {}},
        {"update", [] { return std::make_unique<TfrmUpdate>(); }, {}, 0, {}},
        {"bind mobile", [] { return std::make_unique<TfrmBindMobile>(); }, {}, 0, {}},
        {"country",
         [] { return std::make_unique<TfrmIntlCountry>(); },
         {},
         0,
         {},
         [](QWidget& w) { return static_cast<TfrmIntlCountry&>(w).CountryFrame()->CountryList()->rowCount() > 1; }},
        {"modify password", [] { return std::make_unique<TfrmModifyPwd>(); }, {}, 0, {}},
        {"settings", [] { return std::make_unique<TfrmSettings>(); }, {}, 0, {}},
        {"info box", [] { return std::make_unique<TfrmDefInfoBox>(); }, {}, 0, {}},
        {"input box",
         [] { return std::make_unique<TfrmInputBox>(); },
         [](QWidget& w) -> QWidget* { return static_cast<TfrmInputBox&>(w).Edit(); },
         1,
         {}},
        {"two inputs", [] { return std::make_unique<TfrmMultInputBox>(); }, {}, 0, {}},
        {"date",
         [] { return std::make_unique<TfrmDateTimeSel>(); },
         [](QWidget& w) -> QWidget* { return static_cast<TfrmDateTimeSel&>(w).DateEdit(); },
         1,
         {}},
        {"new card", [] { return std::make_unique<TfrmShowNewCard>(); }, {}, 0, {}},
        // The arrow of the stored accounts: Down in the name field opens the same list.
        {"login",
         [] { return std::make_unique<TfrmLogin>(); },
         {},
         0,
         [](QWidget& w) -> QWidget* { return static_cast<TfrmLogin&>(w).LoginFrame()->HistoryArrow(); }},
        {"set photo", [] { return std::make_unique<TTfrmSetPhoto>(); }, {}, 0, {}},
        {"main window", [] { return std::make_unique<TfrmMainWindow>(); }, {}, 0, {}},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make();
        auto show = [&window] {
            window->show();
            window->activateWindow();
            return QTest::qWaitForWindowActive(window.get());
        };
        ASSERT_TRUE(show());
        if (c.ready) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.ready(*window); }, 5000));
        }
        const QList<QWidget*> chain = testsupport::TabChain(window.get());
        ASSERT_FALSE(chain.isEmpty());
        const QList<QWidget*> besides = c.besides ? QList<QWidget*>{c.besides(*window)} : QList<QWidget*>{};
        EXPECT_EQ(testsupport::UnreachedControls(window.get(), chain.first(), besides).toStdString(), "");
        EXPECT_EQ(testsupport::TabOrderFault(window.get()).toStdString(), "");

        auto* dialog = qobject_cast<QDialog*>(window.get());
        if (!dialog)
            continue;
        chain.last()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible()) << "Escape closes the dialog";
        if (!c.enterIn)
            continue;
        ASSERT_TRUE(show());
        QWidget* field = c.enterIn(*window);
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible()) << "Enter presses the default button";
        EXPECT_EQ(dialog->result(), c.enterResult);
    }
}

}  // namespace

namespace {

// The login as one reads it with Tab pressed from the name field: the kind tabs, the dialling
// code, the name field and on down; the focus goes against the reading order only once, where it
// comes round from the title strip's close to the top.
TEST_F(KeyboardReach, TabWalksTheLoginAsItReads)
{
    TfrmLogin window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TfmLogin& login = *window.LoginFrame();
    // A remembered account may have opened another kind: the dialling code is the mobile's.
    QTest::mouseClick(login.AccountTab()->MobileLink(), Qt::LeftButton);
    ASSERT_TRUE(login.DialCodePicker()->isVisible());
    const QList<QWidget*> walk = testsupport::TabWalk(&window, login.LoginNameEdit());
    QStringList walked;
    for (QWidget* w : walk)
        walked << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->accessibleName();
    SCOPED_TRACE(walked.join(u'\n').toStdString());

    int turns = 0;
    for (qsizetype i = 0; i < walk.size(); ++i) {
        const QPoint a = walk[i]->mapTo(&window, QPoint(0, 0));
        const QPoint b = walk[(i + 1) % walk.size()]->mapTo(&window, QPoint(0, 0));
        const bool sameRow = std::abs(a.y() - b.y()) <= 8;
        if ((sameRow && b.x() < a.x()) || (!sameRow && b.y() < a.y()))
            ++turns;
    }
    EXPECT_EQ(turns, 1);
    const qsizetype dial = walk.indexOf(login.DialCodePicker()->findChild<QAbstractButton*>());
    ASSERT_GE(dial, 0) << "the dialling code takes the focus";
    EXPECT_EQ(walk.value((dial + 1) % walk.size()), login.LoginNameEdit());
    EXPECT_TRUE(login.AccountTab()->isAncestorOf(walk.value((dial + walk.size() - 1) % walk.size())));
}

}  // namespace
