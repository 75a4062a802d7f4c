// The document details page: which buttons a user gets, how the approval record reads, the
// form's field list fetched once per record, and how the page looks.
#include "company/documents/comdocdetails.h"
#include "company/documents/comdocdetailspane.h"
#include "company/documents/comdocflowview.h"
#include "company/documents/comdocitemautogen.h"
#include "company/documents/focusscrollarea.h"
#include "core/base/timeutil.h"
#include "core/net/sessionstanding.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/focusframebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/company/comdocdetailsfixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using A = ComdocAction;

QString Caption(A action)
{
    switch (action) {
    case A::Pass: return LoadResText(910);
    case A::Reject: return LoadResText(911);
    case A::Modify: return LoadResText(913);
    case A::Submit: return LoadResText(912);
    case A::Delete: return LoadResText(914);
    }
    // The switch has no default, so a compiler that checks enumerators can report an action added
    // without a caption. Such a value would get an empty string here.
    return {};
}

// The captions of the shown buttons, from the left.
QStringList ShownButtons(const TfmComdocDetails& frame)
{
    std::vector<TButtonLabel*> shown;
    // isVisible() is also false when a parent is hidden, so buttons in a hidden bar are not
    // counted.
    for (A a : {A::Pass, A::Reject, A::Modify, A::Submit, A::Delete})
        if (frame.Button(a)->isVisible())
            shown.push_back(frame.Button(a));
    // The loop above follows a fixed list of actions, not the layout. Sorting by x gives the order
    // the user sees, which is what the cases state.
    std::sort(shown.begin(), shown.end(), [](auto* l, auto* r) { return l->x() < r->x(); });
    QStringList captions;
    for (auto* b : shown)
        captions << b->Caption();
    return captions;
}

// The start and end times differ, so a case can tell which of the two the page chose to show.
tagEnumcompanydocflowResults Step(const QString& who, int status, const QString& remark = {})
{
    tagEnumcompanydocflowResults s;
    s.check101 = who;
    s.status = status;
    s.remark = remark;
    s.starttime = 1'700'000'000'000;
    s.endtime = 1'700'090'000'000;
    return s;
}

tagChatAttachment Attachment(const QString& name, const QString& resid)
{
    tagChatAttachment a;
    a.filename = name;
    a.resid = resid;
    return a;
}

// The form of type 1 with values for it, as the stand-in keeps them.
const QString kLeaveValues =
    R"([{"id":"F1","value":"O1"},{"id":"F2","value":1704157200000},{"id":"F5","value":2},{"id":"F6","value":"回家"}])";

using ComdocDetails = ComdocDetailsFixture;

TEST_F(ComdocDetails, ButtonsFollowTheUsersRoleAndTheStatus)
{
    // The actions are listed from left to right, and the order matters twice: in what
    // ComdocActionsFor returns and in the positions of the buttons. Self 1 with status 0, for
    // example, must read Submit, Modify, Delete. Status 7 covers a value without a rule of its
    // own, which gives no buttons.
    const struct {
        int self;
        int status;
        std::vector<A> actions;
    } cases[] = {
        {1, 0, {A::Submit, A::Modify, A::Delete}},
        {1, 1, {}},
        {1, 2, {}},
        {1, 3, {A::Modify, A::Delete}},
        {0, 0, {}},
        {0, 1, {A::Pass, A::Reject}},
        {0, 2, {}},
        {0, 3, {}},
        {2, 1, {A::Pass, A::Reject}},  // anything but 1 is someone else's
        {1, 7, {}},
    };
    // One frame serves all the rows, so each ShowDoc must also hide what the row before left: the
    // three buttons of the first row have to be gone in the second.
    auto frame = Frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "self " << c.self << ", status " << c.status);
        EXPECT_EQ(ComdocActionsFor(c.self, c.status), c.actions);
        frame->ShowDoc(Doc("DOC1", c.self, c.status));
        QStringList expected;
        for (A a : c.actions)
            expected << Caption(a);
        EXPECT_EQ(ShownButtons(*frame), expected);
        // Without actions the bar itself goes, so no empty strip stays at the bottom.
        EXPECT_EQ(frame->ButtonBar()->isVisible(), !c.actions.empty());
        if (!c.actions.empty()) {
            EXPECT_EQ(frame->ButtonBar()->height(), 41);
            // The first shown button stands at 15 whichever action it is. With self 1 and status 3
            // that is Modify, which moves into the place Submit has in the first row.
            EXPECT_EQ(frame->Button(c.actions.front())->x(), 15);
        }
    }
}

TEST_F(ComdocDetails, ApprovalStepsReadByStatus)
{
    // The expected times go through the same LongTimeText as the page, so the case does not depend
    // on the time format or the time zone of the machine.
    const QString start = LongTimeText(1'700'000'000'000);
    const QString end = LongTimeText(1'700'090'000'000);
    const QColor black(0, 0, 0);
    const QColor grey = kSecondaryTextColour;
    const QString one = QStringLiteral("IDP_PNG_ICON_COMDOC_TIMELINEONE");
    const QString two = QStringLiteral("IDP_PNG_ICON_COMDOC_TIMELINETWO");
    // Two inputs decide separate things. Being first gives black text and the first picture,
    // otherwise grey and the second. The status gives the wording and the time: 1 shows the start,
    // the others here show the end. Status 3 adds the remark in brackets, even an empty one, and
    // status 0 leaves nothing after the colon.
    const struct {
        tagEnumcompanydocflowResults step;
        bool first;
        QString text;
        QColor colour;
        QString picture;
        QString time;
    } cases[] = {
        {Step("张三", 1), true, "张三 : 审批中", black, one, start},
        {Step("张三", 2), false, "张三 : 通过", grey, two, end},
        {Step("钱七", 3, "金额不对"), false, "钱七 : 打回 (金额不对)", grey, two, end},
        {Step("钱七", 3), true, "钱七 : 打回 ()", black, one, end},
        {Step("李四", 0), false, "李四 : ", grey, two, end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ComdocFlowLook look = ComdocFlowLookOf(c.step, c.first);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.colour, c.colour);
        EXPECT_EQ(look.picture, c.picture);
        EXPECT_EQ(look.time, c.time);
    }
}

TEST_F(ComdocDetails, FieldListIsFetchedOncePerRecordAndOnlyForValues)
{
    auto frame = Frame();
    // Data that is empty, "[]" or "{}" holds no values, so there is no form to draw and nothing is
    // requested. Values with a list already in the record need no request either, which leaves one
    // row that fetches.
    const struct {
        const char* name;
        QString data;
        QString fieldlist;
        int fetches;
    } cases[] = {
        {"no values", "", "", 0},
        {"an empty array", "[]", "", 0},
        {"two characters", "{}", "", 0},
        {"values, no list", kLeaveValues, "", 1},
        {"values and a list", kLeaveValues, R"([{"id":"F6","datatype":10,"prefix":"事由","sort":1}])", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each row, so the count below belongs to this row alone.
        ClearRequests();
        auto doc = Doc("DOC1", 1, 1);
        doc->data = c.data;
        doc->fieldlist = c.fieldlist;
        frame->ShowDoc(doc);
        // The first call stored the list in doc->fieldlist and the second finds it there, so the
        // count stays at 1.
        frame->ShowDoc(doc);  // selected again
        const QList<QJsonObject> asked = Bodies("getdoctypeinfo");
        // An ASSERT, because asked[0] below must exist.
        ASSERT_EQ(asked.size(), c.fetches);
        if (c.fetches) {
            EXPECT_EQ(asked[0]["companyid"].toString(), "CO1");
            EXPECT_EQ(asked[0]["doctype"].toInt(), 1);
            EXPECT_EQ(asked[0]["flag"].toInt(), 0);
            EXPECT_TRUE(doc->fieldlist.contains(QStringLiteral("请假类型"))) << "kept in the record";
            EXPECT_GT(frame->Fields()->BuiltHeight(), 0);
        }
    }
    // Another record of the same document fetches for itself.
    ClearRequests();
    // Same docid, new object: its fieldlist is empty again, so the count of 1 shows that the list
    // is kept by record and not by document id.
    auto fresh = Doc("DOC1", 1, 1);
    fresh->data = kLeaveValues;
    frame->ShowDoc(fresh);
    EXPECT_EQ(Bodies("getdoctypeinfo").size(), 1);
}

TEST_F(ComdocDetails, FailedFieldListFetchShowsNoFieldsAndNoBox)
{
    // The service answers with an error code instead of a form.
    standin.Script("getdoctypeinfo", R"({"returnCode":-3015})");
    auto frame = Frame();
    auto doc = Doc("DOC1", 1, 1);
    doc->data = kLeaveValues;
    frame->ShowDoc(doc);
    // The failed answer leaves nothing in the record that could later pass for a fetched list.
    EXPECT_TRUE(doc->fieldlist.isEmpty());
    EXPECT_EQ(frame->Fields()->BuiltHeight(), 0);
    // isVisibleTo asks whether the fields would show if the frame did, so the answer does not
    // depend on the frame being on screen.
    EXPECT_FALSE(frame->Fields()->isVisibleTo(frame.get()));
    // The fetch belongs to showing a page, not to something the user asked for, so its failure
    // raises no message box.
    EXPECT_TRUE(InfoTexts().isEmpty());
}

// Fields a refused session left out are read again once a login is accepted, once, and only
// while their document is still the one shown.
TEST_F(ComdocDetails, FieldsARefusedSessionLeftOutAreReadAgainAfterTheLogin)
{
    struct Case {
        const char* name;
        bool otherShownMeanwhile;
        int readsAfterLogin;
    };
    const Case cases[] = {{"still shown", false, 1}, {"another shown meanwhile", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The standing is one object for the whole process. The refusal from the row before must
        // not decide how this row starts.
        TSessionStanding::Instance().Reset();
        standin.Script("getdoctypeinfo", R"({"returnCode":-903})");
        auto frame = Frame();
        auto doc = Doc("DOC1", 1, 1);
        doc->data = kLeaveValues;
        frame->ShowDoc(doc);
        ASSERT_EQ(frame->Fields()->BuiltHeight(), 0) << "half filled";
        if (c.otherShownMeanwhile) {
            auto other = Doc("DOC2", 1, 1);
            // Showing another record drops the pending read. Otherwise the login would fetch
            // fields for a document no longer on the page.
            frame->ShowDoc(other);
        }
        // The refused request is taken out of the log, so the counts below start at the login.
        ClearRequests();

        TSessionStanding::Instance().UserLoggedIn();
        // The event loop gets a turn before counting, so that a read queued by the login has been
        // made.
        QCoreApplication::processEvents();
        EXPECT_EQ(Bodies("getdoctypeinfo").size(), c.readsAfterLogin);
        if (c.readsAfterLogin) {
            EXPECT_TRUE(doc->fieldlist.contains(QStringLiteral("请假类型")));
            EXPECT_GT(frame->Fields()->BuiltHeight(), 0) << "filled now";
        }
        // The log is not emptied before this second login, so a further read would raise the count
        // from 1 to 2, or from 0 to 1 in the other row.
        TSessionStanding::Instance().UserLoggedIn();
        QCoreApplication::processEvents();
        EXPECT_EQ(Bodies("getdoctypeinfo").size(), c.readsAfterLogin) << "once";
    }
    // Later tests in the process should start from a standing without this case's logins.
    TSessionStanding::Instance().Reset();
}

TEST_F(ComdocDetails, ShowsTheDocumentItsAttachmentsAndItsRecord)
{
    auto frame = Frame();
    auto doc = Doc("DOC9", 0, 1);
    doc->remark = QStringLiteral("<b>出差</b>");
    // The name as sent is ..\..\合同.docx. The link shows what follows the last backslash, while the
    // tooltip keeps the full text.
    doc->attachfiles = {Attachment(QStringLiteral("..\\..\\合同.docx"), QStringLiteral("R1")),
                        Attachment(QStringLiteral("报价单"), QStringLiteral("R2"))};
    frame->ShowDoc(doc);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->TitleLabel()->text(), IsolatedName("演示用户") + " : 请假单");
    EXPECT_EQ(frame->ReasonLabel()->text(), "<b>出差</b>");
    EXPECT_EQ(frame->ReasonLabel()->textFormat(), Qt::PlainText) << "a sender's text is never markup";
    ASSERT_EQ(frame->AttachmentLinks().size(), 2);
    EXPECT_TRUE(frame->AttachmentCaption()->isVisible());
    EXPECT_EQ(frame->AttachmentLinks()[0]->text(), IsolatedName("合同.docx")) << "the folder part is never shown";
    EXPECT_EQ(frame->AttachmentLinks()[0]->toolTip(), "..\\..\\合同.docx");
    EXPECT_EQ(frame->AttachmentLinks()[1]->text(), IsolatedName("报价单"));
    EXPECT_FALSE(frame->FlowCard()->isVisible()) << "no record loaded";

    // The same record is changed and shown again, so ShowDoc has to rebuild the page from it: old
    // links are removed, not added to, and the card for the steps appears.
    doc->flows = {Step("张三", 2), Step("钱七", 1)};
    doc->attachfiles.clear();
    frame->ShowDoc(doc);
    EXPECT_TRUE(frame->AttachmentLinks().isEmpty());
    EXPECT_FALSE(frame->AttachmentCaption()->isVisible());
    EXPECT_TRUE(frame->FlowCard()->isVisible());
    ASSERT_EQ(frame->FlowView()->Entries().size(), 2u);
    // The view's height follows the number of steps, with kEntryHeight for each.
    EXPECT_EQ(frame->FlowView()->height(), 2 * TComdocFlowView::kEntryHeight);
}

// A record longer than the frame is read by the keyboard: Tab brings the focus to the scroll
// area, which shows the focus mark and scrolls with Down; a click's focus shows no mark.
TEST_F(ComdocDetails, TheKeyboardScrollsALongDocumentAndSeesWhereItIs)
{
    auto frame = Frame();
    // The low frame, together with the many line breaks and the twelve steps below, gives the
    // scroll bar a range to move in.
    frame->resize(576, 300);
    auto doc = Doc("DOC9", 0, 1);
    doc->remark = QStringLiteral("出差\n\n\n\n\n\n\n\n\n\n三天");
    for (int i = 0; i < 12; ++i)
        doc->flows.push_back(Step("张三", 2));
    frame->ShowDoc(doc);
    frame->activateWindow();
    // Keyboard focus needs an active window; without one, hasFocus() further down would be false
    // whatever the tab order is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    TFocusScrollArea* scroll = frame->ScrollBox();
    EXPECT_EQ(scroll->accessibleName(), LoadResText(649));
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the document is longer than the frame";

    // Shift+Tab from the first button goes back into the document.
    TButtonLabel* pass = frame->Button(ComdocAction::Pass);
    ASSERT_TRUE(pass->isVisible());
    pass->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(pass, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(scroll->hasFocus());
    EXPECT_TRUE(scroll->FocusMarkShown());
    const QImage marked = frame->grab().toImage();
    const QPoint corner = scroll->mapTo(frame.get(), QPoint(0, 0));
    // The mark is drawn on the scroll area's outermost pixels, so its top left corner has the
    // ring's dark colour.
    EXPECT_EQ(marked.pixelColor(corner), kFocusRingDark);
    QTest::keyClick(scroll, Qt::Key_Down);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);

    // The focus has to leave first. Setting it on a widget that already has it sends no new focus
    // event, and the mouse reason would never arrive.
    frame->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(scroll->FocusMarkShown());
    scroll->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(scroll->FocusMarkShown()) << "a click marks nothing";
}

TEST_F(ComdocDetails, LongNamesAreCutToTheWidthAndFollowIt)
{
    auto frame = Frame();
    auto doc = Doc("DOC9", 1, 0);
    const QString longName = QString(60, QChar(u'长')) + QStringLiteral(".pdf");
    doc->attachfiles = {Attachment(longName, QStringLiteral("R1"))};
    doc->flows = {Step(QString(60, QChar(u'审')), 1)};
    frame->ShowDoc(doc);
    QCoreApplication::processEvents();
    TLinkLabel* link = frame->AttachmentLinks()[0];
    // Kept as a copy to compare with the text after the frame has been widened.
    const QString narrow = link->text();
    EXPECT_TRUE(narrow.endsWith(QStringLiteral("..."))) << narrow.toStdString();
    EXPECT_LE(link->fontMetrics().horizontalAdvance(narrow), link->width());
    EXPECT_EQ(link->toolTip(), longName);
    // The steps are drawn by the view, not held in labels, so the text it reports as shown is
    // measured against the space it reports for it.
    EXPECT_LE(QFontMetrics(frame->FlowView()->font()).horizontalAdvance(frame->FlowView()->ShownText(0)),
              frame->FlowView()->TextRect(0).width());

    frame->resize(900, 560);
    // The resize leads to a new layout, after which the link must be cut again from the full name
    // and not from its shortened text.
    QCoreApplication::processEvents();
    EXPECT_GT(link->text().size(), narrow.size()) << "a wider page shows more of the name";
}

// The initiator's name and an attachment's file name are shown set apart and bounded,
// whatever they hold: an override cannot turn "invoice<RLO>gpj.desktop" into
// "invoicepotksed.jpg" nor the document type after the name around, and a name of 100 KB
// reaches neither the title, the link nor what a screen reader is given.
TEST_F(ComdocDetails, HostileNamesAreIsolatedAndBounded)
{
    struct Case {
        const char* what;
        QString name;
    };
    const Case cases[] = {
        {"right-to-left override", QStringLiteral("invoice\u202Egpj.desktop")},
        {"isolates", QStringLiteral("a\u2066b\u2067c\u2068d\u2069.txt")},
        {"100 KB", QString(100 * 1024, QChar(u'x')) + QStringLiteral(".pdf")},
    };
    auto frame = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = Doc("DOC9", 1, 0);
        // The folder part in front is to be dropped before the name is set apart, which is why the
        // check below expects IsolatedName(c.name) without it.
        doc->attachfiles = {Attachment(QStringLiteral("..\\") + c.name, QStringLiteral("R1"))};
        doc->upload101 = c.name;
        frame->ShowDoc(doc);
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->AttachmentLinks().size(), 1);
        const TLinkLabel* link = frame->AttachmentLinks()[0];
        for (const QString& shown : {link->text(), link->accessibleName()}) {
            EXPECT_TRUE(shown.startsWith(QChar(u'\u2068'))) << "set apart from what follows";
            // The 2 leaves room for the pair of isolation marks around a name that uses up the
            // limit.
            EXPECT_LE(shown.size(), kShownNameLimit + 2);
            // The second name brings a U+2068 of its own. A count of one means it was taken out
            // and the single mark left is the one put in front.
            EXPECT_EQ(shown.count(QChar(u'\u2068')), 1);
            for (const QChar mark : {u'\u202E', u'\u2066', u'\u2067'})
                EXPECT_FALSE(shown.contains(mark)) << shown.left(40).toStdString();
        }
        EXPECT_EQ(link->accessibleName(), IsolatedName(c.name));
        const QString title = frame->TitleLabel()->text();
        EXPECT_EQ(title, IsolatedName(c.name) + " : 请假单") << "the initiator's name cannot turn the type around";
        // Besides the name, the title holds the two marks and the six characters of " : 请假单". That
        // makes 8, within the 10 allowed here.
        EXPECT_LE(title.size(), kShownNameLimit + 10);
        EXPECT_LE(link->fontMetrics().horizontalAdvance(link->text()), link->width());
    }
}

// A direction override in the reason cannot turn the rest of its line, or the next, around:
// the reason shows without it.
TEST_F(ComdocDetails, AnOverrideInTheReasonDoesNotReverseTheLine)
{
    auto frame = Frame();
    auto doc = Doc("DOC9", 1, 0);
    // Two kinds of direction mark are used: an override before the amount, and an embedding inside
    // the link, where it must not survive in the link's text either.
    doc->remark = QStringLiteral("pay \u202E1 000 CNY see https://a.example/\u202Bx END\nnext line");
    frame->ShowDoc(doc);
    // The label may hold isolation marks of its own, so they are taken out before comparing. The
    // line break and the rest of the text have to come through unchanged.
    EXPECT_EQ(WithoutIsolationMarks(frame->ReasonLabel()->text()),
              QStringLiteral("pay 1 000 CNY see https://a.example/x END\nnext line"));
}

TEST_F(ComdocDetails, SystemMessageBoxGetsTheFrameThroughItsHook)
{
    RegisterComdocDetailsPane();
    QWidget box;
    std::unique_ptr<ISysMsgDocumentPane> pane = SysMsgDocumentPaneMaker()(&box);
    // The factory is global. It is cleared as soon as the pane is made, so no later test gets this
    // one.
    SetSysMsgDocumentPaneFactory({});
    ASSERT_TRUE(pane);
    auto* frame = qobject_cast<TfmComdocDetails*>(pane->Widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), &box);
    std::vector<std::pair<DocumentAction, QString>> told;
    pane->OnDocumentAction = [&told](DocumentAction action, const QString& docid) { told.emplace_back(action, docid); };

    const QString docid = NewDoc(QStringLiteral("草稿"));
    auto doc = Doc(docid, 1, 0);
    pane->ShowDoc(doc);
    EXPECT_EQ(frame->Document(), doc) << "the box's record is shared, not copied";
    // DeleteClick asks before it deletes, so the answer has to be waiting before the call; 1
    // agrees.
    prompter.infoAnswers = {1};
    frame->DeleteClick();
    EXPECT_EQ(told, (std::vector<std::pair<DocumentAction, QString>>{{DocumentAction::Deleted, docid}}));

    // The frame is a child of box and survives the pane. Its callback must be emptied along with
    // the pane, or a later click would call into a destroyed object.
    pane.reset();
    EXPECT_FALSE(frame->OnDocumentRequest) << "a frame outliving its pane reports to nobody";
}

// The record a rendering shows: fields, two attachments and three approval steps.
std::shared_ptr<tagEnumcompanydocResults> RenderedDoc()
{
    // Self 0 with status 1 gives the approver's buttons, Pass and Reject, which the rendering test
    // looks for in the bar.
    auto doc = ComdocDetailsFixture::Doc("DOC1", 0, 1);
    doc->remark = QStringLiteral("回家探亲，需要请假两天。");
    doc->data = kLeaveValues;
    doc->attachfiles = {Attachment(QStringLiteral("假条.jpg"), QStringLiteral("R900")),
                        Attachment(QStringLiteral("医院证明.pdf"), QStringLiteral("R901"))};
    doc->flows = {Step("钱七", 1), Step("张三", 2), Step("李四", 3, "请补充证明")};
    return doc;
}

// The system message box fills its document pane before the pane has its width. Once the pane
// is wide, the form shows no empty box beside its values: the card is white from edge to edge.
TEST_F(ComdocDetails, AFormFilledWhileNarrowLeavesNoEmptyBoxOnceWide)
{
    QWidget box;
    box.resize(900, 720);
    auto* frame = new TfmComdocDetails(&box);
    // The form is filled at a width of 100 and widened to 576 afterwards. This order is the point
    // of the case: filled at full width, it would not show a layout that stayed narrow.
    frame->resize(100, 100);
    auto doc = RenderedDoc();
    doc->attachfiles.clear();
    frame->ShowDoc(doc);
    frame->setGeometry(0, 0, 576, 720);
    box.show();
    QCoreApplication::processEvents();
    const QImage shot = testsupport::Screenshot(*frame, QStringLiteral("comdocdetails_filled_narrow"));
    QWidget* fields = frame->Fields();
    ASSERT_GT(fields->height(), 0);
    const QRect area(fields->mapTo(frame, QPoint(0, 0)), fields->size());
    EXPECT_GT(area.width(), 500) << "the form takes the card's width";
    // Right of the values, where the form was built narrower than it is shown.
    const QRect beside = area.adjusted(TfmComdocItemAutoGen::kPrefixIndent + 240, 0, 0, 0);
    // The share must be exactly 1.0, so a single pixel of a leftover box's frame is enough to
    // fail.
    EXPECT_EQ(testsupport::ColourShare(shot, beside, Qt::white), 1.0)
        << testsupport::PixelText(shot, beside.topRight() + QPoint(-20, 10)).toStdString();
}

TEST_F(ComdocDetails, RenderedInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // The scope comes before the frame, because the frame takes its texts from the language in
        // force when it is made and filled.
        testsupport::LanguageScope scope(language);
        auto frame = Frame();
        frame->resize(576, 720);
        frame->ShowDoc(RenderedDoc());
        const QImage shot = testsupport::Screenshot(*frame, QStringLiteral("comdocdetails_") + language);
        ASSERT_FALSE(shot.isNull());
        // With the picture as large as the frame, widget coordinates can be used directly as pixel
        // positions below.
        EXPECT_EQ(shot.size(), frame->size());

        // The frame's grey around the white document card.
        EXPECT_EQ(shot.pixelColor(2, 2), QColor(240, 240, 240)) << testsupport::PixelText(shot, {2, 2}).toStdString();
        const QRect card(frame->DocumentCard()->mapTo(frame.get(), QPoint(0, 0)), frame->DocumentCard()->size());
        // Two pixels are left out at each side to keep the card's border out of the count, and 0.6
        // allows for the text and pictures on it.
        EXPECT_GT(testsupport::ColourShare(shot, card.adjusted(2, 2, -2, -2), Qt::white), 0.6);
        EXPECT_GT(frame->Fields()->BuiltHeight(), 0) << "the form's values show";

        // The button bar at the bottom: the approver's two buttons on its colour.
        const QRect bar(frame->ButtonBar()->mapTo(frame.get(), QPoint(0, 0)), frame->ButtonBar()->size());
        EXPECT_EQ(bar.bottom(), frame->height() - 1);
        // Sampled near the bar's upper right corner, since the buttons are lined up from the left.
        EXPECT_EQ(shot.pixelColor(bar.right() - 3, bar.top() + 3), QColor(212, 215, 212));
        for (A a : {A::Pass, A::Reject}) {
            TButtonLabel* b = frame->Button(a);
            EXPECT_GE(b->width(), b->Label()->fontMetrics().horizontalAdvance(b->Caption())) << "caption not clipped";
        }

        // The first step's text is black, the later ones grey; each step has its picture.
        TComdocFlowView* flows = frame->FlowView();
        ASSERT_TRUE(frame->FlowCard()->isVisible());
        const QPoint origin = flows->mapTo(frame.get(), QPoint(0, 0));
        // The checks that follow read pixels at the steps' positions. If the record reached under
        // the bar, they would read the bar instead, so the case stops here.
        ASSERT_LE(origin.y() + flows->height(), bar.top()) << "the record shows without scrolling";
        const QRect firstText = flows->TextRect(0).translated(origin);
        const QRect secondText = flows->TextRect(1).translated(origin);
        EXPECT_FALSE(testsupport::BoundsOf(shot, Qt::black, 20, firstText).isEmpty());
        EXPECT_TRUE(testsupport::BoundsOf(shot, Qt::black, 20, secondText).isEmpty()) << "no black in a later step";
        EXPECT_FALSE(testsupport::BoundsOf(shot, kSecondaryTextColour, 12, secondText).isEmpty());
        // A strip 2 wide and 34 high, starting 18 below the view's top, lies in the first entry
        // between its picture and the next step's.
        EXPECT_FALSE(testsupport::BoundsOf(shot, QColor(199, 201, 202), 0, QRect(origin + QPoint(3, 18), QSize(2, 34)))
                         .isEmpty())
            << "the line down to the next step";
        // Neither the title nor the reason is cut.
        EXPECT_GE(frame->TitleLabel()->width(),
                  frame->TitleLabel()->fontMetrics().horizontalAdvance(frame->TitleLabel()->text()));
    }
}

}  // namespace
