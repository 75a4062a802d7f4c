/*
 * Sends the main window the messages other parts of the program send it, and checks the area it
 * shows, the calls the recording areas log and the rows left in the store. Posted messages take
 * effect once the event queue is drained, while sent ones are checked straight after the call.
 * Areas have frames only when a test provides them, so several tests first run without any and
 * then with all eight. The system message tests add a real database in a temporary home, and the
 * last test drops files on the window.
 */
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/store/systemmsgstore.h"
#include "core/winmsg/winmsgids.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/windowids.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "tests/shell/mainwindowfakes.h"
#include "tests/shell/shelltestutil.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {

using namespace winmsg::mainwnd;

class MainWindowMessageTest : public AreaFixture {};

TEST_F(MainWindowMessageTest, TheWindowIsKnownByItsId)
{
    {
        // The inner scope destroys the window, so the check after it sees the id given back.
        TfrmMainWindow w;
        EXPECT_EQ(MainWindowId(), w.Id());
    }
    EXPECT_EQ(MainWindowId(), 0u);
}

TEST_F(MainWindowMessageTest, TheCompanyTabShowsWhileTheUserHasCompanies)
{
    TfrmMainWindow w;
    w.show();
    auto* strip = w.findChild<QFrame*>("TabStrip");
    // The label is found by name, and its parent is the tab whose visibility and place count.
    QWidget* company = w.findChild<QLabel*>("CompanyTabLabel")->parentWidget();
    // Four tabs of 82 pixels make 328; with the company tab there are five, which make 410.
    EXPECT_EQ(strip->width(), 328);
    EXPECT_FALSE(company->isVisible());

    // The number of companies is the last argument. The message is queued, so nothing has changed
    // until the events are drained.
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_COMPANYCOUNT, 0, 2));
    DrainEvents();
    EXPECT_EQ(strip->width(), 410);
    EXPECT_TRUE(company->isVisible());
    EXPECT_EQ(company->x(), 0) << "at the left end";

    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_COMPANYCOUNT, 0, 0));
    DrainEvents();
    EXPECT_EQ(strip->width(), 328);
    EXPECT_FALSE(company->isVisible());
    EXPECT_EQ(w.findChild<QLabel*>("MessagesTabLabel")->parentWidget()->x(), 0);
}

TEST_F(MainWindowMessageTest, MakeCardAndMarketRequests)
{
    ProvideAll();
    TfrmMainWindow w;
    // Sent, not posted: the area can be checked at once, without draining events.
    EXPECT_TRUE(SendWinMessage(w.Id(), WM_MAIN_MAKECARD, 0));
    EXPECT_EQ(w.CurrentArea(), 0) << "wParam 0 asks nothing";
    EXPECT_TRUE(SendWinMessage(w.Id(), WM_MAIN_MAKECARD, 1));
    EXPECT_EQ(w.CurrentArea(), area::kMakeCard);

    EXPECT_TRUE(SendWinMessage(w.Id(), WM_MAIN_OPENMARKET, 0, 0, WinPayload::Of(QStringLiteral("C9"))));
    EXPECT_EQ(w.CurrentArea(), area::kMarket);
    EXPECT_EQ(CallsOf(8), QStringList({"8:ShowCardProducts(C9)"}));

    w.OpenCardFile(QStringLiteral("/home/u/名片 1.qoc"));
    EXPECT_EQ(w.CurrentArea(), area::kMakeCard);
    EXPECT_EQ(CallsOf(4), QStringList({"4:OpenCardFile(/home/u/名片 1.qoc)"}));
}

TEST_F(MainWindowMessageTest, AChatAskedForByMessageOpensInTheMessagesArea)
{
    ProvideAll();
    TfrmMainWindow w;
    // A message without a payload can be posted like any other, and the window has to cope with
    // finding no chat in it.
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_OPENCHAT, 0, 0));
    DrainEvents();
    EXPECT_EQ(w.CurrentArea(), 0) << "no chat, nothing to open";
    tagOneSendMsgParam chat;
    chat.peerId = QStringLiteral("p7");
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_OPENCHAT, 0, 0, WinPayload::Of(chat)));
    DrainEvents();
    EXPECT_EQ(w.CurrentArea(), area::kMessages);
    EXPECT_EQ(CallsOf(1), QStringList({"1:OpenChat(p7)"}));
}

TEST_F(MainWindowMessageTest, CardListsReachTheCardsAreaOrAreFreed)
{
    TfrmMainWindow w;
    // No cards frame: the lists go with their messages.
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_CARDSUPDATED, 0, 0, WinPayload::Of(ChangedCards(3))));
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_CARDSDELETED, 0, 1, WinPayload::Of(DeletedCards(2))));
    DrainEvents();
    EXPECT_EQ(log, QStringList());

    ProvideAll();
    // Makes the cards frame. The two lists posted before it existed are not replayed, so the log
    // compared below starts with the lists posted from here on.
    w.ShowArea(area::kCards, 0);
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_CARDSUPDATED, 0, 0, WinPayload::Of(ChangedCards(3))));
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_CARDSDELETED, 0, 1, WinPayload::Of(DeletedCards(2))));
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_CARDSDELETED, 0, 0, WinPayload::Of(DeletedCards(4))));
    DrainEvents();
    // The number in the message arrives as the second argument of RemoveCards: two cards with 1
    // give (2,1), four cards with 0 give (4,0).
    EXPECT_EQ(log, QStringList({"2:InsertCards(3)", "2:RemoveCards(2,1)", "2:RemoveCards(4,0)"}));
}

class SystemMessageTest : public AreaFixture {
protected:
    void SetUp() override
    {
        AreaFixture::SetUp();
        // The folder has to exist before the store opens its database in it.
        folder_ = home_.Path() + QStringLiteral("/data/");
        QDir().mkpath(folder_);
        store_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(store_->OpenLocalDb());
        tagLoginParam user;
        user.userid = QStringLiteral("u1");
        g_UserInfo.Set(user);
    }
    void TearDown() override
    {
        // The store goes first, while its folder in the temporary home still exists.
        store_.reset();
        g_UserInfo.Clear();
        AreaFixture::TearDown();
    }
    QString Rows() const
    {
        // Reads the database from outside the store, one "id/kind" line per row in sorted order,
        // so a row counts as deleted only when it has left the file.
        return testsupport::StoreShell(folder_ + QStringLiteral("tsvwinpc.db"),
                                       QStringLiteral("select fsUserid||'/'||fsType from tbsystemmsg order by 1;"));
    }

    testsupport::TempHome home_;
    QString folder_;
    std::unique_ptr<TdmOtherStore> store_;
};

TEST_F(SystemMessageTest, DeletingASystemMessageNeedsNoMessagesFrame)
{
    TESV_NEED_TOOL(QStringLiteral("sqlite3"));
    // The three rows share an id or a kind with each other. Deleting s1 of kind 2 must leave both
    // s1/3 and s2/2, which proves that id and kind are matched together.
    ASSERT_EQ(DbSystemMsgSave(2, QStringLiteral("s1"), 1, 1000, QString()), 1);
    ASSERT_EQ(DbSystemMsgSave(3, QStringLiteral("s1"), 1, 1000, QString()), 1);
    ASSERT_EQ(DbSystemMsgSave(2, QStringLiteral("s2"), 1, 1000, QString()), 1);
    ASSERT_EQ(Rows(), "s1/2\ns1/3\ns2/2");

    TfrmMainWindow w;
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_DELSYSMSG, 0, 0, WinPayload::Of(tagDeleteSystemMsg{"s1", 2})));
    DrainEvents();
    EXPECT_EQ(Rows(), "s1/3\ns2/2");

    ProvideAll();
    w.ShowArea(area::kMessages, 0);
    // With a frame present the row goes and the frame is told too. The log holds this one call, as
    // no frame existed at the first deletion.
    ASSERT_TRUE(PostWinMessage(w.Id(), WM_MAIN_DELSYSMSG, 0, 0, WinPayload::Of(tagDeleteSystemMsg{"s2", 2})));
    DrainEvents();
    EXPECT_EQ(Rows(), "s1/3");
    EXPECT_EQ(log, QStringList({"1:RemoveSystemMessage(s2,2)"}));
}

// Sends a drop of `paths` to the window, as the desktop would; true when it was taken.
bool Drop(TfrmMainWindow& w, const QStringList& paths)
{
    // The events only point to this data, so it has to live until both have been sent.
    QMimeData data;
    QList<QUrl> urls;
    // A text with "://" is taken as an address and anything else as a local path, so "/tmp/a
    // b.txt" becomes a proper file URL, blank included.
    for (const QString& p : paths)
        urls << (p.contains(QLatin1String("://")) ? QUrl(p) : QUrl::fromLocalFile(p));
    data.setUrls(urls);
    const QPointF at(400, 400);
    // The window gets the enter event before the drop, as in a real drag, and both must be
    // accepted for the drop to count.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

TEST_F(MainWindowMessageTest, OnlyTheMessagesAreaTakesDroppedFilesAndOnlyTheFirst)
{
    ProvideAll();
    TfrmMainWindow w;
    w.ShowArea(area::kMessages, 0);
    EXPECT_TRUE(Drop(w, {"/tmp/a b.txt", "/tmp/second.txt", "/tmp/third.txt"}));
    EXPECT_EQ(log, QStringList({"1:SendDroppedFile(/tmp/a b.txt)"}));

    log.clear();
    EXPECT_TRUE(Drop(w, {"https://example.com/x", "/tmp/local.txt"})) << "the first local file counts";
    EXPECT_EQ(log, QStringList({"1:SendDroppedFile(/tmp/local.txt)"}));

    log.clear();
    // Two refusals with different reasons: first no local file among the addresses, then a local
    // file while the cards area is shown. Neither may reach the log.
    EXPECT_FALSE(Drop(w, {"https://example.com/x"}));
    w.ShowArea(area::kCards, 0);
    EXPECT_FALSE(Drop(w, {"/tmp/a.txt"}));
    EXPECT_EQ(log, QStringList());
}

}  // namespace
