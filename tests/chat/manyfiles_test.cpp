// A message with thousands of files, pushed to a person or a group box, and stored in the
// conversation that opens first: the file column makes only the rows in view, keeps them in
// their order, and each row offers its own file to the mouse and the keys. The time it takes is
// measured in bench/chatbox.
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "chat/filerows/filerowlist.h"
#include "core/store/localdb.h"
#include "core/text/restext.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"
#include "tests/common/drainqueue.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr int kFiles = 10'000;

QString FileName(int i)
{
    return QStringLiteral("第%1号报表.xls").arg(i);
}

QList<tagChatAttachment> OfferedFiles()
{
    QList<tagChatAttachment> files;
    files.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        tagChatAttachment a;
        a.filename = FileName(i);
        a.resid = QStringLiteral("r%1").arg(i);
        a.size = 2048;
        files.append(a);
    }
    return files;
}

int RowWidgets(const TChatBox& box)
{
    return int(box.FileRows()->findChildren<TFileRow*>().size());
}

// A screenful of the shortest rows and a page either side, a row spare at each end, and the
// row that holds the focus.
int Reach(const TChatBox& box)
{
    return 3 * (box.FileRows()->viewport()->height() / (TFileRow::kPersonHeight + 1) + 2) + 1;
}

TFileRow* RowAt(const TChatBox& box, int index)
{
    return box.FileRows()->Row(box.FileRows()->EntryAt(index).rowId);
}

QStringList ListedFiles(const TChatBox& box)
{
    QStringList names;
    for (int i = 0; i < box.FileRows()->Count(); ++i)
        names.append(box.FileRows()->EntryAt(i).file->filename);
    return names;
}

class ManyFiles : public chatboxtest::ChatBoxStore {
protected:
    // The proposed name of the last save question.
    QString SaveOffered() const
    {
        return !asked_->asked.empty() && asked_->asked.back().kind == QStringLiteral("save") ? asked_->asked.back().text
                                                                                             : QString();
    }
};

TEST_F(ManyFiles, APushedMessageMakesOnlyTheRowsInViewAndEachRowOffersItsFile)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<TChatBox>(std::int64_t noon)> show;
    } cases[] = {
        {"person",
         [](std::int64_t noon) {
             auto box = std::make_unique<TfmMsgBox>();
             box->resize(760, 560);
             box->show();
             auto m = chatboxtest::Msg("c1", 1, noon);
             m.attachfiles = OfferedFiles();
             m.attachcount = kFiles;
             box->ShowMessages({m});
             return std::unique_ptr<TChatBox>(std::move(box));
         }},
        {"group",
         [](std::int64_t noon) {
             auto box = std::make_unique<TfmMsgGroupBox>();
             box->resize(760, 560);
             box->show();
             auto m = chatboxtest::GroupMsg("c1", 1, noon);
             m.attachfiles = OfferedFiles();
             m.attachcount = kFiles;
             box->ShowMessages({m});
             return std::unique_ptr<TChatBox>(std::move(box));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TChatBox> box = c.show(Noon());
        QApplication::processEvents();
        ASSERT_EQ(box->FileRows()->Count(), kFiles);
        EXPECT_EQ(box->FileColumnWidth(), TChatBox::kOpenFileColumnWidth);
        EXPECT_LE(RowWidgets(*box), Reach(*box)) << "rows are made for the view, not for the message";
        ASSERT_NE(RowAt(*box, 0), nullptr);
        EXPECT_EQ(RowAt(*box, 0)->File().filename, FileName(0)) << "the message's files in their order";

        // The mouse: the column scrolled to its end, a click on the last row's link.
        box->FileRows()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        EXPECT_LE(RowWidgets(*box), Reach(*box));
        TFileRow* last = RowAt(*box, kFiles - 1);
        ASSERT_NE(last, nullptr) << "the last row is made as it comes into view";
        asked_->fileAnswers.push_back(QString());
        QTest::mouseClick(last->LinkLabel(), Qt::LeftButton);
        EXPECT_EQ(SaveOffered(), FileName(kFiles - 1));

        // The keys: back from the last row to the one before it, and Space on its link.
        last->LinkLabel()->setFocus();
        QTest::keyClick(last->LinkLabel(), Qt::Key_Backtab, Qt::ShiftModifier);
        TFileRow* before = RowAt(*box, kFiles - 2);
        ASSERT_NE(before, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), before->LinkLabel());
        asked_->fileAnswers.push_back(QString());
        QTest::keyClick(before->LinkLabel(), Qt::Key_Space);
        EXPECT_EQ(SaveOffered(), FileName(kFiles - 2));
    }
}

TEST_F(ManyFiles, TheHistoryListsAMessagesFirstFilesAndCountsTheRest)
{
    const QString received = LoadResText(551).section(QStringLiteral("%s"), 0, 0);
    const QString sent = LoadResText(552).section(QStringLiteral("%s"), 0, 0);
    const struct {
        const char* what;
        int files;
        int chatObj;
        QString countLine;
        int rows;
    } cases[] = {
        {"received, as many as are listed", int(TChatBox::kMostFileLines), 1, QString(), int(TChatBox::kMostFileLines)},
        {"received, one more", int(TChatBox::kMostFileLines) + 1, 1,
         LoadResText(5220).replace(QStringLiteral("%d"), QStringLiteral("1")), int(TChatBox::kMostFileLines) + 1},
        {"received, ten thousand", kFiles, 1,
         LoadResText(5220).replace(QStringLiteral("%d"), QString::number(kFiles - TChatBox::kMostFileLines)), kFiles},
        {"sent, ten thousand", kFiles, 0,
         LoadResText(5221).replace(QStringLiteral("%d"), QString::number(kFiles - TChatBox::kMostFileLines)), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = chatboxtest::Msg("c1", 1, Noon(), c.chatObj);
        m.attachfiles = OfferedFiles().mid(0, c.files);
        m.attachcount = c.files;
        TfmMsgBox box;
        box.LoadConversation({m}, QStringLiteral("张三"), QStringLiteral("p1"));
        QApplication::processEvents();
        const QStringList lines = chatboxtest::Lines(box.HistoryView());
        const QString offer = c.chatObj != 0 ? received : sent;
        EXPECT_EQ(lines.filter(offer).size(), TChatBox::kMostFileLines) << "a line for each of the first files";
        EXPECT_TRUE(lines.filter(offer).constLast().contains(FileName(int(TChatBox::kMostFileLines) - 1)));
        EXPECT_LE(lines.size(), TChatBox::kMostFileLines + 6);
        if (c.countLine.isEmpty())
            EXPECT_TRUE(lines.filter(LoadResText(5220).section(QStringLiteral("%d"), 1)).isEmpty()) << "no count";
        else
            EXPECT_TRUE(lines.contains(c.countLine)) << lines.join(u'|').right(300).toStdString();
        EXPECT_EQ(box.FileRows()->Count(), c.rows) << "every received file is offered in the file column";
    }
}

// More messages with files than the history writes at once: it writes the newest and the older
// ones as the reader scrolls up to them, but the file column lists the files of every message at
// once, each once.
TEST_F(ManyFiles, ABatchOfMessagesWithFilesListsEveryFileBeforeTheHistoryHasWrittenThemAll)
{
    constexpr int kMessages = 45;
    constexpr int kEach = 2;
    const auto name = [](int sn, int i) { return QStringLiteral("m%1 %2").arg(sn).arg(FileName(i)); };
    const auto fill = [&](auto& m, int sn) {
        for (int i = 0; i < kEach; ++i) {
            tagChatAttachment a;
            a.filename = name(sn, i);
            a.resid = QStringLiteral("m%1-r%2").arg(sn).arg(i);
            m.attachfiles.append(a);
        }
        m.attachcount = kEach;
    };
    const auto at = [&](int sn) { return Noon() - (kMessages - sn) * 60'000LL; };
    const struct {
        const char* what;
        std::function<std::unique_ptr<TChatBox>()> show;
    } cases[] = {
        {"person",
         [&] {
             auto box = std::make_unique<TfmMsgBox>();
             box->resize(760, 560);
             box->show();
             QList<tagEnumChatParam> batch;
             for (int sn = 1; sn <= kMessages; ++sn) {
                 batch.prepend(chatboxtest::Msg(QStringLiteral("m%1").arg(sn), sn, at(sn)));
                 fill(batch.first(), sn);
             }
             box->ShowMessages(batch);
             return std::unique_ptr<TChatBox>(std::move(box));
         }},
        {"group",
         [&] {
             auto box = std::make_unique<TfmMsgGroupBox>();
             box->resize(760, 560);
             box->show();
             QList<tagEnumGroupChatParam> batch;
             for (int sn = 1; sn <= kMessages; ++sn) {
                 batch.prepend(chatboxtest::GroupMsg(QStringLiteral("m%1").arg(sn), sn, at(sn)));
                 fill(batch.first(), sn);
             }
             box->ShowMessages(batch);
             return std::unique_ptr<TChatBox>(std::move(box));
         }},
    };
    QStringList newestFirst;
    QStringList texts;
    for (int sn = kMessages; sn >= 1; --sn)
        for (int i = 0; i < kEach; ++i)
            newestFirst.append(name(sn, i));
    for (int sn = 1; sn <= kMessages; ++sn)
        texts.append(QStringLiteral("text of m%1").arg(sn));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TChatBox> box = c.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->FileRows()->Count() >= kMessages * kEach; }, 5000))
            << box->FileRows()->Count() << " rows";
        EXPECT_TRUE(box->WritingRowsAbove()) << "the history holds its newest rows only";
        EXPECT_LT(chatboxtest::Lines(box->HistoryView()).filter(QStringLiteral("text of m")).size(), kMessages);
        EXPECT_EQ(ListedFiles(*box), newestFirst) << "every file of every message, newest message first";

        ASSERT_TRUE(chatboxtest::ReadToTheTop(*box));
        EXPECT_EQ(chatboxtest::Lines(box->HistoryView()).filter(QStringLiteral("text of m")), texts)
            << "each message once, oldest first";
        ASSERT_TRUE(testsupport::DrainQueued());
        EXPECT_EQ(ListedFiles(*box), newestFirst) << "rows written later offer no file again";
    }
}

class ManyFilesLook : public ManyFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(ManyFilesLook, TheCountLineAndTheFileColumnShowInEveryLanguage)
{
    testsupport::LanguageScope language(GetParam());
    auto m = chatboxtest::Msg("c1", 1, Noon());
    m.attachfiles = OfferedFiles().mid(0, 50);
    m.attachcount = 50;
    TfmMsgBox box;
    box.resize(760, 560);
    box.LoadConversation({m}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.show();
    QApplication::processEvents();
    const QImage shot = testsupport::Screenshot(box, QStringLiteral("manyfiles_%1").arg(GetParam()));
    const QString count = LoadResText(5220).replace(QStringLiteral("%d"), QStringLiteral("30"));
    EXPECT_EQ(chatboxtest::Lines(box.HistoryView()).filter(count).size(), 1);
    EXPECT_EQ(box.HistoryView()->verticalScrollBar()->value(), box.HistoryView()->verticalScrollBar()->maximum())
        << "the count line, the newest, is in view";
    const TFileRow* first = RowAt(box, 0);
    ASSERT_NE(first, nullptr);
    const QRect name(first->NameLabel()->mapTo(&box, QPoint(0, 0)), first->NameLabel()->size());
    EXPECT_GT(testsupport::ColourShare(shot, name, QColor(0, 0, 255), 40), 0.01) << "the first row's name shows";
}

INSTANTIATE_TEST_SUITE_P(Chat, ManyFilesLook, ::testing::Values("zh_CN", "zh_TW", "en"),
                         [](const auto& info) { return testsupport::CaseName(info.param); });

class ManyFilesStored : public conversationtest::ConversationStore {};

TEST_F(ManyFilesStored, TheConversationOpenedFirstMakesOnlyTheRowsInView)
{
    const std::int64_t eleven = QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0)).toMSecsSinceEpoch();
    tagEnumChatPersonParam item;
    item.senduserid = QStringLiteral("p1");
    item.senderid = QStringLiteral("card-p1");
    item.name = QStringLiteral("张三");
    item.lastchat = QStringLiteral("text of m1");
    item.lasttime = eleven;
    ASSERT_EQ(DbMsgListSave(item, 1), 1);
    auto m = chatboxtest::Msg("m1", 1, eleven);
    m.attachfiles = OfferedFiles();
    m.attachcount = kFiles;
    ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), m, 1), 1);

    Frame();
    ASSERT_EQ(SelectedPeer(), QStringLiteral("p1")) << "the newest conversation opens";
    const auto* box = qobject_cast<const TChatBox*>(RowOf(QStringLiteral("p1")).box.data());
    ASSERT_NE(box, nullptr);
    // The files the history does not list come from the store a slice per turn.
    while (box->FeedingFileRows())
        QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(box->FileRows()->Count(), kFiles);
    EXPECT_LE(RowWidgets(*box), Reach(*box));
    EXPECT_EQ(box->FileRows()->EntryAt(0).file->filename, FileName(0)) << "in the order the store gives them";
}

// Counts the rows the store hands out of its attachment table while it lives.
class AttachRowsRead {
public:
    AttachRowsRead() { sqlite3_trace_v2(LocalDb().Handle(), SQLITE_TRACE_ROW, &Count, this); }
    ~AttachRowsRead() { sqlite3_trace_v2(LocalDb().Handle(), 0, nullptr, nullptr); }
    AttachRowsRead(const AttachRowsRead&) = delete;
    AttachRowsRead& operator=(const AttachRowsRead&) = delete;
    int Rows() const { return rows_; }

private:
    static int Count(unsigned, void* self, void* statement, void*)
    {
        if (std::strstr(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)), "from tbmsgattach"))
            ++static_cast<AttachRowsRead*>(self)->rows_;
        return 0;
    }
    std::atomic<int> rows_{0};
};

TEST_F(ManyFilesStored, OpeningMessagesOfThousandsOfFilesReadsWhatTheHistoryListsAndOffersEveryFile)
{
    constexpr int kMessages = 4;
    constexpr int kEach = 2'500;
    const std::int64_t eleven = QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0)).toMSecsSinceEpoch();
    tagEnumChatPersonParam item;
    item.senduserid = QStringLiteral("p1");
    item.senderid = QStringLiteral("card-p1");
    item.name = QStringLiteral("张三");
    item.lastchat = QStringLiteral("text of m%1").arg(kMessages);
    item.lasttime = eleven + kMessages;
    ASSERT_EQ(DbMsgListSave(item, 1), 1);
    // Each message's files in the store's order: by name, as bytes.
    std::vector<QStringList> byName(kMessages + 1);
    for (int sn = 1; sn <= kMessages; ++sn) {
        auto m = chatboxtest::Msg(QStringLiteral("m%1").arg(sn), sn, eleven + sn);
        for (int i = 0; i < kEach; ++i) {
            tagChatAttachment a;
            a.filename = QStringLiteral("m%1 %2").arg(sn).arg(FileName(i));
            a.resid = QStringLiteral("m%1-r%2").arg(sn).arg(i);
            m.attachfiles.append(a);
            byName[size_t(sn)].append(a.filename);
        }
        std::sort(byName[size_t(sn)].begin(), byName[size_t(sn)].end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        m.attachcount = kEach;
        ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), m, 1), 1);
    }

    const TChatBox* box = nullptr;
    {
        const AttachRowsRead read;
        Frame();
        ASSERT_EQ(SelectedPeer(), QStringLiteral("p1"));
        box = qobject_cast<const TChatBox*>(RowOf(QStringLiteral("p1")).box.data());
        ASSERT_NE(box, nullptr);
        EXPECT_LE(read.Rows(), kMessages * TChatBox::kMostFileLines) << "opening reads the files the history lists";
    }
    // The history writes its newest messages first, the others as the reader comes to them.
    ASSERT_TRUE(chatboxtest::ReadToTheTop(*box));
    const QStringList lines = chatboxtest::Lines(box->HistoryView());
    const QString countLine =
        LoadResText(5220).replace(QStringLiteral("%d"), QString::number(kEach - TChatBox::kMostFileLines));
    EXPECT_EQ(lines.count(countLine), kMessages) << "each message counts the files it does not list";
    EXPECT_EQ(lines.filter(byName[1].at(TChatBox::kMostFileLines - 1)).size(), 1) << "its first files by name";

    // The rest come in slices, every file of every message once, newest message first.
    while (box->FeedingFileRows())
        QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(box->FileRows()->Count(), kMessages * kEach);
    for (int sn = kMessages; sn >= 1; --sn) {
        QStringList shown;
        for (int i = 0; i < kEach; ++i)
            shown.append(box->FileRows()->EntryAt((kMessages - sn) * kEach + i).file->filename);
        EXPECT_EQ(shown, byName[size_t(sn)]) << "m" << sn;
    }

    // The last file can be downloaded.
    box->FileRows()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    TFileRow* last = RowAt(*box, kMessages * kEach - 1);
    ASSERT_NE(last, nullptr);
    asked_->fileAnswers.push_back(QString());
    QTest::mouseClick(last->LinkLabel(), Qt::LeftButton);
    EXPECT_EQ(asked_->asked.back().text, byName[1].constLast());
}

}  // namespace
