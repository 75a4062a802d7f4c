// What a window list and a screen reader call each box: its caption, the same text its title
// strip shows; a box given no caption is called by the program's name, never by nothing or by
// the executable's name.
#include "core/text/restext.h"
#include "shell/base/baseform.h"
#include "shell/boxes/definfobox.h"
#include "shell/boxes/inputbox.h"
#include "shell/boxes/multinputbox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/prompter/qtprompter.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace boxtitles {

// The names a box goes by once shown: its accessible name, its window's title and the text of
// its title strip, each as the user's tools read it.
struct ShownTitle {
    QString accessible;
    QString window;
    QString strip;
};

ShownTitle TitleOf(TBaseForm& box)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&box);
    return {node ? node->text(QAccessible::Name) : QString(),
            box.windowHandle() ? box.windowHandle()->title() : QString(),
            box.TitleLabel() ? box.TitleLabel()->text() : QString()};
}

void ExpectTitled(const ShownTitle& shown, const QString& title)
{
    EXPECT_EQ(shown.accessible, title) << "what a screen reader reads";
    EXPECT_EQ(shown.window, title) << "what a window list shows";
    EXPECT_EQ(shown.strip, title) << "what the title strip shows";
}

// The message box as every window opens it: an empty caption (the common case) and a given
// one, in each language.
TEST(BoxTitles, AMessageBoxIsCalledByItsCaptionOrElseByTheProgramsName)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const QString program = LoadResText(105);
        ASSERT_FALSE(program.isEmpty());
        const struct {
            const char* name;
            QString caption;
            QString title;
        } cases[] = {
            {"no caption", QString(), program},
            {"a caption", LoadResText(586), LoadResText(586)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(language.toStdString() + ": " + c.name);
            TQtPrompter prompter;
            testsupport::ModalDriver driver;
            ShownTitle shown;
            driver.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox& box) {
                shown = TitleOf(box);
                QTest::keyClick(&box, Qt::Key_Return);
            });
            EXPECT_EQ(prompter.InfoBox(nullptr, c.caption, LoadResText(942), 0), 1);
            ExpectTitled(shown, c.title);
        }
    }
}

// A screen reader opening a message or question box says its title, often the program's name
// alone, then its description: the box's text, whole, however long and whatever its buttons.
TEST(BoxTitles, AMessageOrQuestionBoxIsDescribedByItsText)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const QString question = LoadResText(544);
        const QString longText = QStringList(40, LoadResText(942)).join(u'\n');
        for (const int buttons : {0, 1, 2}) {
            for (const QString& text : {question, longText}) {
                SCOPED_TRACE(testing::Message() << language.toStdString() << ", buttons " << buttons << ", "
                                                << text.size() << " characters");
                TQtPrompter prompter;
                testsupport::ModalDriver driver;
                QString description;
                driver.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox& box) {
                    description = QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Description);
                    QTest::keyClick(&box, Qt::Key_Escape);
                });
                prompter.InfoBox(nullptr, QString(), text, buttons);
                EXPECT_EQ(description, text);
            }
        }
    }
}

// The other boxes: the input boxes, and a dialog that sets no title at all.
TEST(BoxTitles, EveryBoxShowsWithATitle)
{
    const QString program = LoadResText(105);
    const struct {
        const char* name;
        std::function<std::unique_ptr<TBaseForm>()> make;
        QString title;
    } cases[] = {
        // The input boxes as their callers show them: with their prompts.
        {"input box",
         [] {
             auto box = std::make_unique<TfrmInputBox>();
             box->SetTexts(LoadResText(381), QString());
             return box;
         },
         program},
        {"two inputs",
         [] {
             auto box = std::make_unique<TfrmMultInputBox>();
             box->SetTexts(LoadResText(381), LoadResText(5079));
             return box;
         },
         program},
        {"untitled dialog", [] { return std::make_unique<TBaseForm>(); }, program},
        {"titled dialog",
         [] {
             auto box = std::make_unique<TBaseForm>();
             box->SetTitle(LoadResText(5070));
             return box;
         },
         LoadResText(5070)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TBaseForm> box = c.make();
        box->resize(300, 200);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        ExpectTitled(TitleOf(*box), c.title);
    }
}

}  // namespace boxtitles
