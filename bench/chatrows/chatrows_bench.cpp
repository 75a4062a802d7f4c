// The chat area's places that make rows from outside data, each fed 10, 1,000 and 10,000:
// the system and company message box's notices, a page of the history viewer, the list of
// groups send-to-many offers to tick, and the conversation list: read whole from the store as
// at login, and taking one new sender's conversation. Goals and figures as
// `bench/common/rowplaces.h` says.
#include "bench/common/benchmain.h"
#include "bench/common/rowplaces.h"
#include "bench/common/scrolltoend.h"
#include "bench/conversations/benchconversations.h"
#include "card/cardfonts.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/history/historypagewriter.h"
#include "chat/sendmany/fmsendmultmsg.h"
#include "chat/sysmsg/sysmsgitempanel.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/textslices.h"
#include "tests/common/fakehttptransport.h"
#include "work/workers/downloadpool.h"

#include <QStandardItemModel>
#include <QTextBlock>

#include <memory>

namespace {

void RegisterSystemNotices()
{
    benchrows::RegisterPlace("SystemNotices", [](int count) {
        auto box = std::make_shared<TfmSystemMsgBox>();
        box->SetNoticeClass(NoticeClass::Company);
        box->resize(700, 520);
        box->show();
        auto items = std::make_shared<QList<tagSystemMsgParam>>();
        items->reserve(count);
        for (int i = 0; i < count; ++i) {
            tagSystemMsgParam n;
            n.userid = QStringLiteral("DOC%1").arg(i);
            n.msgtype = 1001;
            n.time = 1700000000000 + i * 1000LL;
            n.content = QStringLiteral("第%1号报销单已提交审批").arg(i);
            items->append(n);
        }
        TfmSystemMsgBox* shown = box.get();
        return benchrows::Open{[shown, items] { shown->AddItems(*items); },
                               [shown, count] { return int(shown->Entries().size()) == count; }, box};
    });
}

void RegisterHistoryPage()
{
    benchrows::RegisterPlace("HistoryPage", [](int count) {
        auto view = std::make_shared<TRichEditURL>();
        view->setReadOnly(true);
        view->resize(560, 420);
        view->show();
        auto* writer = new THistoryPageWriter(view.get(), view.get());
        auto page = std::make_shared<tagHistoryQueryParam>();
        QList<tagEnumChatParam> rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i) {
            tagEnumChatParam r;
            r.id = i + 1;
            r.chatid = QStringLiteral("P1");
            r.chatobj = i % 2;
            // Numbers of one width: every count writes rows of the same length.
            r.remark = QStringLiteral("第%1条消息，明天上午十点在会议室见。").arg(i, 5, 10, QLatin1Char('0'));
            r.chatdate = 1700000000000 + i * 60000LL;
            rows.append(r);
        }
        page->personRows = std::move(rows);
        TRichEditURL* shown = view.get();
        return benchrows::Open{[writer, page] {
                                   writer->Show(*page, QStringLiteral("张三"), QDate(2026, 12, 18));
                                   // The page is written a slice per turn while its reader is near the end written:
                                   // the open lasts until the slices pause.
                                   while (writer->Slices()->Busy() && !writer->Slices()->Paused())
                                       QApplication::processEvents();
                               },
                               [shown, writer, count] {
                                   benchrows::ScrollToEnd(shown, *writer->Slices());
                                   return int(shown->toPlainText().count(QStringLiteral("条消息，"))) == count;
                               },
                               view};
    });
}

void RegisterSendManyGroups()
{
    benchrows::RegisterPlace("SendManyGroups", [](int count) {
        auto frame = std::make_shared<TfmSendMultMsg>();
        frame->resize(800, 560);
        frame->show();
        auto lines = std::make_shared<QStringList>();
        lines->reserve(count);
        for (int i = 0; i < count; ++i)
            lines->append(QStringLiteral("G%1=第%1个讨论群").arg(i));
        TfmSendMultMsg* shown = frame.get();
        return benchrows::Open{[shown, lines] { shown->SetGroupList(*lines); },
                               [shown, count] { return shown->ListModel()->rowCount() == count; }, frame};
    });
}

// The bench user's store holding `count` person conversations, the newest last, each named
// and with its last line, written in one commit; a service that refuses every call, so the
// logos the rows on screen ask for go nowhere. The frame is made by the open.
struct StoredConversations {
    explicit StoredConversations(int count)
        : store(QDateTime::currentMSecsSinceEpoch() - 86'400'000 - count * 1000LL, 1000)
    {
        http.SetHandler([](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-1})"};
        });
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction transaction(LocalDb());
        for (int i = 0; i < count; ++i) {
            tagEnumChatPersonParam row;
            row.senduserid = benchconversations::Peer(i);
            row.senderid = QStringLiteral("card-") + row.senduserid;
            row.name = QStringLiteral("第%1位联系人").arg(i);
            row.lastchat = QStringLiteral("第 %1 条消息 [微笑] 明天上午十点见").arg(i);
            row.lasttime = store.start + i * store.step;
            DbMsgListSave(row, 1);
        }
        transaction.Commit();
    }
    ~StoredConversations()
    {
        frame.reset();
        WaitForDownloads(std::chrono::seconds(60));
    }
    StoredConversations(const StoredConversations&) = delete;
    StoredConversations& operator=(const StoredConversations&) = delete;

    testsupport::FakeHttpTransport http;
    benchconversations::Store store;
    std::unique_ptr<TfmMessage> frame;
};

const QSize kMessagesArea(900, 640);

void RegisterConversationList()
{
    benchrows::RegisterPlace("ConversationList", [](int count) {
        auto shown = std::make_shared<StoredConversations>(count);
        StoredConversations* stored = shown.get();
        return benchrows::Open{[stored] { stored->frame = benchconversations::ShownFrame(kMessagesArea); },
                               [stored, count] {
                                   const TConversationModel& model = *stored->frame->Model();
                                   return model.Count() == stored->frame->PinnedRowCount() + count;
                               },
                               shown};
    });
    // A person push from a sender the list does not hold yet, stored as the push store stores
    // it before the open; the open is the main window's announcement of it.
    benchrows::RegisterPlace("NewConversation", [](int count) {
        auto shown = std::make_shared<StoredConversations>(count);
        shown->frame = benchconversations::ShownFrame(kMessagesArea);
        const QString sender = benchconversations::Peer(count);
        shown->store.sn = count;
        shown->store.Push(count, QStringLiteral("您好，我是新来的联系人"), 1, QStringLiteral("新联系人"));
        StoredConversations* stored = shown.get();
        return benchrows::Open{[stored, sender] { stored->frame->ReloadConversations(sender); },
                               [stored, sender, count] {
                                   const TfmMessage& frame = *stored->frame;
                                   return frame.Model()->Count() == frame.PinnedRowCount() + count + 1
                                       && frame.FindRow(sender) == frame.PinnedRowCount();
                               },
                               shown};
    });
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchconversations::LoadChatResources();
    RegisterSystemNotices();
    RegisterHistoryPage();
    RegisterSendManyGroups();
    RegisterConversationList();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
