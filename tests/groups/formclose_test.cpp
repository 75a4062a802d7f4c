// The forms that make something on the service close on Escape or their close button at once
// while nothing was typed, and otherwise only once the user lets the typed text go.
#include "core/text/restext.h"
#include "groups/groupcreate.h"
#include "groups/resources/addgroupres.h"
#include "groups/resources/groupaddres.h"
#include "groups/resources/resourcekinds.h"
#include "tests/common/casename.h"
#include "tests/common/scriptedprompter.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace resourcekind;

// Pairs the building of one form with typing into it. `make` must return a new heap object on each
// call, because the test builds and deletes one form for each way of closing. `type` casts the
// form back to its own class, so both functions of a case have to name the same class.
struct CloseCase {
    const char* name;
    std::function<TBaseForm*()> make;
    // What the user typed, into one field of the form.
    std::function<void(TBaseForm&)> type;
};

class FormClose : public ::testing::TestWithParam<CloseCase> {
protected:
    testsupport::ScriptedPrompter prompter_;
};

TEST_P(FormClose, TypedTextIsDroppedOnlyWhenTheUserSaysSo)
{
    const CloseCase& c = GetParam();
    const QString question = LoadResText(5409);
    const struct {
        const char* how;
        bool typed;
        int answer;  // to the question, when asked
        bool closes;
    } ways[] = {
        {"nothing typed", false, 0, true},
        {"typed, kept", true, 2, false},
        {"typed, closed by the title strip", true, 1, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        prompter_.asked.clear();
        // The list is replaced, not appended to, so an answer that was never used, as when nothing
        // was typed, cannot serve the next pass.
        prompter_.infoAnswers = {way.answer};
        QPointer<TBaseForm> form = c.make();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        if (way.typed)
            c.type(*form);
        // The answer also picks the way of closing: only 1 clicks the close image, while 0 and 2
        // press Escape.
        if (way.answer == 1)
            QTest::mouseClick(form->CloseImage(), Qt::LeftButton);
        else
            QTest::keyClick(form, Qt::Key_Escape);
        // The pointer would be null had the form deleted itself on closing. The checks below and
        // the delete at the end need it alive, so closing may only hide the form.
        ASSERT_TRUE(form);
        EXPECT_EQ(form->isVisible(), !way.closes);
        EXPECT_EQ(prompter_.asked.size(), way.typed ? 1u : 0u);
        if (way.typed) {
            EXPECT_EQ(prompter_.asked[0].text, question);
        }
        delete form;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormClose,
    ::testing::Values(
        CloseCase{"create group", [] { return new TfrmGroupCreate; },
                  [](TBaseForm& f) { QTest::keyClicks(static_cast<TfrmGroupCreate&>(f).NameEdit(), "Fair"); }},
        CloseCase{"group notice",
                  [] {
                      // The group needs just its id here, as this case only types into the body
                      // and closes.
                      tagEnumGroupParam group;
                      group.groupid = QStringLiteral("G1");
                      return new TfmAddGroupRes(nullptr, group, kNotice, kOwnerGroup);
                  },
                  [](TBaseForm& f) { QTest::keyClicks(static_cast<TfmAddGroupRes&>(f).BodyEdit(), "Friday"); }},
        CloseCase{"company notice", [] { return new TfrmGroupAddRes(nullptr, "CO1", kNotice, kOwnerCompany); },
                  [](TBaseForm& f) { QTest::keyClicks(static_cast<TfrmGroupAddRes&>(f).TitleEdit(), "Fair"); }}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

}  // namespace
