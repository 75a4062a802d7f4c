#pragma once
// What every list window read from the service must do with a hostile or listless answer,
// checked over a table of list kinds: an area's test lists its windows, these walk them.
#include "core/text/restext.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "tests/work/hostileanswers.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace listreadchecks {

inline constexpr int kListFailedText = 5001;

// One list window: how it is made and read, what lies over its list, and how many rows it shows.
struct ListKind {
    const char* name;
    QString path;
    QString listKey;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<void(QWidget&)> read;
    std::function<TListState*(QWidget&)> state;
    std::function<int(QWidget&)> rows;
};

// Every hostile answer is told over the list as a failure with Retry, with no row of an earlier
// read under it, and Retry reads the list again.
inline void ExpectHostileAnswersFailWithRetry(const testsupport::Standin& standin, const QList<ListKind>& kinds)
{
    const ShortDeadlineTransport transport;
    for (const ListKind& kind : kinds) {
        auto window = kind.open();
        ASSERT_GT(kind.rows(*window), 0) << kind.name;
        for (const HostileAnswer& answer : HostileAnswers(kind.path, kind.listKey)) {
            SCOPED_TRACE(std::string(kind.name) + ": " + answer.name);
            ScriptNextAnswer(standin, kind.path, answer.script);
            kind.read(*window);
            TListState& state = *kind.state(*window);
            ASSERT_EQ(state.Shown(), ListRead::Failed);
            EXPECT_TRUE(state.TextLabel()->text().startsWith(LoadResText(kListFailedText)));
            EXPECT_TRUE(state.RetryLink()->isVisibleTo(window.get()));
            EXPECT_EQ(kind.rows(*window), 0) << "no rows of an earlier read under the failure";

            QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
            EXPECT_EQ(state.Shown(), ListRead::Rows);
            EXPECT_GT(kind.rows(*window), 0);
        }
    }
}

// The service may leave out an empty list or its total: such an answer shows what the list
// answered empty in full shows, never a failure, and the next read shows the rows again.
inline void ExpectListlessAnswersReadAsEmpty(const testsupport::Standin& standin, const QList<ListKind>& kinds)
{
    for (const ListKind& kind : kinds) {
        auto window = kind.open();
        ASSERT_GT(kind.rows(*window), 0) << kind.name;
        TListState& state = *kind.state(*window);
        ScriptNextAnswer(standin, kind.path,
                         {{"reply",
                           QJsonObject{{"returnCode", 0},
                                       {"returnValue", QJsonObject{{"tcount", 0}, {kind.listKey, QJsonArray()}}}}}});
        kind.read(*window);
        ASSERT_NE(state.Shown(), ListRead::Failed) << kind.name;
        const ListRead empty = state.Shown();
        const int emptyRows = kind.rows(*window);
        for (const HostileAnswer& answer : ListlessAnswers(kind.listKey)) {
            SCOPED_TRACE(std::string(kind.name) + ": " + answer.name);
            ScriptNextAnswer(standin, kind.path, answer.script);
            kind.read(*window);
            EXPECT_EQ(state.Shown(), empty);
            EXPECT_EQ(kind.rows(*window), emptyRows);
            EXPECT_FALSE(state.RetryLink()->isVisibleTo(window.get()));

            kind.read(*window);
            EXPECT_EQ(state.Shown(), ListRead::Rows);
        }
    }
}

}  // namespace listreadchecks
