#include "core/text/restext.h"
#include "shell/about/about.h"
#include "shell/about/update.h"
#include "shell/account/fmuserinfo.h"
#include "shell/account/settings.h"
#include "shell/boxes/definfobox.h"
#include "shell/boxes/inputbox.h"
#include "shell/boxes/multinputbox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/setphoto/setphoto.h"
#include "tests/common/modaldriver.h"
#include "tests/common/recordingopener.h"
#include "tests/shell/accountfixture.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

class DialogFocusTest : public AccountWindowFixture {};

std::unique_ptr<QDialog> InfoBox(int buttons)
{
    auto box = std::make_unique<TfrmDefInfoBox>();
    box->Setup(QString(), LoadResText(534), buttons);
    return box;
}

QWidget* TitleStrip(QDialog& dialog)
{
    if (auto* form = qobject_cast<TBaseForm*>(&dialog))
        return form->TitlePanel();
    if (auto* about = qobject_cast<TfrmAbout*>(&dialog))
        return about->TitleStrip();
    return nullptr;
}

// The dialog as it opens: where the focus is, then what a key pressed there ends it with.
struct Opened {
    QString focusClass;
    bool focusInTitle = true;
    int result = -1;
    bool stillOpen = false;
};

Opened OpenAndPress(QDialog& dialog, Qt::Key key)
{
    Opened seen;
    ModalDriver driver;
    driver.Answer([&](QWidget& w) {
        QWidget* focus = w.focusWidget();
        ASSERT_NE(focus, nullptr) << "the dialog opened with no focused control";
        seen.focusClass = QString::fromLatin1(focus->metaObject()->className());
        seen.focusInTitle = TitleStrip(dialog)->isAncestorOf(focus);
        QTest::keyClick(focus, key);
        seen.stillOpen = w.isVisible();
        if (seen.stillOpen)
            static_cast<QDialog&>(w).done(99);
    });
    seen.result = dialog.exec();
    if (seen.stillOpen)
        seen.result = -1;
    return seen;
}

// Every box and dialog opens on a control of its own, never on the title strip's close button:
// Enter there closed the box as a "cancel", so "确定上载吗？" -> Enter uploaded nothing.
TEST_F(DialogFocusTest, EnterGivesTheDefaultResultAndEscapeTheCancelOne)
{
    testsupport::RecordingOpener opener;
    const auto update = [] {
        auto box = std::make_unique<TfrmUpdate>();
        box->Setup(QStringLiteral("新版本"), QStringLiteral("https://example.com/setup"), QStringLiteral("说明"));
        return std::unique_ptr<QDialog>(std::move(box));
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* firstFocus;
        int enter;  // -1: Enter leaves the dialog open
        int escape;
    } cases[] = {
        {"info box", [] { return InfoBox(0); }, "TButtonLabel", 1, 2},
        {"OK and Cancel box", [] { return InfoBox(1); }, "TButtonLabel", 1, 2},
        {"Yes and No box", [] { return InfoBox(2); }, "TButtonLabel", 1, 2},
        // The input boxes as their callers show them: with their prompts.
        {"input box",
         [] {
             auto box = std::make_unique<TfrmInputBox>();
             box->SetTexts(LoadResText(381), QString());
             return std::unique_ptr<QDialog>(std::move(box));
         },
         "QLineEdit", 1, 0},
        {"two-field input box",
         [] {
             auto box = std::make_unique<TfrmMultInputBox>();
             box->SetTexts(LoadResText(381), LoadResText(5079));
             return std::unique_ptr<QDialog>(std::move(box));
         },
         "QLineEdit", -1, 0},
        {"update box", update, "TButtonLabel", -1, 2},
        {"settings", [] { return std::unique_ptr<QDialog>(new TfrmSettings); }, "TLinkLabel", -1, 0},
        {"about box", [] { return std::unique_ptr<QDialog>(new TfrmAbout); }, "TImageButton", -1, 0},
    };
    for (const auto& c : cases) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            const std::unique_ptr<QDialog> dialog = c.make();
            const Opened seen = OpenAndPress(*dialog, key);
            const char* keyName = key == Qt::Key_Return ? "Enter" : "Escape";
            EXPECT_FALSE(seen.focusInTitle) << c.name;
            EXPECT_EQ(seen.focusClass, QLatin1String(c.firstFocus)) << c.name;
            EXPECT_EQ(seen.result, key == Qt::Key_Return ? c.enter : c.escape) << c.name << ", " << keyName;
        }
    }
    // The update box's default button opens the download page.
    EXPECT_FALSE(opener.opened.empty());
}

// A dialog of fields, as the windows that open boxes are.
class FieldsDialog final : public TBaseForm {
public:
    FieldsDialog()
    {
        resize(300, 120);
        first = new QLineEdit(this);
        first->setGeometry(10, 10, 200, 24);
        first->setAccessibleName(QStringLiteral("first field"));
        second = new QLineEdit(this);
        second->setGeometry(10, 50, 200, 24);
        second->setAccessibleName(QStringLiteral("second field"));
    }
    QLineEdit* first;
    QLineEdit* second;
};

bool Settled(QWidget* window, QWidget* focus)
{
    return QTest::qWaitFor(
        [&] { return QApplication::activeWindow() == window && QApplication::focusWidget() == focus; }, 2000);
}

QString Where()
{
    QWidget* w = QApplication::focusWidget();
    QWidget* active = QApplication::activeWindow();
    return QStringLiteral("active %1, focus %2")
        .arg(active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("none"),
             w ? QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() : QStringLiteral("none"));
}

// When a box or a child dialog closes, the activation and the focus go back to the control of
// its owner that had them; when the owner went away meanwhile (the login window closing behind
// its keyring notice), to the program's window still on screen.
TEST_F(DialogFocusTest, ClosingGivesTheFocusBackToTheOwnersLastControl)
{
    ModalDriver driver;

    // A box over a dialog, answered by Enter: the dialog's second field has the focus again.
    {
        FieldsDialog owner;
        owner.second->setObjectName(QStringLiteral("second"));
        owner.show();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        owner.second->setFocus(Qt::TabFocusReason);
        TfrmDefInfoBox box(&owner);
        box.Setup(QString(), LoadResText(5084), 0);
        driver.Answer([](QWidget& w) { QTest::keyClick(w.focusWidget(), Qt::Key_Return); });
        EXPECT_EQ(box.exec(), 1);
        EXPECT_TRUE(Settled(&owner, owner.second)) << "box over a dialog: " << Where().toStdString();
    }

    // The owner hides while its notice is up: the window left on screen takes the activation.
    {
        FieldsDialog main;
        main.first->setObjectName(QStringLiteral("main first"));
        main.show();
        FieldsDialog login;
        login.show();
        login.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
        TfrmDefInfoBox box(&login);
        box.Setup(QString(), LoadResText(5084), 0);
        driver.Answer([&login](QWidget& w) {
            login.hide();
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(box.exec(), 1);
        EXPECT_TRUE(Settled(&main, main.first)) << "owner gone: " << Where().toStdString();
    }

    // The set-photo dialog, opened from the settings by the keyboard and closed by Escape: the
    // settings have the focus on the photo link again.
    {
        TfrmSettings settings;
        settings.ShowUserInfoPage();
        QWidget* link = settings.UserInfoPage()->PhotoLink();
        bool settled = false;
        driver.AnswerWith<TfrmSettings>([&](TfrmSettings& d) {
            link->setFocus(Qt::TabFocusReason);
            QTest::keyClick(link, Qt::Key_Space);
            settled = Settled(&d, link);
            d.done(2);
        });
        // Its own driver: the first one is busy in the settings' answer while this one is up.
        ModalDriver inner;
        inner.AnswerWith<TTfrmSetPhoto>([](TTfrmSetPhoto& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); });
        settings.exec();
        EXPECT_EQ(inner.Pending(), 0);
        EXPECT_TRUE(settled) << "after the set-photo dialog: " << Where().toStdString();
    }
}

}  // namespace
