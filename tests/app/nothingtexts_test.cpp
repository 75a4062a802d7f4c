// The program through an outage of the service (HTTP 500 to every call): every area and page a
// user opens meanwhile says what failed, and none says there is nothing (no card, no groups, no
// members, no requests, no company ...), in a label, a list row, a box or a name read aloud.
// Once the service answers again, the first good read brings the own card back into the card
// collection's strip by itself, and Retry fills every pane that failed.
#include "cards/collection/fmquorel.h"
#include "cards/collection/mydefcard.h"
#include "core/text/nothingtext.h"
#include "shell/areas/arearegistry.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "tests/app/loggedinprogram.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

#include <string>

namespace nothing_texts {

// An area as the user opens it: its tab in the main window, or its picture in the start window.
struct AreaWay {
    const char* name;
    int area;
    const char* tab;
};

constexpr AreaWay kAreas[] = {
    {"messages", area::kMessages, "MessagesTab"},  {"cards", area::kCards, "CardsTab"},
    {"make card", area::kMakeCard, "MakeCardTab"}, {"groups", area::kGroups, "GroupsTab"},
    {"company", area::kCompany, "CompanyTab"},
};

// Rows of a model, depth first, each with its display text, tool tip and what is read aloud.
void RowTexts(const QAbstractItemModel& model, const QModelIndex& parent, QStringList& texts, int& budget)
{
    for (int row = 0; row < model.rowCount(parent) && budget > 0; ++row, --budget) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
                texts << model.data(index, role).toString();
        }
        RowTexts(model, model.index(row, 0, parent), texts, budget);
    }
}

// What every window on screen shows or reads aloud, each text with the control that holds it.
QStringList ShownTexts()
{
    QStringList shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            if (!w->isVisible())
                continue;
            QStringList texts{w->toolTip(), w->accessibleName(), w->accessibleDescription(), w->windowTitle()};
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text();
            if (auto* edit = qobject_cast<QTextEdit*>(w))
                texts << edit->toPlainText();
            if (auto* line = qobject_cast<QLineEdit*>(w))
                texts << line->text() << line->placeholderText();
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
                int budget = 2000;
                RowTexts(*view->model(), view->rootIndex(), texts, budget);
            }
            const QString where = QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName();
            for (const QString& text : texts)
                if (!text.isEmpty())
                    shown << where + u' ' + text;
        }
    }
    return shown;
}

// The shown texts that tell there is nothing.
QStringList NothingShown(const QStringList& shown)
{
    QStringList found;
    for (int id : NothingTextIds()) {
        const QString nothing = NothingText(id);
        for (const QString& text : shown)
            if (text.contains(nothing))
                found << QString::number(id) + u' ' + text;
    }
    return found;
}

// The list states on screen.
QList<TListState*> ShownListStates()
{
    QList<TListState*> states;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (TListState* state : top->findChildren<TListState*>())
            if (state->isVisible())
                states << state;
    return states;
}

class OutageTexts : public LoggedInProgram {
protected:
    void SetUp() override
    {
        LoggedInProgram::SetUp();
        // Forms that come by themselves after the login (the join requests of the groups) are not
        // what is looked at here: from then on each is closed as it comes, and named.
        QObject::connect(&formCloser_, &QTimer::timeout, [this] {
            if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                closedForms_ << QString::fromLatin1(form->metaObject()->className());
                form->reject();
            }
        });
    }
    void TearDown() override
    {
        formCloser_.stop();
        LoggedInProgram::TearDown();
    }

    void Outage(bool on) const { standin_.Admin("outage", QJsonDocument(QJsonObject{{"on", on}})); }
    TfmQuorel* Cards() { return dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards)); }

    // Opens the area as a user does; false when neither way to it shows.
    bool Open(const AreaWay& way)
    {
        auto* tab = Main().isVisible() ? Main().findChild<QAbstractButton*>(QLatin1String(way.tab)) : nullptr;
        QAbstractButton* image = Start().AreaImage(way.area);
        if (tab && tab->isVisible())
            QTest::mouseClick(tab, Qt::LeftButton);
        else if (image && image->isVisible())
            QTest::mouseClick(image, Qt::LeftButton);
        else
            return false;
        return QTest::qWaitFor([&] { return Main().isVisible() && Main().CurrentArea() == way.area; }, 10000)
            && Settled();
    }
    // Clicks `control` and waits for what it started.
    bool Click(QWidget* control)
    {
        QTest::mouseClick(control, Qt::LeftButton);
        return Settled();
    }
    // Looks at what the page on show says: no text that there is nothing, no list state that
    // tells the service's word that there is none, every box a failure's.
    void ExpectNoNothing(const std::string& page)
    {
        SCOPED_TRACE(page);
        EXPECT_EQ(NothingShown(ShownTexts()).join(u'\n').toStdString(), "");
        for (TListState* state : ShownListStates())
            EXPECT_NE(state->Shown(), ListRead::Empty) << state->TextLabel()->text().toStdString();
        QStringList boxes;
        for (const auto& q : prompter_.asked)
            boxes << q.text;
        EXPECT_EQ(NothingShown(boxes).join(u'\n').toStdString(), "");
    }
    // Clicks Retry on every list state on screen that tells a failure; false when one still does.
    bool RetryFailedLists()
    {
        for (TListState* state : ShownListStates()) {
            if (state->Shown() != ListRead::Failed)
                continue;
            QTest::mouseClick(state->RetryLink(), Qt::LeftButton);
            if (!Settled() || state->Shown() == ListRead::Failed) {
                ADD_FAILURE() << state->TextLabel()->text().toStdString();
                return false;
            }
        }
        return true;
    }

    QTimer formCloser_;
    QStringList closedForms_;
};

TEST_F(OutageTexts, NoPageSaysThereIsNothingAndEachFillsOnceTheServiceAnswers)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(Settled());
    formCloser_.start(100);
    Outage(true);

    QList<const AreaWay*> opened;
    for (const AreaWay& way : kAreas) {
        if (!Open(way))
            continue;
        opened << &way;
        ExpectNoNothing(way.name);
        if (way.area == area::kCards) {
            ASSERT_NE(Cards(), nullptr);
            TfmMyDefCard& strip = *Cards()->Strip();
            EXPECT_TRUE(strip.ReadFailed());
            EXPECT_TRUE(strip.RetryLink()->isVisible());
            ASSERT_TRUE(Click(Cards()->FoldersButton()));
            ExpectNoNothing("card folders");
            // The strip's row opens the exchange: my cards, then the requests.
            ASSERT_TRUE(Click(strip.MiddleRow()));
            ExpectNoNothing("exchange: my cards");
            ASSERT_EQ(Main().CurrentArea(), area::kExchange);
            auto* requests = Main().findChild<QAbstractButton*>(QStringLiteral("requestsTab"));
            ASSERT_TRUE(requests && requests->isVisible());
            ASSERT_TRUE(Click(requests));
            ExpectNoNothing("exchange: requests");
        }
    }
    const auto names = [&] {
        QStringList list;
        for (const AreaWay* way : opened)
            list << QString::fromLatin1(way->name);
        return list.join(u' ').toStdString();
    };
    ASSERT_GE(opened.size(), 4) << names();
    EXPECT_TRUE(closedForms_.isEmpty()) << "no form came during the outage: " << closedForms_.join(", ").toStdString();
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();

    // The service answers again. A good read in another area is the sign the strip waits for.
    Outage(false);
    ASSERT_TRUE(Open(kAreas[3]));
    ASSERT_TRUE(RetryFailedLists());
    TfmMyDefCard& strip = *Cards()->Strip();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip.ReadFailed(); }, 20000));
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(strip.NameLabel()->text().isEmpty());
    EXPECT_FALSE(strip.RetryLink()->isVisibleTo(&strip));
    for (const AreaWay* way : opened) {
        SCOPED_TRACE(way->name);
        ASSERT_TRUE(Open(*way));
        EXPECT_TRUE(RetryFailedLists());
        if (way->area != area::kCards)
            continue;
        ASSERT_TRUE(Click(strip.MiddleRow()));
        EXPECT_TRUE(RetryFailedLists());
        ASSERT_TRUE(Click(Main().findChild<QAbstractButton*>(QStringLiteral("requestsTab"))));
        EXPECT_TRUE(RetryFailedLists());
    }
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

}  // namespace nothing_texts
