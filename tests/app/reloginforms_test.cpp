// A modal form whose submit meets a session the service refuses is no dead end: the failure box
// says why, the login window then stands above the form with the focus, usable although the form
// is modal (keys and clicks reach it as the window system delivers them), the form keeps what
// was typed, and once the login is accepted the same submit makes the thing once: also when the
// silent login that the service asked for meanwhile (it answered a read of the session before)
// is answered after the user's login, with a session the service does not keep.
#include "company/createdefgroup.h"
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdoccheckuserlist.h"
#include "company/documents/comdocitemautogen.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/groupcreate.h"
#include "groups/groupoptions.h"
#include "groups/resources/addgroupres.h"
#include "groups/resources/groupaddres.h"
#include "groups/resources/resourcekinds.h"
#include "shell/areas/arearegistry.h"
#include "shell/controls/buttonlabel.h"
#include "tests/app/loggedinprogram.h"
#include "tests/common/casename.h"
#include "tests/company/rememberedapprover.h"
#include "work/facades/account.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace relogin_forms {

constexpr int kKickedText = 942;
constexpr int kDropInputQuestion = 5409;
constexpr int kTypingKeptText = 5008;

struct FormCase {
    const char* name;
    // The form over the main window, not shown yet.
    std::function<TBaseForm*(QWidget* owner)> make;
    // The fields the user types into; the first takes `typed`, the others a line of their own.
    std::function<QList<QWidget*>(TBaseForm&)> fields;
    std::function<QAbstractButton*(TBaseForm&)> submit;
    // What the form needs besides the typed text, chosen once it is up; may be empty.
    std::function<void(TBaseForm&, testsupport::ModalDriver&)> prepare;
    // The stand-in's store ("data" key) and, in it, the objects and the key that holds the typed text.
    const char* store;
    const char* objects;
    const char* key;
    // The method the submit calls, whose answer a broken connection cuts.
    const char* method = nullptr;
    // A choice a user makes in the form besides typing, with clicks; may be empty.
    std::function<void(TBaseForm&)> choose;
    // Whether the form shows the choice of `choose` and what `prepare` chose.
    std::function<bool(TBaseForm&)> chosen;
};

// A click as the window system delivers it, at the middle of `control`, or at `at` in it.
void ClickThroughWindow(QWidget* control, std::optional<QPoint> at = std::nullopt)
{
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(window, at.value_or(control->rect().center())));
}

// A click on a check box's or radio button's own box, left of its caption.
void ClickBox(QAbstractButton* button)
{
    ClickThroughWindow(button, QPoint(8, button->height() / 2));
}

class ReloginForms : public LoggedInProgram, public ::testing::WithParamInterface<FormCase> {
protected:
    ReloginForms() : LoggedInProgram(QStringList{"--demo-conversations"}) {}

    void RefuseSessions(bool on) const { standin_.Admin("refusesessions", QJsonDocument(QJsonObject{{"on", on}})); }
    // The next call of `path` is answered as the service would, or with `reply` and `headers`;
    // when `held`, the answer waits at the service until ReleaseAnswer.
    void ScriptNext(const QString& path, const QJsonObject& reply = {}, const QJsonObject& headers = {},
                    bool held = false) const
    {
        QJsonObject script{{"path", path}, {"hold", held}};
        if (!reply.isEmpty())
            script["reply"] = reply;
        if (!headers.isEmpty())
            script["headers"] = headers;
        standin_.Admin("script", QJsonDocument(script));
    }
    // The calls the service got under `session`.
    int CallsUnder(const QString& session) const
    {
        int n = 0;
        for (const QJsonValue& request : standin_.Admin("requests").array())
            n += request["cookie"].toString() == session;
        return n;
    }
    int HeldAnswers() const { return standin_.Admin("held")["held"].toInt(); }
    // Returns once the oldest held answer has been sent.
    bool ReleaseAnswer() const { return standin_.Admin("release")["released"].toBool(); }
    // The stand-in's objects of the case's kind whose text is `text`.
    int StoredWith(const FormCase& c, const QString& text) const
    {
        const QJsonDocument store = standin_.Admin("data", QJsonDocument(QJsonObject{{"key", c.store}}));
        int n = 0;
        for (const QJsonValue& object : store[c.objects].toObject())
            n += object[c.key].toString() == text;
        return n;
    }
    // Keys as the window system delivers them: to the focused window, which a modal form blocks
    // unless it stands above that form.
    static void Type(const QString& text)
    {
        for (const QChar ch : text)
            QTest::keyClick(QGuiApplication::focusWindow(), ch.toLatin1());
    }
    static QString TextOf(QWidget* field)
    {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text();
        if (auto* text = qobject_cast<QTextEdit*>(field))
            return text->toPlainText();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            return plain->toPlainText();
        return QString();
    }

    // The case's form over the main window, modal as the program opens it, filled by a user:
    // what `prepare` and `choose` do, and a text typed into each field (`typed`).
    void OpenAndFill(const FormCase& c, QPointer<TBaseForm>& form, QStringList& typed)
    {
        QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
        form = c.make(&Main());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        if (c.prepare)
            c.prepare(*form, driver_);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        typed.clear();
        for (QWidget* field : c.fields(*form)) {
            typed << QStringLiteral("Spring fair %1 %2").arg(c.name).arg(typed.size());
            ClickThroughWindow(field);
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000))
                << field->accessibleName().toStdString();
            Type(typed.last());
        }
        if (c.choose)
            c.choose(*form);
        if (c.chosen) {
            ASSERT_TRUE(c.chosen(*form));
        }
    }
    // The case's form opened again over the main window, standing as it opens; what its fields show.
    void Reopen(const FormCase& c, std::unique_ptr<TBaseForm>& form, QStringList& shown)
    {
        QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
        form.reset(c.make(&Main()));
        form->show();
        ASSERT_TRUE(Settled());
        shown.clear();
        for (QWidget* field : c.fields(*form))
            shown << TextOf(field);
    }
    // Opened again: what was typed and chosen is back, and once only.
    void ExpectBackOnce(const FormCase& c, const QStringList& typed)
    {
        std::unique_ptr<TBaseForm> again;
        QStringList shown;
        ASSERT_NO_FATAL_FAILURE(Reopen(c, again, shown));
        EXPECT_EQ(shown, typed) << "what was typed comes back";
        if (c.chosen) {
            EXPECT_TRUE(c.chosen(*again)) << "and what was chosen";
        }
        again.reset();
        ASSERT_NO_FATAL_FAILURE(Reopen(c, again, shown));
        EXPECT_NE(shown, typed) << "once";
        if (c.chosen) {
            EXPECT_FALSE(c.chosen(*again)) << "once";
        }
    }
};

TEST_P(ReloginForms, TheLoginIsReachedFromTheFailureAndTheSubmitThenMakesItOnce)
{
    const FormCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));

    QPointer<TBaseForm> form = c.make(&Main());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    if (c.prepare)
        c.prepare(*form, driver_);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const QString typed = QStringLiteral("Spring fair %1").arg(c.name);
    const QList<QWidget*> fields = c.fields(*form);
    for (QWidget* field : fields) {
        ClickThroughWindow(field);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000)) << field->accessibleName().toStdString();
        Type(field == fields.first() ? typed : QStringLiteral("Hall 3 at ten"));
    }

    // A read goes out under the session before the refusal; the service answers it only while it
    // refuses, which shows it accepting again: one silent login is tried for that. That login,
    // the second from now (the first mends the submit's expiry), is answered only after the
    // user's, with a session the service does not keep.
    ScriptNext("getuserinfo", QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"userid", kDemoUser}}}}, {},
               true);
    std::jthread read([] { CtrlGetUserinfo(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return HeldAnswers() == 1; }, 20000));
    ScriptNext("login");
    const QString lateSession(32, u'E');
    ScriptNext("login", QJsonObject{{"returnCode", 0}},
               QJsonObject{{"Set-Cookie", QStringLiteral("JSESSIONID=%1; Path=/").arg(lateSession)}}, true);

    RefuseSessions(true);
    QTest::mouseClick(c.submit(*form), Qt::LeftButton);
    ASSERT_FALSE(prompter_.asked.empty());
    EXPECT_TRUE(prompter_.asked.back().text.contains(ErrorCodeText(-903))) << prompter_.asked.back().text.toStdString();
    ASSERT_TRUE(form) << "the form stays open with what was typed";
    ASSERT_TRUE(form->isVisible());

    TfrmLogin* prompt = OpenReloginDialog();
    ASSERT_NE(prompt, nullptr) << "the box leads to the login";
    EXPECT_EQ(prompt->windowHandle()->transientParent(), form->windowHandle()) << "above the form";
    ASSERT_TRUE(HasFocus(*prompt)) << "with the focus the box handed on";

    ASSERT_TRUE(ReleaseAnswer());
    read.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HeldAnswers() == 1; }, 20000)) << "the silent login is under way";

    RefuseSessions(false);
    const QPointer<TfrmLogin> answered = prompt;
    ClickThroughWindow(prompt->LoginFrame()->PasswordEdit());
    ASSERT_TRUE(prompt->LoginFrame()->PasswordEdit()->hasFocus());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("demo123"));
    EXPECT_EQ(prompt->LoginFrame()->PasswordEdit()->text(), QStringLiteral("demo123"))
        << "keys and clicks reach the login over the modal form";
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.isNull(); }, 20000)) << "logged in";
    ASSERT_TRUE(ReleaseAnswer()) << "the silent login answered after the user's";
    ASSERT_TRUE(form);
    EXPECT_EQ(StoredWith(c, typed), 0);

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::mouseClick(c.submit(*form), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull() || !form->isVisible(); }, 20000)) << "made, closed";
    EXPECT_EQ(StoredWith(c, typed), 1) << "made once, with what was typed";
    EXPECT_EQ(OpenReloginDialog(), nullptr);
    EXPECT_EQ(CallsUnder(lateSession), 0) << "the late login's session never replaced the user's";
}

const FormCase kCreateGroup{
    "create group",
    [](QWidget* owner) -> TBaseForm* { return new TfrmGroupCreate(owner); },
    [](TBaseForm& f) {
        auto& d = static_cast<TfrmGroupCreate&>(f);
        return QList<QWidget*>{d.NameEdit(), d.RemarkEdit()};
    },
    [](TBaseForm& f) -> QAbstractButton* { return static_cast<TfrmGroupCreate&>(f).OkButton(); },
    {},
    "groupstore",
    "groups",
    "groupname",
    "creategroup",
    [](TBaseForm& f) {
        TGroupOptionsPanel& options = *static_cast<TfrmGroupCreate&>(f).Options();
        ClickBox(options.CheckBoxcansearch());
        ClickBox(options.StarItem());
    },
    [](TBaseForm& f) {
        const TGroupOptionsPanel& options = *static_cast<TfrmGroupCreate&>(f).Options();
        return !options.CheckBoxcansearch()->isChecked() && options.StarItem()->isChecked()
            && !options.MeshItem()->isChecked();
    }};

const FormCase kGroupNotice{
    "group notice",
    [](QWidget* owner) -> TBaseForm* {
        tagEnumGroupParam group;
        group.groupid = QStringLiteral("G1");
        return new TfmAddGroupRes(owner, group, resourcekind::kNotice, resourcekind::kOwnerGroup);
    },
    [](TBaseForm& f) {
        auto& d = static_cast<TfmAddGroupRes&>(f);
        return QList<QWidget*>{d.TitleEdit(), d.BodyEdit()};
    },
    [](TBaseForm& f) -> QAbstractButton* { return static_cast<TfmAddGroupRes&>(f).PublishButton(); },
    {},
    "resourcestore",
    "datums",
    "title",
    "addresource"};

const FormCase kCompanyNotice{
    "company notice",
    [](QWidget* owner) -> TBaseForm* {
        return new TfrmGroupAddRes(owner, QStringLiteral("CO1"), resourcekind::kNotice, resourcekind::kOwnerCompany);
    },
    [](TBaseForm& f) {
        auto& d = static_cast<TfrmGroupAddRes&>(f);
        return QList<QWidget*>{d.TitleEdit(), d.BodyEdit()};
    },
    [](TBaseForm& f) -> QAbstractButton* { return static_cast<TfrmGroupAddRes&>(f).SubmitButton(); },
    {},
    "resourcestore",
    "datums",
    "title",
    "addfixgroupdatum"};

const FormCase kNewApproval{
    "new approval",
    [](QWidget* owner) -> TBaseForm* {
        return new TfrmComdocAdddoc(owner, DocumentEdit::New, QStringLiteral("演示公司"), QStringLiteral("CO1"));
    },
    [](TBaseForm& f) { return QList<QWidget*>{static_cast<TfrmComdocAdddoc&>(f).Frame()->ReasonEdit()}; },
    [](TBaseForm& f) -> QAbstractButton* { return static_cast<TfrmComdocAdddoc&>(f).Frame()->OkButton(); },
    [](TBaseForm& f, testsupport::ModalDriver& driver) {
        // The leave form's type, its required fields, and an approver.
        TfmComdocAdd& frame = *static_cast<TfrmComdocAdddoc&>(f).Frame();
        frame.LoadDocTypes();
        qobject_cast<QLineEdit*>(frame.ItemAutoGen()->InputOf(4))->setText(QStringLiteral("2"));
        qobject_cast<QPlainTextEdit*>(frame.ItemAutoGen()->InputOf(5))->setPlainText(QStringLiteral("visit"));
        RememberAnApprover();
        driver.AnswerWith<TfrmComdocCheckUserlist>([](TfrmComdocCheckUserlist& picker) {
            picker.ChosenId = QStringLiteral("CP3");
            picker.ChosenName = QStringLiteral("张三");
            picker.done(1);
        });
        QTest::mouseClick(frame.ApproverButton(), Qt::LeftButton);
    },
    "docstore",
    "docs",
    "remark",
    "addcompanydoc",
    {},
    [](TBaseForm& f) {
        // The approver picked, and a field of the document's type.
        TfmComdocAdd& frame = *static_cast<TfrmComdocAdddoc&>(f).Frame();
        const auto* days = qobject_cast<QPlainTextEdit*>(frame.ItemAutoGen()->InputOf(5));
        return frame.ApproverId() == QStringLiteral("CP3")
            && frame.ApproverButton()->Caption() == QStringLiteral("张三") && days
            && days->toPlainText() == QStringLiteral("visit");
    }};

const FormCase kDiscussionGroup{
    "discussion group",
    [](QWidget* owner) -> TBaseForm* { return new TfrmCreateDefGroup(owner, QStringLiteral("CO1")); },
    [](TBaseForm& f) {
        auto& d = static_cast<TfrmCreateDefGroup&>(f);
        return QList<QWidget*>{d.NameEdit(), d.IntroEdit()};
    },
    [](TBaseForm& f) -> QAbstractButton* { return static_cast<TfrmCreateDefGroup&>(f).OkButton(); },
    {},
    "groupstore",
    "groups",
    "groupname",
    "createcompanygroup"};

INSTANTIATE_TEST_SUITE_P(Forms, ReloginForms,
                         ::testing::Values(kCreateGroup, kGroupNotice, kCompanyNotice, kNewApproval),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// The forms a user fills to make something. A forced log-off is not the user's choice: it closes
// them at once, with no question left over a logged-off program, and what was typed and chosen
// comes back when the form opens again for the account, once.
using KeptForms = ReloginForms;

TEST_P(KeptForms, AForcedLogOffClosesTheFormWithoutAskingAndKeepsWhatWasTypedAndChosen)
{
    const FormCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QPointer<TBaseForm> form;
    QStringList typed;
    ASSERT_NO_FATAL_FAILURE(OpenAndFill(c, form, typed));

    // The account logs in elsewhere; the login window that follows is answered as demo.
    bool loginCameUp = false;
    driver_.AnswerWith<TfrmLogin>([&](TfrmLogin& d) {
        loginCameUp = true;
        EXPECT_FALSE(form && form->isVisible()) << "the form closed before the login window came";
        demoprogram::LogInAsDemoIn(d);
    });
    standin_.TcpControl({{"op", "kick"}, {"user", kDemoUser}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull() || !form->isVisible(); }, 20000)) << "closed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return loginCameUp && driver_.Pending() == 0 && Start().LoggedIn(); }, 20000));
    QStringList told;
    for (const auto& question : prompter_.asked)
        told << question.text;
    EXPECT_FALSE(told.contains(LoadResText(kDropInputQuestion))) << "nothing asked";
    EXPECT_TRUE(told.contains(LoadResText(kKickedText) + QLatin1Char('\n') + LoadResText(kTypingKeptText)))
        << told.join(QLatin1Char('|')).toStdString();

    ExpectBackOnce(c, typed);
}

// The connection breaks while the service takes the submit: whether the thing was made is not
// known, so the form closes for its caller to read the list again; what was typed and chosen in
// it is offered when it opens again, to that account only, once.
TEST_P(KeptForms, ASubmitWhoseAnswerIsCutKeepsWhatWasTypedAndChosenForTheAccount)
{
    const FormCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QPointer<TBaseForm> form;
    QStringList typed;
    ASSERT_NO_FATAL_FAILURE(OpenAndFill(c, form, typed));

    standin_.Admin("script", QJsonDocument(QJsonObject{{"path", c.method}, {"dropafter", true}}));
    QTest::mouseClick(c.submit(*form), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull() || !form->isVisible(); }, 20000)) << "closed";
    EXPECT_EQ(StoredWith(c, typed.first()), 1) << "the service made it before the connection broke";

    {
        SCOPED_TRACE("another account");
        driver_.AnswerWith<TfrmLogin>(
            [](TfrmLogin& d) { demoprogram::LogInWithEmailIn(d, QStringLiteral("zhangsan@example.com")); });
        Start().ChangeAccountItem()->trigger();
        ASSERT_EQ(driver_.Pending(), 0) << "the login window came up";
        ASSERT_TRUE(Start().LoggedIn());
        std::unique_ptr<TBaseForm> other;
        QStringList shown;
        ASSERT_NO_FATAL_FAILURE(Reopen(c, other, shown));
        EXPECT_NE(shown, typed);
        if (c.chosen) {
            EXPECT_FALSE(c.chosen(*other));
        }
    }

    driver_.AnswerWith<TfrmLogin>([](TfrmLogin& d) { demoprogram::LogInAsDemoIn(d); });
    Start().ChangeAccountItem()->trigger();
    ASSERT_EQ(driver_.Pending(), 0) << "the login window came up";
    ASSERT_TRUE(Start().LoggedIn());
    ExpectBackOnce(c, typed);
}

INSTANTIATE_TEST_SUITE_P(Forms, KeptForms,
                         ::testing::Values(kCreateGroup, kGroupNotice, kCompanyNotice, kNewApproval, kDiscussionGroup),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

}  // namespace relogin_forms
