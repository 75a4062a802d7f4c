#include "card/ecard.h"
#include "cards/make/frmtempate.h"
#include "cards/view/viewcard.h"
#include "shell/controls/buttonlabel.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/taborder.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

class TemplatesDialogTest : public MakeCardFixture {
protected:
    void SetUp() override
    {
        MakeCardFixture::SetUp();
        first = CardFixture(QStringLiteral("one_side.xml"));
        second = CardFixture(QStringLiteral("two_sides.xml"));
        // The seeding order is the row order the tests rely on: TA is row 0 and TB is row 1.
        SeedTemplates({QJsonObject{{"tempid", "TA"}, {"name", "商务蓝"}, {"temptype", 0}, {"tempdata", first}},
                       QJsonObject{{"tempid", "TB"}, {"name", "简约白"}, {"temptype", 0}, {"tempdata", second}}});
    }

    // The shown template's text, line ends aside (the service's texts travel with CRLF).
    static QString Lines(QString text) { return text.remove(QLatin1Char('\r')).trimmed(); }

    int Downloads(const QString& tempid) const
    {
        int n = 0;
        // Each comparison adds 0 or 1, so the result is how many times this template was
        // requested, not just whether it was.
        for (const QJsonObject& body : Bodies(QStringLiteral("downloadtemp")))
            n += body.value("tempid").toString() == tempid;
        return n;
    }

    // Shows the dialog and waits until its first tick has listed the templates.
    void Load(TfrmTempate& dialog)
    {
        dialog.show();
        // Both conditions are needed: the timer has stopped and the dialog accepts input again.
        // Selecting a row or sending a key earlier would act on an unfinished list.
        ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.Timer()->isActive() && dialog.isEnabled(); }, 10000));
    }

    QString first;
    QString second;
};

// The keyboard alone: Tab reads the dialog in order, Enter takes the chosen template, Escape
// cancels.
TEST_F(TemplatesDialogTest, KeyboardChoosesOrCancels)
{
    const struct {
        Qt::Key key;
        int result;
    } cases[] = {{Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_Escape, 2}};
    for (const auto& c : cases) {
        TfrmTempate dialog;
        Load(dialog);
        EXPECT_EQ(testsupport::TabOrderFault(&dialog), QString());
        // The keys are sent to the list and not to the dialog, so Enter and Escape must work from
        // where a keyboard user stands after choosing.
        dialog.ListView()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.ListView(), c.key);
        EXPECT_EQ(dialog.result(), c.result) << c.key;
        EXPECT_FALSE(dialog.isVisible()) << c.key;
    }
}

TEST_F(TemplatesDialogTest, FirstTemplateIsDownloadedAndShownWithoutAClick)
{
    TfrmTempate dialog;
    Load(dialog);
    ASSERT_EQ(dialog.ListView()->count(), 2);
    EXPECT_EQ(dialog.ListView()->item(0)->text(), QStringLiteral("商务蓝"));
    EXPECT_EQ(dialog.ListView()->currentRow(), 0);
    EXPECT_EQ(Downloads(QStringLiteral("TA")), 1);
    // Only the selected row is fetched. TB stays undownloaded until somebody selects it.
    EXPECT_EQ(Downloads(QStringLiteral("TB")), 0);
    EXPECT_EQ(Lines(dialog.GetTemplateXml()), Lines(first));
    ASSERT_NE(dialog.Preview()->Card(), nullptr);
    EXPECT_EQ(dialog.Preview()->Dpi(), 115);
    const auto browse = Bodies(QStringLiteral("browtemp"));
    ASSERT_EQ(browse.size(), 1);
    EXPECT_EQ(browse[0].value("pageno").toInt(-1), 0);
    EXPECT_EQ(browse[0].value("temptype").toInt(-1), 0);
}

// The list takes the templates in one insertion, each with its name as a plain tooltip, and
// no row signals a change of its own: a service with thousands of templates costs one layout.
TEST_F(TemplatesDialogTest, TheListTakesTheTemplatesInOneInsertion)
{
    TfrmTempate dialog;
    // The spies are attached before the dialog is shown, so they see the insertion made at the
    // first tick.
    QSignalSpy inserted(dialog.ListView()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(dialog.ListView()->model(), &QAbstractItemModel::dataChanged);
    Load(dialog);
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries parent, first and last, so 0 and 1 here mean that both rows came in a
    // single call.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 1);
    // Setting a tooltip on an item already in the list would signal dataChanged. None at all means
    // the items were complete before they were inserted.
    EXPECT_EQ(changed.size(), 0);
    ASSERT_EQ(dialog.ListView()->count(), 2);
    EXPECT_EQ(dialog.ListView()->item(1)->text(), QStringLiteral("简约白"));
    EXPECT_EQ(dialog.ListView()->item(1)->toolTip(), QStringLiteral("简约白"));
}

TEST_F(TemplatesDialogTest, EachTemplateIsDownloadedOnceAndTheLastShownIsKept)
{
    TfrmTempate dialog;
    Load(dialog);
    dialog.ListView()->setCurrentRow(1);
    EXPECT_EQ(Lines(dialog.GetTemplateXml()), Lines(second));
    // With the first load the rows visited are 0, 1, 0, 1, yet each template is requested once:
    // the returns to rows 0 and 1 are served from what was kept.
    dialog.ListView()->setCurrentRow(0);
    dialog.ListView()->setCurrentRow(1);
    EXPECT_EQ(Downloads(QStringLiteral("TA")), 1);
    EXPECT_EQ(Downloads(QStringLiteral("TB")), 1);
    EXPECT_EQ(Lines(dialog.GetTemplateXml()), Lines(second));
}

TEST_F(TemplatesDialogTest, FailedDownloadLeavesNoTemplateAndIsTriedAgain)
{
    standin.Script(QStringLiteral("downloadtemp"), R"({"returnCode":-1501})");
    TfrmTempate dialog;
    Load(dialog);
    EXPECT_EQ(Downloads(QStringLiteral("TA")), 1);
    EXPECT_TRUE(dialog.GetTemplateXml().isEmpty());
    EXPECT_EQ(dialog.Preview()->Card(), nullptr);
    EXPECT_TRUE(Boxes().isEmpty());
    // Going to the other row and back selects TA again. The failure was not kept as a result, so a
    // second request is made, and this one succeeds.
    dialog.ListView()->setCurrentRow(1);
    dialog.ListView()->setCurrentRow(0);
    EXPECT_EQ(Downloads(QStringLiteral("TA")), 2);
    EXPECT_EQ(Lines(dialog.GetTemplateXml()), Lines(first));
}

TEST_F(TemplatesDialogTest, FailedListLeavesItEmptyAndOnlyAnExpiredSessionAsksForTheLogin)
{
    standin.Script(QStringLiteral("browtemp"), R"({"returnCode":-903})", 2);
    TfrmTempate dialog;
    Load(dialog);
    EXPECT_EQ(dialog.ListView()->count(), 0);
    EXPECT_TRUE(dialog.GetTemplateXml().isEmpty());
    EXPECT_TRUE(Boxes().isEmpty());
    // The refusal shows up as one request to log in and not as a message box, and the list simply
    // stays empty.
    EXPECT_EQ(relogins, 1);
}

TEST_F(TemplatesDialogTest, ButtonsEndTheDialogWithOneAndTwo)
{
    for (int which : {1, 2}) {
        TfrmTempate dialog;
        // exec() does not return until the dialog ends, so the click is queued beforehand and runs
        // inside its event loop. The value of which picks the button and is also the expected
        // result.
        QTimer::singleShot(0, &dialog, [&dialog, which] {
            auto* button = which == 1 ? dialog.OkButton() : dialog.CancelButton();
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        });
        EXPECT_EQ(dialog.exec(), which);
    }
}

// The chosen row keeps its own blue whether the dialog is active with the list focused or
// another window is active; the focus shows as a dotted white frame on the row.
TEST_F(TemplatesDialogTest, TheChosenRowKeepsItsColourWithAndWithoutTheFocus)
{
    const QColor chosen(0x33, 0x99, 0xff);
    TfrmTempate dialog;
    Load(dialog);
    QWidget elsewhere;
    elsewhere.show();
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "active, the list focused" : "another window active");
        QWidget* active = focused ? static_cast<QWidget*>(&dialog) : &elsewhere;
        active->activateWindow();
        // Activation is up to the window system and arrives later, so the test waits before it
        // touches the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(active));
        dialog.ListView()->setFocus(Qt::TabFocusReason);
        // A widget has focus only while its window is active. With the other window in front, the
        // setFocus call above leaves hasFocus() false, which is the second state to be tested.
        ASSERT_EQ(dialog.ListView()->hasFocus(), focused);
        const QRect row = dialog.ListView()->visualItemRect(dialog.ListView()->item(0));
        const QImage shot = dialog.ListView()->viewport()->grab(row).toImage().convertToFormat(QImage::Format_RGB32);
        // Text and frame cover part of the row, so a share of 65 percent in the chosen blue is
        // asked for, with a tolerance of 8 for each comparison.
        EXPECT_GT(testsupport::ColourShare(shot, shot.rect(), chosen, 8), 0.65);
        // The frame's dots are smoothed: white to a pale blue over the row's blue.
        const QRect topEdge(0, 0, shot.width(), 3);
        // The check works both ways: with focus more than a tenth of the top edge must be pale,
        // and without focus it must not be.
        EXPECT_EQ(testsupport::ColourShare(shot, topEdge, QColor(200, 225, 255), 55) > 0.1, focused);
    }
}

}  // namespace
