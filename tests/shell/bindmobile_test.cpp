#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/account/bindmobile.h"
#include "shell/controls/buttonlabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"
#include "tests/shell/accountwait.h"

#include <QJsonArray>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

struct BindMobileTextRun {
    QString text;
    QColor colour;
    bool bold = false;
    int size = 0;
    bool operator==(const BindMobileTextRun&) const = default;
};

// googletest prints both lists through this operator when they differ. It has to stay in the
// namespace of the struct to be found.
std::ostream& operator<<(std::ostream& os, const BindMobileTextRun& r)
{
    return os << r.text.toStdString() << " " << r.colour.name().toStdString() << (r.bold ? " bold " : " ") << r.size;
}

// Walks the blocks and, inside each, the fragments. A fragment is a stretch of text with one
// character format, so neighbours of the same look arrive as one run: "4567" is a single red run,
// not four. Block ends leave no trace in the result.
std::vector<BindMobileTextRun> Runs(const QTextDocument* doc)
{
    std::vector<BindMobileTextRun> runs;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            // Weight is reduced to bold or not, and the point size is cut to a whole number so
            // that it compares exactly.
            runs.push_back({f.text(), c.foreground().color(), c.fontWeight() >= QFont::Bold, int(c.fontPointSize())});
        }
    return runs;
}

const QColor kBlue(0, 120, 180);
const QColor kRed(204, 65, 26);
const QColor kBindMobileBlack(Qt::black);

TEST(BindText, CodeInThreeColouredGroupsAndGatewayBoldAfterThreeCharacters)
{
    struct Case {
        const char* name;
        QString code, gateway;
        std::vector<BindMobileTextRun> coded;  // between the head and the middle of the format
        // The gateway's first three characters are plain and the rest bold, so "106" gives one run
        // and no empty bold one.
        std::vector<BindMobileTextRun> gate;
    };
    // The code splits after the third and the seventh character: "123456789" gives 123 blue, 4567
    // red, 89 blue. The two-character code "12" ends within the first group, and no empty red run
    // may follow it.
    const Case cases[] = {
        {"six",
         "123456",
         "10690000",
         {{"123", kBlue, false, 12}, {"456", kRed, false, 12}},
         {{"106", kBlue, false, 12}, {"90000", kBlue, true, 12}}},
        {"nine",
         "123456789",
         "10690000",
         {{"123", kBlue, false, 12}, {"4567", kRed, false, 12}, {"89", kBlue, false, 12}},
         {{"106", kBlue, false, 12}, {"90000", kBlue, true, 12}}},
        {"three-character gateway", "12", "106", {{"12", kBlue, false, 12}}, {{"106", kBlue, false, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmBindMobile dialog;
        // The text comes from the test here, so the dialog's own request for a code is held back.
        dialog.CodeRequestTimer().stop();
        dialog.ShowBindText(QStringLiteral("send %s to %s now"), c.code, c.gateway);
        // Text of the format itself is black at 10 points, the inserted values are at 12. The
        // first placeholder takes the code, the second the gateway.
        std::vector<BindMobileTextRun> expected{{"send ", kBindMobileBlack, false, 10}};
        expected.insert(expected.end(), c.coded.begin(), c.coded.end());
        expected.push_back({" to ", kBindMobileBlack, false, 10});
        expected.insert(expected.end(), c.gate.begin(), c.gate.end());
        expected.push_back({" now", kBindMobileBlack, false, 10});
        EXPECT_EQ(Runs(dialog.SmsInstruction()->document()), expected);
    }
}

class BindMobileTest : public AccountWindowFixture {
protected:
    // Shows the dialog and waits for its code request.
    void Open(TfrmBindMobile& dialog)
    {
        dialog.show();
        // A recorded request alone does not mean that its answer has been handled. Waiting for the
        // stopped timer and the enabled dialog as well keeps the tests from reading the view in
        // the middle of the request.
        ASSERT_TRUE(WaitUntil([&] {
            return !Bodies("bindmobile").isEmpty() && !dialog.CodeRequestTimer().isActive() && dialog.isEnabled();
        }));
    }
    QString IssuedCode() const
    {
        const QJsonArray codes = Data("smscodes").toArray();
        // The newest code is the last in the list. With none issued the result is empty, which the
        // caller has to rule out before using it.
        return codes.isEmpty() ? QString() : codes.last()["authcode"].toString();
    }
    // A real click on the check link.
    static void ClickLink(TfrmBindMobile& dialog)
    {
        TRichEditURL* view = dialog.SmsInstruction();
        // The link is found by its text in the current language; indexOf gives -1 if the view has
        // no link.
        const int at = view->toPlainText().indexOf(LoadResText(588));
        ASSERT_GE(at, 0) << view->toPlainText().toStdString();
        QTextCursor c(view->document());
        // Three characters in, the point lies within the link text and not on its edge. cursorRect
        // answers in viewport coordinates, so the click goes to the viewport.
        c.setPosition(at + 3);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(c).center());
    }
};

TEST_F(BindMobileTest, CodeFromTheServiceThenTheArrivedSmsBindsTheNumber)
{
    TfrmBindMobile dialog;
    Open(dialog);
    const QString code = IssuedCode();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(dialog.AuthCode(), code);
    EXPECT_EQ(Bodies("bindmobile").first(), (QJsonObject{{"mobile", ""}, {"authmode", 1}}));
    const QString text = dialog.SmsInstruction()->toPlainText();
    EXPECT_TRUE(text.contains(code)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10690000")));

    ClickLink(dialog);
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-501)}) << "the SMS has not arrived yet";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), 1);

    // The service now holds an SMS whose text is exactly the issued code, so the same click that
    // failed above succeeds.
    SetData("sms_in", QJsonArray{QJsonObject{{"from", "0086-13911112222"}, {"text", code}}});
    ClickLink(dialog);
    EXPECT_EQ(Boxes().last(), LoadResText(146));
    EXPECT_EQ(dialog.result(), 1);
    const auto checks = Bodies("getmobileok");
    // One check for each of the two clicks.
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks.last(), (QJsonObject{{"type", 2}, {"authcode", code}}));
}

TEST_F(BindMobileTest, FailedCheckRequestSaysTryAgainAndTheDialogStays)
{
    TfrmBindMobile dialog;
    Open(dialog);
    // Several requests are dropped, not just one, so that a repeated request fails as well.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "getmobileok"}, {"drop", true}, {"times", 5}}));
    ClickLink(dialog);
    EXPECT_EQ(Boxes(), QStringList{LoadResText(589)});
    EXPECT_NE(dialog.result(), 1);
}

TEST_F(BindMobileTest, RefusedCodeRequestLeavesTheViewEmptyWithoutLink)
{
    // Scripted before the dialog exists, because showing it is what sends the request.
    standin.Script("bindmobile", R"({"returnCode":-1104})");
    TfrmBindMobile dialog;
    Open(dialog);
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-1104)});
    EXPECT_TRUE(dialog.SmsInstruction()->toPlainText().isEmpty());
    EXPECT_TRUE(dialog.AuthCode().isEmpty());
}

TEST_F(BindMobileTest, ButtonDoesNothing)
{
    TfrmBindMobile dialog;
    Open(dialog);
    // Counted after Open, so the code request is already included and any increase would come from
    // the button.
    const auto before = standin.Admin("requests").array().size();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(standin.Admin("requests").array().size(), before);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(BindMobileTest, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmBindMobile dialog;
        Open(dialog);
        const QImage shot = testsupport::Screenshot(dialog, QStringLiteral("bindmobile_") + language);
        // The content is 334 by 220; with the window's frame and title the picture is 336 by 262.
        EXPECT_EQ(shot.size(), QSize(334 + 2, 220 + 42));
        // The button strip along the bottom.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(1, shot.height() - 40, 60, 38), QColor(79, 129, 189)), 0.9);
        // The link is drawn in the link colour.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(1, 42, 334, 176), QColor(13, 111, 184), 60), 0.0005);
    }
}

}  // namespace
