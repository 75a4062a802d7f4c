// The file column of the chat boxes: received-file and upload rows, their order and removal.
#include "chat/filerows/filerowlist.h"
#include "chat/filerows/msgboxthread.h"
#include "core/text/restext.h"
#include "shell/controls/linklabel.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The rows take their time from reserved2 and their sender from reserved3. The time decides the
// order in the list, so tests set the order by choosing it.
tagChatAttachment File(const QString& name, std::int64_t time, std::int64_t size = 2048, const QString& sender = {})
{
    tagChatAttachment a;
    a.filename = name;
    a.resid = QStringLiteral("R-") + name;
    a.size = size;
    a.reserved2 = time;
    a.reserved3 = sender;
    return a;
}

// The file name a row shows, set apart (bidi-isolated) from the text around it.
QString ShownName(const TFileRow* row)
{
    // The tooltip holds the whole name, while the label's own text may be cut in its middle. The
    // two marks are the Unicode first-strong isolate and its closing mark, one character each, and
    // are taken off below.
    const QString tip = row->NameLabel()->toolTip();
    EXPECT_TRUE(tip.startsWith(QChar(0x2068)) && tip.endsWith(QChar(0x2069))) << tip.toStdString();
    return tip.mid(1, tip.size() - 2);
}

// Every row's file name, top first, made or not.
QStringList Names(const TFileRowList& list)
{
    // Read from the entries, which exist for every row, unlike the widgets.
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        const TFileRowEntry& entry = list.EntryAt(i);
        names << entry.file->filename;
    }
    return names;
}

// The rows made, from top to bottom as laid out on screen.
QStringList NamesOnScreen(TFileRowList& list)
{
    QApplication::processEvents();
    QList<TFileRow*> rows = list.MadeRows();
    // Sorted by position, so the result depends on where the rows are laid out and not on the
    // order in which they were made.
    std::sort(rows.begin(), rows.end(), [](TFileRow* a, TFileRow* b) { return a->y() < b->y(); });
    QStringList names;
    for (const TFileRow* row : rows)
        names << ShownName(row);
    return names;
}

const std::int64_t kDay = 1'750'000'000'000LL;

TEST(FileRows, NewestStandFirstAfterEveryNewRowUploadsByTheirStart)
{
    TFileRowList list;
    list.resize(300, 400);
    list.show();
    list.AddReceivedRow(File("b.doc", kDay + 2000), false);
    list.AddReceivedRow(File("a.doc", kDay + 1000), false);
    EXPECT_EQ(Names(list), (QStringList{"b.doc", "a.doc"}));
    list.AddReceivedRow(File("c.doc", kDay + 3000), false);
    EXPECT_EQ(Names(list), (QStringList{"c.doc", "b.doc", "a.doc"}));
    // Started at 2500, between the files of 3000 and 2000, so it goes between them although it was
    // added last.
    list.AddUploadRow(QStringLiteral("up.zip"), kDay + 2500);
    EXPECT_EQ(Names(list), (QStringList{"c.doc", "up.zip", "b.doc", "a.doc"}));
    EXPECT_EQ(NamesOnScreen(list), Names(list)) << "the layout shows the sorted order";
    // A received file older than everything still goes to the bottom, not after the upload.
    list.AddReceivedRow(File("old.doc", 5), true);
    EXPECT_EQ(NamesOnScreen(list), (QStringList{"c.doc", "up.zip", "b.doc", "a.doc", "old.doc"}));
}

// All files get the same time, as the files of one message do, so only the order they came in can
// tell them apart.
QList<tagChatAttachment> Files(int count, std::int64_t time, const QString& prefix = QStringLiteral("f"))
{
    QList<tagChatAttachment> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i)
        files.append(File(prefix + QString::number(i), time));
    return files;
}

// The row widgets that exist in the list: those in view and a page either side.
int WidgetsMade(const TFileRowList& list)
{
    return int(list.findChildren<TFileRow*>().size());
}

// What a screenful and a page either side hold, with a row spare at each end and the focused one.
int ReachOf(const TFileRowList& list, int rowHeight)
{
    // For a view 400 high and rows 60 high: 400 / 60 gives 6, plus 2 makes 8, three pages make 24,
    // and the focused row 25. It is an upper bound, so tests compare with "at most".
    return 3 * (list.viewport()->height() / rowHeight + 2) + 1;
}

void ScrollTo(TFileRowList& list, QAbstractSlider::SliderAction action)
{
    // Acts on the bar as a user would, then serves the events so that the rows for the new
    // position are made before the caller looks.
    list.verticalScrollBar()->triggerAction(action);
    QApplication::processEvents();
}

TEST(FileRows, TenThousandRowsMakeOnlyWhatIsInView)
{
    TFileRowList list;
    list.resize(300, 400);
    list.show();
    list.AddReceivedRows(Files(10'000, kDay), false);
    QApplication::processEvents();
    ASSERT_EQ(list.Count(), 10'000);
    const int reach = ReachOf(list, TFileRow::kPersonHeight);
    EXPECT_LE(WidgetsMade(list), reach);
    EXPECT_EQ(NamesOnScreen(list).constFirst(), "f0") << "one message's files stand in the order they came";

    ScrollTo(list, QAbstractSlider::SliderToMaximum);
    EXPECT_LE(WidgetsMade(list), reach);
    EXPECT_EQ(NamesOnScreen(list).constLast(), "f9999");
    // Row() gives a widget only for a row that is made, so the last one can be fetched here only
    // after scrolling to the end.
    const TFileRow* last = list.Row(list.EntryAt(9999).rowId);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->mapTo(&list, QPoint(0, last->height())).y(), list.viewport()->height())
        << "the last row ends at the view's bottom";

    // A newer message's files go above, an older one's below, each in one pass.
    list.AddReceivedRows(Files(10'000, kDay + 1, QStringLiteral("new")), false);
    list.AddReceivedRows(Files(3, kDay - 1, QStringLiteral("old")), false);
    QApplication::processEvents();
    // The newer files take 0 to 9,999, the first ones move to 10,000 to 19,999, and the three
    // older ones end at 20,002. Within each group the order of arrival is kept.
    ASSERT_EQ(list.Count(), 20'003);
    EXPECT_EQ(list.EntryAt(0).file->filename, "new0");
    EXPECT_EQ(list.EntryAt(10'000).file->filename, "f0");
    EXPECT_EQ(list.EntryAt(20'002).file->filename, "old2");
    EXPECT_LE(WidgetsMade(list), reach);
    ScrollTo(list, QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(NamesOnScreen(list).mid(0, 2), (QStringList{"new0", "new1"}));
    EXPECT_LE(WidgetsMade(list), reach);
}

TEST(FileRows, RowsLieInTheirSlotsAfterEveryChange)
{
    TFileRowList list;
    list.resize(300, 400);
    list.show();
    // The id returned is the first file's and the others follow it one by one, so first + 1 is f1
    // and first + 49 is f49, the last row.
    const int first = list.AddReceivedRows(Files(50, kDay), true);
    list.AddUploadRow(QStringLiteral("up.zip"), kDay + 5);
    list.RemoveFileRow(first + 1);
    list.RemoveFileRow(first + 49);
    QApplication::processEvents();
    EXPECT_EQ(Names(list).mid(0, 4), (QStringList{"up.zip", "f0", "f2", "f3"}));
    EXPECT_EQ(list.Count(), 49);
    // One pixel separates the rows. With a group row of 80 the slots start at 0, 81, 162 and so
    // on.
    const int step = TFileRow::kGroupHeight + 1;
    for (TFileRow* row : list.MadeRows()) {
        const int index = int(Names(list).indexOf(ShownName(row)));
        EXPECT_EQ(row->geometry(), QRect(0, index * step, list.viewport()->width(), step - 1))
            << ShownName(row).toStdString() << ": a group list's rows, uploads too, stand in slots of one height";
    }
    // 49 slots of 81 make 3969, less the gap that would follow the last row: 3968.
    EXPECT_EQ(list.widget()->height(), 49 * step - 1) << "the list scrolls to its last row and no further";
    list.resize(290, 400);
    QApplication::processEvents();
    EXPECT_EQ(list.MadeRows().constFirst()->width(), list.viewport()->width()) << "the rows follow the column's width";
}

TEST(FileRows, ARowScrolledAwayAndBackShowsItsDownloadAsItWas)
{
    TFileRowList list;
    list.resize(300, 300);
    list.show();
    const int first = list.AddReceivedRows(Files(1000, kDay), false);
    list.SetDownloading(first, true);
    // The sink posts its progress instead of setting it at once, so the label changes only when
    // posted events are served. 300 of 1200 is 25%.
    list.ProgressSink(first)(300, 1200);
    QApplication::sendPostedEvents();
    ASSERT_EQ(list.Row(first)->PercentLabel()->text(), "25.00%");

    ScrollTo(list, QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(list.Row(first), nullptr) << "its widget went with the view";
    // No widget exists at this moment, so the progress has to be kept in the row's entry and put
    // on the widget that is made when the row comes back.
    list.ProgressSink(first)(600, 1200);
    QApplication::sendPostedEvents();
    ScrollTo(list, QAbstractSlider::SliderToMinimum);
    const TFileRow* row = list.Row(first);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Downloading());
    EXPECT_EQ(row->LinkLabel()->text(), "取消");
    EXPECT_EQ(row->PercentLabel()->text(), "50.00%") << "the progress that came meanwhile";
    EXPECT_EQ(row->ProgressBar()->value(), 500);
    // Guards against download state ending up on the wrong row when widgets are made again.
    EXPECT_EQ(list.Row(first + 1)->LinkLabel()->text(), "下载") << "the next row is idle";
}

TEST(FileRows, TabWalksEveryRowAndANewMessageLeavesTheFocusWhereItIs)
{
    QWidget window;
    window.resize(300, 300);
    auto* before = new QPushButton(QStringLiteral("before"), &window);
    before->setGeometry(0, 0, 300, 20);
    auto* list = new TFileRowList(&window);
    list->setGeometry(0, 20, 300, 280);
    window.show();
    window.activateWindow();
    const int first = list->AddReceivedRows(Files(200, kDay), false);
    QApplication::processEvents();
    const int reach = ReachOf(*list, TFileRow::kPersonHeight);
    list->Row(first)->LinkLabel()->setFocus();
    for (int i = 1; i < 150; ++i) {
        // Each key goes to the widget that has the focus now, so the walk continues where the last
        // Tab ended. The next row must have its widget by then, or the focus would leave the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const TFileRow* row = list->Row(first + i);
        ASSERT_NE(row, nullptr) << i;
        ASSERT_EQ(QApplication::focusWidget(), row->LinkLabel()) << "Tab reaches row " << i;
    }
    EXPECT_LE(WidgetsMade(*list), reach);
    const QRect shown(list->Row(first + 149)->mapTo(list->viewport(), QPoint(0, 0)), list->Row(first + 149)->size());
    EXPECT_TRUE(list->viewport()->rect().contains(shown)) << "the focused row is scrolled into view";

    // A new message's rows go in above: the focused row keeps its widget and the focus.
    const QPointer<TFileRow> focused = list->Row(first + 149);
    list->AddReceivedRows(Files(3, kDay + 1, QStringLiteral("new")), false);
    QApplication::processEvents();
    ASSERT_FALSE(focused.isNull());
    EXPECT_EQ(QApplication::focusWidget(), focused->LinkLabel());
    // The three new rows go above, so row 149 becomes row 152. It moves to its new slot while its
    // id stays the same, as the click below shows.
    EXPECT_EQ(focused->y(), 152 * (TFileRow::kPersonHeight + 1));
    QList<int> clicked;
    QObject::connect(list, &TFileRowList::LinkClicked, [&](int rowId) { clicked << rowId; });
    QTest::keyClick(focused->LinkLabel(), Qt::Key_Space);
    EXPECT_EQ(clicked, QList<int>{first + 149}) << "the key opens the focused row's file";
}

TEST(FileRows, OnlyTheLastRowGoingNarrowsTheColumn)
{
    TFileRowList list;
    QList<int> widths;
    // Collects each width the list asks for. An empty list after a removal means that the column
    // was left as it was.
    list.SetColumnWidthCallback([&](int w) { widths << w; });
    const int a = list.AddReceivedRow(File("a.doc", 1), false);
    const int up = list.AddUploadRow(QStringLiteral("u.bin"), 2);
    list.RemoveFileRow(a);
    EXPECT_TRUE(widths.isEmpty()) << "another row is still there";
    EXPECT_EQ(list.Entry(a), nullptr);
    EXPECT_EQ(list.Row(a), nullptr);
    list.RemoveFileRow(12345);
    EXPECT_TRUE(widths.isEmpty()) << "an unknown id does nothing";
    list.RemoveFileRow(up);
    // The last row's removal asks for the narrow width once. The list is empty afterwards, so a
    // second removal must not be taken for another last row.
    EXPECT_EQ(widths, QList<int>{8});
    EXPECT_EQ(list.Count(), 0);
    list.RemoveFileRow(up);
    EXPECT_EQ(widths, QList<int>{8}) << "removing twice narrows once";
}

TEST(FileRows, RowRemovedByItsOwnLinkClickGoesSafely)
{
    TFileRowList list;
    list.resize(300, 200);
    list.show();
    const int id = list.AddReceivedRow(File("a.doc", 1), false);
    QList<int> clicked;
    // The row is removed while its own link is still handling the mouse release. Destroying it at
    // once would return into a dead widget, so the list has to put the deletion off.
    QObject::connect(&list, &TFileRowList::LinkClicked, [&](int rowId) {
        clicked << rowId;
        list.RemoveFileRow(rowId);
    });
    QPointer<TFileRow> row = list.Row(id);
    QApplication::processEvents();
    QTest::mouseClick(row->LinkLabel(), Qt::LeftButton);
    EXPECT_EQ(clicked, QList<int>{id});
    // Deferred deletions are not carried out by ordinary event processing outside an event loop,
    // so they are asked for by type.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row.isNull());
}

TEST(FileRows, ReceivedRowShowsTimeSizeAndSenderWhereTheKindPutsThem)
{
    // Built from local time and shown in local time, so the expected text holds in any time zone.
    const std::int64_t t = QDateTime(QDate(2026, 3, 9), QTime(7, 5, 4)).toMSecsSinceEpoch();
    // The unit changes at 1000 but the division is by 1024: 999 stays in bytes, 1000 / 1024 gives
    // 0.98KB, and 1024000 is 1000 KB, which moves on to 0.98MB. A group row is 20 higher, and its
    // time and size stand 20 lower.
    const struct {
        bool group;
        std::int64_t size;
        int height;
        int line;
        const char* sizeText;
    } cases[] = {{false, 999, 60, 32, "999B"}, {true, 1000, 80, 52, "0.98KB"}, {false, 1024000, 60, 32, "0.98MB"}};
    for (const auto& c : cases) {
        TFileRowList list;
        TFileRow* row = list.Row(list.AddReceivedRow(File("f.pdf", t, c.size, "张三"), c.group));
        ASSERT_NE(row, nullptr);
        auto* time = row->findChild<QLabel*>("TimeLabel");
        auto* size = row->findChild<QLabel*>("SizeLabel");
        auto* sender = row->findChild<QLabel*>("SenderLabel");
        EXPECT_EQ(row->height(), c.height) << c.sizeText;
        EXPECT_EQ(time->text(), "2026-03-09 07:05:04");
        EXPECT_EQ(time->pos(), QPoint(5, c.line));
        EXPECT_EQ(size->text(), c.sizeText);
        EXPECT_EQ(size->pos(), QPoint(150, c.line));
        ASSERT_EQ(sender != nullptr, c.group);
        if (sender) {
            EXPECT_EQ(sender->text(), "来自： 张三");
        }
        EXPECT_EQ(row->LinkLabel()->text(), "下载");
        // The list is never shown, so isVisible() would be false for every child. isHidden() tells
        // whether the widget itself was hidden.
        EXPECT_TRUE(row->ProgressBar()->isHidden());
        EXPECT_TRUE(row->PercentLabel()->isHidden());
    }
}

TEST(FileRows, DownloadStateAndProgress)
{
    TFileRowList list;
    const int id = list.AddReceivedRow(File("f.pdf", 1), false);
    TFileRow* row = list.Row(id);
    auto* time = row->findChild<QLabel*>("TimeLabel");
    list.SetDownloading(id, true);
    EXPECT_TRUE(list.Entry(id)->downloading);
    EXPECT_EQ(row->LinkLabel()->text(), "取消");
    EXPECT_TRUE(time->isHidden()) << "the bar takes the time's line";
    EXPECT_FALSE(row->ProgressBar()->isHidden());
    EXPECT_EQ(row->PercentLabel()->text(), "0.00%");
    row->SetProgress(512, 1024);
    EXPECT_EQ(row->PercentLabel()->text(), "50.00%");
    // With a total of 0 there is nothing to divide by, and the row shows 0% instead.
    row->SetProgress(3, 0);
    EXPECT_EQ(row->PercentLabel()->text(), "0.00%") << "no total yet";
    row->SetProgress(1024, 1024);
    EXPECT_EQ(row->ProgressBar()->value(), row->ProgressBar()->maximum());
    list.SetDownloading(id, false);
    EXPECT_EQ(row->LinkLabel()->text(), "下载");
    EXPECT_TRUE(row->ProgressBar()->isHidden());
    EXPECT_FALSE(time->isHidden());

    const int upId = list.AddUploadRow(QStringLiteral("u.bin"), 2);
    TFileRow* up = list.Row(upId);
    EXPECT_EQ(up->File().resid, QString()) << "an upload row carries no attachment";
    // The row looks busy just like a download, with its bar and cancel link, but the entry's flag
    // stays false, so code that reads the flag does not take an upload for a download.
    list.SetDownloading(upId, true);
    EXPECT_FALSE(list.Entry(upId)->downloading) << "an upload is no download";
    EXPECT_EQ(up->LinkLabel()->text(), "取消");
    EXPECT_FALSE(up->ProgressBar()->isHidden());
    EXPECT_EQ(up->PercentLabel()->text(), "0.00%");
}

TEST(FileRows, QueuedJobsAddRowsOnTheMainThreadLater)
{
    auto* list = new TFileRowList;
    // Widgets may be touched only on the main thread, so a job from the worker has to be handed
    // over as a posted event. Kinds 4 and -1, kNothing and an empty file list must add no row.
    std::thread worker([list] {
        TMsgBoxThread::Queue(TMsgBoxThread::kPersonFileRow, {File("p.doc", 1), File("p2.doc", 1)}, list);
        TMsgBoxThread::Queue(TMsgBoxThread::kGroupFileRow, {File("g.doc", 2, 10, "李四")}, list);
        TMsgBoxThread::Queue(TMsgBoxThread::kNothing, {File("n.doc", 3)}, list);
        TMsgBoxThread::Queue(4, {File("photo", 4)}, list);
        TMsgBoxThread::Queue(-1, {File("x", 5)}, list);
        TMsgBoxThread::Queue(TMsgBoxThread::kPersonFileRow, {}, list);
    });
    // After the join every job has been queued, so the count of 0 shows that none of them ran on
    // the worker.
    worker.join();
    EXPECT_EQ(list->Count(), 0) << "nothing before the main thread serves its events";
    QApplication::sendPostedEvents();
    EXPECT_EQ(Names(*list), (QStringList{"g.doc", "p.doc", "p2.doc"})) << "one message's files in their order";
    EXPECT_EQ(list->EntryAt(0).kind, TFileRow::Kind::GroupFile);
    EXPECT_EQ(list->EntryAt(1).kind, TFileRow::Kind::PersonFile);

    // The list is on the heap so that it can be destroyed while a job for it is still waiting. The
    // job must notice that and leave the pointer alone.
    TMsgBoxThread::Queue(TMsgBoxThread::kPersonFileRow, {File("late.doc", 9)}, list);
    delete list;
    QApplication::sendPostedEvents();  // the box went before its row: nothing happens
}

TEST(FileRows, ALongNameIsCutInItsMiddleToWhatTheRowShows)
{
    const QString pdi(QChar(0x2069));
    const struct {
        const char* what;
        QString name;
        QString end;
    } cases[] = {
        {"Chinese", QString(300, u'名') + QStringLiteral(".desktop"), QStringLiteral(".desktop")},
        {"spaced words", QStringLiteral("quarterly sales report ").repeated(20) + QStringLiteral("final.docx"),
         QStringLiteral("final.docx")},
        {"one long word", QString(400, u'w') + QStringLiteral(".pdf"), QStringLiteral("w.pdf")},
        {"a megabyte", QString(1'000'000, u'x') + QStringLiteral(".zip"), QStringLiteral("x.zip")},
    };
    for (const auto& c : cases) {
        // A row can stand on its own without a list, which is enough to see how its label cuts the
        // name.
        TFileRow row(1, TFileRow::Kind::PersonFile, File(c.name, kDay));
        const QLabel* label = row.NameLabel();
        const QString shown = label->text();
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << c.what << ": the cut name fits";
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << c.what;
        // The closing isolate mark must survive the cut and come last; without it the name's
        // direction would run on into the text after it.
        EXPECT_TRUE(shown.endsWith(c.end + pdi)) << c.what << ": the extension stays in sight";
        // Position 0 holds the opening isolate mark, so the name begins at 1.
        EXPECT_EQ(shown.at(1), c.name.at(0)) << c.what << ": the name's start stays in sight";
        // Measured as one line, the cut name still has to fill three quarters of the label's
        // width. A cut down to a few letters would pass the checks above but fail here.
        EXPECT_GE(label->fontMetrics().horizontalAdvance(shown), label->width() * 3 / 4)
            << c.what << ": the cut takes no more than it must";
    }
}

class FileRowsLook : public ::testing::TestWithParam<const char*> {};

TEST_P(FileRowsLook, RowsFitTheColumnInEveryLanguage)
{
    testsupport::LanguageScope language(GetParam());
    TFileRowList list;
    list.resize(300, 260);
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    // The upload is the newest, this file a second older and the group's picture two seconds
    // older, so the picture is the last entry and the one set to downloading below.
    list.AddReceivedRow(File(QStringLiteral("季度报告 2026 第一季度 销售与市场 汇总 最终版本 (修订稿) 已审核.docx"),
                             now - 1000, 1536000),
                        false);
    list.AddReceivedRow(File(QStringLiteral("photo.png"), now - 2000, 999, QStringLiteral("王小明")), true);
    const int up = list.AddUploadRow(QStringLiteral("upload.zip"), now);
    list.ProgressSink(up)(1, 3);
    list.SetDownloading(list.EntryAt(list.Count() - 1).rowId, true);
    QApplication::sendPostedEvents();
    const QImage shot = testsupport::Screenshot(list, QStringLiteral("filerows_%1").arg(GetParam()));
    ASSERT_EQ(list.MadeRows().size(), 3);
    EXPECT_EQ(list.Row(up)->PercentLabel()->text(), "33.33%");
    for (TFileRow* row : list.MadeRows()) {
        TLinkLabel* link = row->LinkLabel();
        EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance(link->text())) << link->text().toStdString();
        EXPECT_LE(row->minimumWidth(), 300) << "the row fits the open column";
        for (QLabel* label : row->findChildren<QLabel*>()) {
            // The name may be cut and wrapped, so it has its own check after this loop. Hidden
            // labels take no room on the row.
            if (label->isHidden() || label == row->NameLabel())
                continue;
            EXPECT_LE(label->geometry().right(), row->width()) << label->text().toStdString();
            // A label narrower than its text would clip it, which is most likely in the language
            // with the longest words.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
        }
        QLabel* name = row->NameLabel();
        EXPECT_LE(name->heightForWidth(name->width()), name->height()) << "the name fits two lines";
    }
    // The names are blue, on the rows' background.
    const QRect nameArea(list.MadeRows()[0]->NameLabel()->geometry());
    // Letters cover little of their area, so a share of one percent close to blue is enough to
    // show the colour.
    EXPECT_GT(testsupport::ColourShare(shot, nameArea, QColor(0, 0, 255), 40), 0.01);
}

// Each language runs as a test of its own, so a failure names the language in which the row does
// not fit.
INSTANTIATE_TEST_SUITE_P(Chat, FileRowsLook, ::testing::Values("zh_CN", "zh_TW", "en"),
                         [](const auto& info) { return testsupport::CaseName(info.param); });

}  // namespace
