// A message of a megabyte in a chat box: the box shows its head and a link to the whole, the
// whole opens in a window of its own, and every copy gives the whole message.
#include "chat/richtext/longmessage.h"
#include "chat/wholemessage/frmwholemessage.h"
#include "chat/wholemessage/wholetextview.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace longmessage {

using chatboxtest::ChatBoxStore;
using chatboxtest::Msg;

constexpr qsizetype kMegabyte = 1'000'000;

struct LongCase {
    std::string name;
    QString text;
};

void PrintTo(const LongCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<LongCase> LongCases()
{
    // An emoji's pair of surrogates across the place where the head ends.
    QString surrogates = QString(kLongMessageHead - 1, u'x') + QStringLiteral("\U0001F600") + QString(5000, u'y');
    return {
        {"oneWord", QString(kMegabyte, u'a')},
        {"wordsAndLines",
         QStringLiteral("abcdefg ").repeated(kMegabyte / 16) + QStringLiteral("\r\nsecond line\n")
             + QStringLiteral("甲乙丙丁").repeated(kMegabyte / 8)},
        {"surrogatesAtTheCut", surrogates},
    };
}

class LongMessage : public ChatBoxStore, public ::testing::WithParamInterface<LongCase> {
protected:
    // The box shown over "p1" whose newest message is `text`, after a short one.
    void Open(TfmMsgBox& box, const QString& text)
    {
        box.resize(760, 560);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        tagEnumChatParam m = Msg(QStringLiteral("c2"), 2, Noon());
        m.remark = text;
        box.LoadConversation({m, Msg(QStringLiteral("c1"), 1, Noon() - 60'000)}, QStringLiteral("李四"),
                             QStringLiteral("p1"));
        QCoreApplication::processEvents();
    }

    // The first position of the "show all" link in the view; -1 when there is none.
    static int WholeLink(QTextEdit* view)
    {
        const QString caption = LoadResText(5244).section(u'%', 0, 0);
        const int at = int(view->document()->toPlainText().indexOf(caption));
        return at;
    }

    static TfrmWholeMessage* OpenWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TfrmWholeMessage*>(w); window && window->isVisible())
                return window;
        }
        return nullptr;
    }
};

TEST_P(LongMessage, TheBoxShowsTheHeadAndEveryCopyGivesTheWhole)
{
    const QString text = GetParam().text;
    TfmMsgBox box;
    Open(box, text);
    TRichEditURL* view = box.HistoryView();

    // The view holds the head and the link, not the megabyte.
    const QString shown = view->document()->toPlainText();
    EXPECT_LT(shown.size(), kLongMessageHead + 400);
    EXPECT_TRUE(shown.contains(QStringLiteral("text of c1")));
    const int link = WholeLink(view);
    ASSERT_GE(link, 0);
    const QString head = LongMessageHead(text);
    EXPECT_FALSE(head.back().isHighSurrogate()) << "a pair of surrogates is never split";

    // Select all and copy, by the keyboard: the whole message comes along.
    QApplication::clipboard()->clear();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    QString whole = text;
    whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(copied.contains(text)) << "copied " << copied.size() << " characters";
    EXPECT_LT(copied.size(), text.size() + 200) << "the head is not copied beside the whole";
    EXPECT_TRUE(copied.contains(QStringLiteral("text of c1")));

    // A click on the link opens the whole message; "复制全文" copies it as it was sent.
    QTextCursor c(view->document());
    c.setPosition(link + 1);
    const QRect before = view->cursorRect(c);
    c.setPosition(link + 2);
    const QRect after = view->cursorRect(c);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint((before.x() + after.x()) / 2, before.center().y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenWindow() != nullptr; }));
    TfrmWholeMessage* window = OpenWindow();
    QApplication::clipboard()->clear();
    QTest::mouseClick(window->CopyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), text);

    // The window lays the text out in pieces; selecting all of it there copies the whole too.
    TWholeTextView* all = window->TextView();
    EXPECT_GT(all->document()->blockCount(), text.size() / TWholeTextView::kPieceLength / 2);
    for (QTextBlock b = all->document()->begin(); b.isValid(); b = b.next())
        ASSERT_LE(b.length(), TWholeTextView::kPieceLength + 1);
    // The window opened by the click has the keyboard in its text: what the user types next
    // selects and copies there.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
    ASSERT_EQ(QApplication::focusWidget(), all);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), whole);
    // Enter there is still "复制全文", the window's default.
    QApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::clipboard()->text(), text);

    // Escape closes it; the box is still there.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenWindow() == nullptr; }));
    EXPECT_TRUE(box.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Texts, LongMessage, ::testing::ValuesIn(LongCases()),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// The keyboard reaches the link: Tab puts the focus mark on it and Enter opens the whole.
TEST_F(LongMessage, TabAndEnterOpenTheWhole)
{
    TfmMsgBox box;
    Open(box, QString(kMegabyte, u'b'));
    TRichEditURL* view = box.HistoryView();
    const int link = WholeLink(view);
    ASSERT_GE(link, 0);
    view->setFocus();
    QTextCursor at(view->document());
    at.setPosition(link - 1);
    view->setTextCursor(at);
    bool reached = false;
    for (int i = 0; i < 10 && !reached; ++i) {
        QTest::keyClick(view, Qt::Key_Tab);
        reached = view->FocusedRun().start == link;
    }
    ASSERT_TRUE(reached);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenWindow() != nullptr; }));
    EXPECT_EQ(WithoutIsolationMarks(OpenWindow()->TextView()->document()->begin().text()),
              QString(TWholeTextView::kPieceLength, u'b'));
    OpenWindow()->close();
}

// A message as long as a head is shown whole, without a link.
TEST_F(LongMessage, AMessageAsLongAsAHeadIsShownWhole)
{
    TfmMsgBox box;
    const QString text = QString(kLongMessageHead, u'c');
    Open(box, text);
    EXPECT_EQ(WholeLink(box.HistoryView()), -1);
    EXPECT_TRUE(WithoutBreakChances(box.HistoryView()->document()->toPlainText()).contains(text));
}

// The link says how long the whole message is, in the words of each language.
TEST_F(LongMessage, TheLinkTellsTheLengthOfTheWholeInEachLanguage)
{
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("zh_CN"), QStringLiteral("显示全部（共 12345 字）")},
        {QStringLiteral("zh_TW"), QStringLiteral("顯示全部（共 12345 字）")},
        {QStringLiteral("en"), QStringLiteral("Show the whole message (12345 characters)")},
    };
    for (const auto& [language, caption] : expected) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfmMsgBox box;
        Open(box, QString(12345, u'w'));
        EXPECT_TRUE(WithoutBreakChances(box.HistoryView()->document()->toPlainText()).contains(caption));
    }
}

// The box with a long message and the window of its whole, in each language: the link reads
// whole on its line and the window's buttons show their captions whole.
class LongMessageShot : public LongMessage {};

TEST_F(LongMessageShot, TheLinkAndTheWindowInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfmMsgBox box;
        Open(box, QStringLiteral("abcdefg ").repeated(kMegabyte / 8));
        TRichEditURL* view = box.HistoryView();
        const int link = WholeLink(view);
        ASSERT_GE(link, 0);
        testsupport::Screenshot(box, QStringLiteral("longmessage_box_") + language);
        view->setFocus();
        const TTextRun run = LinkRunAt(view->document(), link);
        QTextCursor at(view->document());
        at.setPosition(run.start);
        at.setPosition(run.end, QTextCursor::KeepAnchor);
        view->setTextCursor(at);
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return OpenWindow() != nullptr; }));
        TfrmWholeMessage* window = OpenWindow();
        const QImage shot = testsupport::Screenshot(*window, QStringLiteral("longmessage_window_") + language);
        EXPECT_FALSE(shot.isNull());
        for (TButtonLabel* button : {window->CopyButton(), window->CloseButton()})
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->Caption()), button->width());
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return OpenWindow() == nullptr; }));
    }
}

}  // namespace longmessage
