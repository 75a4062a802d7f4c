// The client folders against the stand-in: walking the tree with the arrows and the path
// strip, folders of cards shown as card lists paged locally, and failed folder loads.
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/compubcard.h"
#include "company/clientpool/pubcard.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/tabs/pagebar.h"
#include "tests/company/companyfixture.h"

#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FolderBrowser : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        browser = std::make_unique<TfmPubcard>();
        browser->SetCompanyId("CO1");
        browser->SetDepartId("DP1");
        browser->resize(900, 600);
        browser->show();
    }
    void TearDown() override
    {
        // The browser goes first, so that it is gone before the base takes down what it was
        // working with.
        browser.reset();
        CompanyFixture::TearDown();
    }

    // Reads whichever list is on view. Folders give name and count, as in "杭州 2", and cards give
    // "card " and the name, so a comparison also shows whether the browser switched between the
    // two.
    QStringList Rows() const
    {
        QStringList out;
        if (browser->ShowsCards()) {
            const TClientNodeModel* m = browser->CardList()->Model();
            for (int r = 0; r < m->Count(); ++r)
                out << "card " + m->Node(r)->Name();
        } else {
            const TClientNodeModel* m = browser->Model();
            for (int r = 0; r < m->Count(); ++r)
                out << m->Node(r)->Name() + " " + QString::number(m->Node(r)->entry.linkcount);
        }
        return out;
    }
    // Searches the folder model only and gives the first match, or -1 when there is none.
    int RowOf(const QString& name) const
    {
        for (int r = 0; r < browser->Model()->Count(); ++r)
            if (browser->Model()->Node(r)->Name() == name)
                return r;
        return -1;
    }
    // A click on the name of the folder row `name`.
    void OpenByName(const QString& name)
    {
        // An item view lays out its rows lazily, so the layout is forced before a rectangle is
        // asked for; otherwise the click could land on an old or empty position.
        browser->FolderList()->doItemsLayout();
        const int row = RowOf(name);
        // A failed assertion here leaves only this helper; the calling test runs on, and its next
        // expectations report the folder that did not open.
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(browser->FolderList()->viewport(), Qt::LeftButton, {}, browser->NameRectOf(row).center());
    }
    // A click on the path strip's item that reads `caption`.
    void ClickPath(const QString& caption)
    {
        // Hidden links are passed over, as the strip may hold some with the same caption.
        // `isVisibleTo` asks about the strip alone, so it does not matter whether the window
        // around it is shown.
        for (TLinkLabel* link : browser->PathStrip()->findChildren<TLinkLabel*>())
            if (link->text() == caption && link->isVisibleTo(browser->PathStrip())) {
                QTest::mouseClick(link, Qt::LeftButton);
                // Leaves at once, because the click can change the strip whose links are being
                // walked.
                return;
            }
        ADD_FAILURE() << "no path item " << caption.toStdString();
    }
    // Gives the folder id of each request since the log was last cleared, or "top" for one without
    // an id, and then clears the log. Calling it is therefore also the way to discard earlier
    // requests.
    QStringList Asked()
    {
        QStringList out;
        for (const QJsonObject& b : Bodies("enumclientcard"))
            out << (b.contains("pclientid") ? b["pclientid"].toString() : "top");
        ClearRequests();
        return out;
    }

    std::unique_ptr<TfmPubcard> browser;
};

TEST_F(FolderBrowser, ArrowsAndPathWalkTheTreeAndKeptFoldersAskNothing)
{
    enum Act { kReset, kOpen, kBack, kForward, kPath };
    // The steps share one browser and each starts where the one before ended, so a step added or
    // moved changes those after it. An empty `asked` means the folder must come from what the
    // browser has kept. 未归类 occurs twice: the one inside 重点客户 is made locally and asks nothing,
    // the one at the top is asked by its id K0.
    const struct {
        const char* name;
        Act act;
        QString target;
        QStringList path;
        bool back;
        bool forward;
        QStringList rows;
        QStringList asked;
    } steps[] = {
        {"the top level", kReset, {}, {"客户名片池"}, false, false, {"重点客户 2", "未归类 2"}, {"top"}},
        {"the back arrow does nothing at the top",
         kBack,
         {},
         {"客户名片池"},
         false,
         false,
         {"重点客户 2", "未归类 2"},
         {}},
        {"a folder with sub-folders and cards",
         kOpen,
         "重点客户",
         {"客户名片池", "重点客户"},
         true,
         false,
         {"杭州 2", "批量客户 65", "未归类 2"},
         {"K1"}},
        {"second level",
         kOpen,
         "杭州",
         {"客户名片池", "重点客户", "杭州"},
         true,
         false,
         {"西湖区 1", "未归类 2"},
         {"K2"}},
        {"third level holds cards only",
         kOpen,
         "西湖区",
         {"客户名片池", "重点客户", "杭州", "西湖区"},
         true,
         false,
         {"card 王二"},
         {"K4"}},
        {"the root label goes back to the top",
         kPath,
         "客户名片池",
         {"客户名片池"},
         false,
         true,
         {"重点客户 2", "未归类 2"},
         {}},
        {"forward one",
         kForward,
         {},
         {"客户名片池", "重点客户"},
         true,
         true,
         {"杭州 2", "批量客户 65", "未归类 2"},
         {}},
        {"forward two", kForward, {}, {"客户名片池", "重点客户", "杭州"}, true, true, {"西湖区 1", "未归类 2"}, {}},
        {"forward three, the same cards",
         kForward,
         {},
         {"客户名片池", "重点客户", "杭州", "西湖区"},
         true,
         false,
         {"card 王二"},
         {}},
        {"forward at the end does nothing",
         kForward,
         {},
         {"客户名片池", "重点客户", "杭州", "西湖区"},
         true,
         false,
         {"card 王二"},
         {}},
        {"a path item goes back two",
         kPath,
         "重点客户",
         {"客户名片池", "重点客户"},
         true,
         true,
         {"杭州 2", "批量客户 65", "未归类 2"},
         {}},
        {"the current item does nothing",
         kPath,
         "重点客户",
         {"客户名片池", "重点客户"},
         true,
         true,
         {"杭州 2", "批量客户 65", "未归类 2"},
         {}},
        {"the made folder lists its cards without a request",
         kOpen,
         "未归类",
         {"客户名片池", "重点客户", "未归类"},
         true,
         false,
         {"card 孙八", "card 周九"},
         {}},
        {"back", kBack, {}, {"客户名片池", "重点客户"}, true, true, {"杭州 2", "批量客户 65", "未归类 2"}, {}},
        {"back to the top", kBack, {}, {"客户名片池"}, false, true, {"重点客户 2", "未归类 2"}, {}},
        {"the service's unclassified folder is asked by its id",
         kOpen,
         "未归类",
         {"客户名片池", "未归类"},
         true,
         false,
         {"card 拍照的名片", "card 拍照的名片"},
         {"K0"}},
        {"a refresh starts over", kReset, {}, {"客户名片池"}, false, false, {"重点客户 2", "未归类 2"}, {"top"}},
    };
    // Going back keeps the way forward: from 西湖区 the root label leaves three steps forward.
    // Opening a folder cuts it off: 未归类 opened from 重点客户 replaces 杭州 and 西湖区, so the forward arrow
    // goes off and, after one step back, leads to 未归类.
    for (const auto& s : steps) {
        switch (s.act) {
        case kReset: browser->Reset(); break;
        case kOpen: OpenByName(s.target); break;
        case kBack: QTest::mouseClick(browser->BackArrow(), Qt::LeftButton); break;
        // At the end of the trail the arrow is disabled, and a click on it must change neither
        // path nor rows and send nothing; the same goes for the back arrow at the top.
        case kForward: QTest::mouseClick(browser->ForwardArrow(), Qt::LeftButton); break;
        case kPath: ClickPath(s.target); break;
        }
        EXPECT_EQ(browser->PathCaptions(), s.path) << s.name;
        EXPECT_EQ(browser->BackArrow()->isEnabled(), s.back) << s.name;
        EXPECT_EQ(browser->ForwardArrow()->isEnabled(), s.forward) << s.name;
        EXPECT_EQ(Rows(), s.rows) << s.name;
        // This also empties the log, so each step is judged by its own requests only.
        EXPECT_EQ(Asked(), s.asked) << s.name;
    }
    // None of the steps may have shown the user a message.
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(FolderBrowser, RequestsAskOneWholeFolder)
{
    browser->Reset();
    OpenByName("重点客户");
    const QList<QJsonObject> bodies = Bodies("enumclientcard");
    // Stops the test here if a request is lacking, since both entries are indexed below.
    ASSERT_EQ(bodies.size(), 2);
    // The whole body is compared, so a folder id sent with the top-level request would fail too.
    // Page and count are both 0 because a folder is fetched in one piece and divided into pages by
    // the client.
    EXPECT_EQ(bodies[0],
              (QJsonObject{{"companyid", "CO1"}, {"flag", 0}, {"like", ""}, {"pageno", 0}, {"countperpage", 0}}));
    EXPECT_EQ(bodies[1]["pclientid"].toString(), "K1");
    EXPECT_EQ(bodies[1]["countperpage"].toInt(), 0);
    // The card list must already know company and department, although only a folder with
    // sub-folders has been opened and no cards have been shown.
    EXPECT_EQ(browser->CardList()->CompanyId, "CO1");
    EXPECT_EQ(browser->CardList()->DepartmentId, "DP1");
}

TEST_F(FolderBrowser, AFolderOf65CardsPagesLocally)
{
    browser->Reset();
    OpenByName("重点客户");
    OpenByName("批量客户");
    ASSERT_TRUE(browser->ShowsCards());
    Tfmcompubcard* cards = browser->CardList();
    // 65 cards at 30 a page make 30 + 30 + 5, so three pages.
    EXPECT_EQ(cards->PageBar()->PageCount(), 3);
    // Forgets the requests made by opening the folders, so that the check at the end sees only
    // those of the page changes.
    ClearRequests();
    // Page p starts with card 30 * (p - 1) + 1: page 3 begins at 61 and holds the remaining five.
    // The pages are visited out of order and end on the first again, so that no page depends on
    // the one before it.
    const struct {
        int page;
        int rows;
        QString first;
    } pages[] = {{1, 30, "批量客户01"}, {3, 5, "批量客户61"}, {2, 30, "批量客户31"}, {1, 30, "批量客户01"}};
    for (const auto& p : pages) {
        // The handler is called directly, without a click on the page bar, and the bar is expected
        // to follow to the same page.
        cards->PageChanged(p.page);
        EXPECT_EQ(cards->Model()->Count(), p.rows) << p.page;
        ASSERT_GT(cards->Model()->Count(), 0);
        EXPECT_EQ(cards->Model()->Node(0)->Name(), p.first) << p.page;
        EXPECT_EQ(cards->PageBar()->CurrentPage(), p.page);
        EXPECT_EQ(cards->PageBar()->PageCount(), 3);
    }
    EXPECT_TRUE(Bodies("enumclientcard").isEmpty()) << "page changes ask nothing";
}

TEST_F(FolderBrowser, AFailedFolderKeepsNoChildrenAndIsAskedAgain)
{
    browser->Reset();
    // Drops the request for the top level, so that the later count starts with the folder.
    Asked();
    standin.Script("enumclientcard", R"({"returnCode":-2503})");
    OpenByName("重点客户");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-2503));
    EXPECT_TRUE(Rows().isEmpty());
    // The path moves into the folder although its load failed, which is why there is a way back
    // and forward again.
    EXPECT_EQ(browser->PathCaptions(), (QStringList{"客户名片池", "重点客户"}));
    QTest::mouseClick(browser->BackArrow(), Qt::LeftButton);
    QTest::mouseClick(browser->ForwardArrow(), Qt::LeftButton);
    // The first K1 is the failed load and the second comes from the forward arrow: a failure is
    // not kept as the folder's content. Going back asked nothing, as the top level was kept.
    EXPECT_EQ(Asked(), (QStringList{"K1", "K1"}));
    EXPECT_EQ(Rows(), (QStringList{"杭州 2", "批量客户 65", "未归类 2"}));
}

TEST_F(FolderBrowser, AnEmptyFolderIsAskedOnceUntilARefresh)
{
    browser->Reset();
    Asked();
    // A successful answer with no entries, unlike the error code in the test above: the empty
    // content counts as known and is kept.
    standin.Script("enumclientcard", R"({"returnCode":0,"returnValue":{"clientlinks":[],"tcount":0}})");
    OpenByName("重点客户");
    EXPECT_TRUE(Rows().isEmpty());
    QTest::mouseClick(browser->BackArrow(), Qt::LeftButton);
    QTest::mouseClick(browser->ForwardArrow(), Qt::LeftButton);
    ClickPath("客户名片池");
    // The folder has now been entered again twice, once after the back arrow and once after the
    // path strip, and must still have been asked for only once.
    QTest::mouseClick(browser->ForwardArrow(), Qt::LeftButton);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Asked(), QStringList{"K1"});
    EXPECT_TRUE(prompter.asked.empty());

    // A refresh forgets the kept folders, the empty one included, so the top level and K1 are
    // asked for again and the usual content appears.
    browser->Reset();
    OpenByName("重点客户");
    EXPECT_EQ(Asked(), (QStringList{"top", "K1"}));
    EXPECT_EQ(Rows(), (QStringList{"杭州 2", "批量客户 65", "未归类 2"}));
}

TEST_F(FolderBrowser, ClicksOpenFoldersOnlyByTheNameOrADoubleClickPastTheIcon)
{
    browser->Reset();
    // Rectangles are read from the view below, so its rows must be laid out first.
    browser->FolderList()->doItemsLayout();
    Asked();
    const QRect row = browser->FolderList()->visualRect(browser->Model()->index(0));
    const QRect name = browser->NameRectOf(0);
    EXPECT_EQ(name.left(), row.left() + 50);

    // `at` is in the viewport's coordinates, and `checked` is the first marked row expected
    // afterwards, with -1 for none. It is not compared in the case that opens a folder, as the
    // list then shows other rows. The name opens a folder on a plain click, so the double-click
    // handler must leave it alone.
    const struct {
        const char* name;
        bool dbl;
        QPoint at;
        bool opens;
        int checked;
    } cases[] = {
        {"a click beside the name marks", false, {name.right() + 20, name.center().y()}, false, 0},
        {"a double click on the icon", true, {30, row.center().y()}, false, 0},
        {"a double click at pixel 63", true, {row.left() + 63, row.center().y()}, false, 0},
        {"a double click on the name", true, name.center(), false, 0},
        {"a click below the rows unmarks", false, {30, row.top() + 35 * 5}, false, -1},
        {"a double click beside the name opens", true, {name.right() + 20, name.center().y()}, true, -1},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh top level, so a mark or an opened folder does not carry
        // over; the request this makes is then dropped.
        browser->Reset();
        Asked();
        // Marks row 0 first, as a real double click also begins with a click. The first case
        // therefore clicks a marked row again and expects the mark to stay, and the click 175
        // pixels below the first row's top has a mark to remove.
        browser->ListClick(QPoint(name.right() + 20, name.center().y()));
        if (c.dbl)
            browser->ListDblClick(c.at);
        else
            browser->ListClick(c.at);
        // One caption is the top level alone; two mean that the folder has been opened.
        EXPECT_EQ(browser->PathCaptions().size(), c.opens ? 2 : 1) << c.name;
        if (!c.opens) {
            EXPECT_EQ(browser->Model()->FirstChecked(), c.checked) << c.name;
        }
        EXPECT_EQ(Asked().size(), c.opens ? 1 : 0) << c.name;
    }
}

}  // namespace
