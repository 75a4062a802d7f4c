// Names and file names of 100 KB and 1 MB from a stored conversation: the conversation opens
// at once, each place shows a bounded part of the name, and the window that holds the
// conversations keeps its width. The time it takes is measured in bench/chatbox.
#include "chat/boxes/chatbox.h"
#include "chat/filerows/filerow.h"
#include "chat/filerows/filerowlist.h"
#include "core/text/outsidetext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/elidedlabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/screenshot.h"

#include <QTest>

#include <functional>

namespace {

// The frame is expected to have this width both after the conversation opens and after the file
// column opens, so any label that pushes its long name into a minimum width shows up as a wider
// frame.
constexpr int kFrameWidth = 900;
// A line of the box quotes one name besides the program's own words and a time.
constexpr qsizetype kLongestLine = kShownNameLimit + 100;

// One way for a long name to reach the screen: store writes a conversation whose id is peer, with
// the given name in the fields under test, and the test then expects that same peer to be the open
// one.
struct Place {
    const char* what;
    const char* peer;
    std::function<void(const QString& name)> store;
};

// The text is built from the chat id alone, so a person's row brings no long name into the history
// unless the caller adds one, as the file place does.
tagEnumChatParam PersonRow(const QString& chatId, int sn, std::int64_t date)
{
    tagEnumChatParam m;
    m.id = sn;
    m.chatid = chatId;
    m.remark = QStringLiteral("text of ") + chatId;
    m.chatdate = date;
    m.chattype = 1;
    m.chatobj = 1;
    return m;
}

const std::int64_t kEleven = QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0)).toMSecsSinceEpoch();

// Returns void because ASSERT_EQ needs that; a failed save leaves only this function, and the
// calling lambda still goes on to add its message.
void StoreConversation(const QString& peerId, int kind, const QString& name)
{
    tagEnumChatPersonParam item;
    item.senduserid = peerId;
    item.senderid = QStringLiteral("card-") + peerId;
    item.sendertype = kind;
    item.name = name;
    item.lastchat = QStringLiteral("text of m1");
    item.lasttime = kEleven;
    ASSERT_EQ(DbMsgListSave(item, 1), 1);
}

// The position in this array is the test parameter and goes into test and screenshot names, so a
// new place belongs at the end if the existing names are to stay.
const Place kPlaces[] = {
    {"person title, header and tool tip", "p1",
     [](const QString& name) {
         StoreConversation(QStringLiteral("p1"), 0, name);
         ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), PersonRow(QStringLiteral("m1"), 1, kEleven), 1), 1);
     }},
    {"file row and offer line", "p1",
     [](const QString& name) {
         // The person's name stays short here, which leaves the file name as the only long text.
         StoreConversation(QStringLiteral("p1"), 0, QStringLiteral("张三"));
         auto m = PersonRow(QStringLiteral("m1"), 1, kEleven);
         tagChatAttachment file;
         file.filename = name;
         file.resid = QStringLiteral("r1");
         file.size = 2048;
         m.attachfiles = {file};
         m.attachcount = 1;
         ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), m, 1), 1);
     }},
    {"group title and member header", "g1",
     [](const QString& name) {
         StoreConversation(QStringLiteral("g1"), 2, name);
         tagEnumGroupChatParam m;
         m.id = 1;
         m.chatid = QStringLiteral("m1");
         m.remark = QStringLiteral("text of m1");
         m.chatdate = kEleven;
         m.chatobj = 1;
         m.senderuserid = QStringLiteral("u9");
         // Both name fields of the sender are long, so the bound is tested whichever of them the
         // header takes.
         m.s101 = name;
         m.contactcard101 = name;
         ASSERT_EQ(DbGroupMsgAdd(QStringLiteral("g1"), m, 1), 1);
     }},
};

// The parameter is an index into kPlaces and the count of repeated characters; the ending adds 8
// more, so 100'000 gives a name of 100'008.
class LongNames : public conversationtest::ConversationStore,
                  public ::testing::WithParamInterface<std::tuple<size_t, qsizetype>> {
protected:
    const Place& ThePlace() const { return kPlaces[std::get<0>(GetParam())]; }
    // The name ends as a file name would, so a cut that kept only its start would hide that.
    QString LongName() const { return QString(std::get<1>(GetParam()), u'名') + QStringLiteral(".desktop"); }

    void ExpectBounded(const TChatBox& box)
    {
        EXPECT_LE(box.NameLabel()->FullText().size(), kShownNameLimit);
        EXPECT_LE(box.NameLabel()->text().size(), kShownNameLimit);
        EXPECT_LE(box.NameLabel()->toolTip().size(), 2 * kToolTipLimit);
        const QStringList lines = box.HistoryView()->toPlainText().split(u'\n');
        // Guards the loop below, which would prove little on an empty history.
        EXPECT_GE(lines.size(), 2);
        for (const QString& line : lines)
            EXPECT_LE(line.size(), kLongestLine) << line.left(80).toStdString();
        // Only the file place stores an attachment; with no rows made, this loop checks nothing.
        for (const TFileRow* row : box.FileRows()->MadeRows()) {
            EXPECT_LE(row->NameLabel()->text().size(), kShownNameLimit + 2);
            EXPECT_LE(row->NameLabel()->toolTip().size(), 2 * kToolTipLimit);
        }
    }
};

TEST_P(LongNames, ThePlaceShowsABoundedNameAndTheWindowKeepsItsWidth)
{
    const QString peer = QString::fromLatin1(ThePlace().peer);
    // The store is filled before the first call of Frame(), because no step here selects the
    // conversation: it has to be open already.
    ThePlace().store(LongName());
    TfmMessage& frame = Frame();
    ASSERT_EQ(SelectedPeer(), peer) << "the newest conversation opens";
    const auto* box = qobject_cast<const TChatBox*>(RowOf(peer).box.data());
    ASSERT_NE(box, nullptr);
    // Qt posts layout requests as events, so a label's new minimum width reaches the window only
    // once these have run; checked earlier, the width could still be the old one.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.width(), kFrameWidth) << "the window keeps its width";
    const QModelIndex row = Rows().index(Rows().FindRow(peer));
    EXPECT_LE(Rows().data(row, Qt::DisplayRole).toString().size(), kShownNameLimit);
    ExpectBounded(*box);

    // The file column (open already where a file came) opens into the box's own room.
    if (box->FileColumnWidth() == TFileRowList::kClosedColumnWidth)
        QTest::mouseClick(box->FileColumnToggle(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Proves that the column is really open, without which the width check after it would pass for
    // nothing.
    EXPECT_GT(box->FileColumnWidth(), TFileRowList::kClosedColumnWidth);
    EXPECT_EQ(frame.width(), kFrameWidth) << "opening the file column widens nothing";
    testsupport::Screenshot(
        frame, QStringLiteral("longname_place%1_%2k").arg(std::get<0>(GetParam())).arg(std::get<1>(GetParam()) / 1000));
}

// Range leaves out its end, so the indexes are 0 to 2 and, with two sizes, six tests run.
INSTANTIATE_TEST_SUITE_P(PlacesAndSizes, LongNames,
                         ::testing::Combine(::testing::Range(size_t(0), std::size(kPlaces)),
                                            ::testing::Values(qsizetype(100'000), qsizetype(1'000'000))),
                         [](const auto& info) {
                             // Yields names such as place1_100K and place2_1000K, unique and made
                             // only of the letters, digits and underscores that GoogleTest
                             // accepts.
                             return "place" + std::to_string(std::get<0>(info.param)) + "_"
                                 + std::to_string(std::get<1>(info.param) / 1000) + "K";
                         });

}  // namespace
