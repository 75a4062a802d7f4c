/*
 * Lists the program's top-level windows for tests that go through all of them. An entry holds a
 * name, the room the window may take and a function that opens it over a given TProgramWindows; no
 * window exists until a test calls that function. The result's window is what the test looks at,
 * while owned keeps a window made here alive and stays null for the two that the program owns.
 * Made and Prepared build the ordinary entries; windows that need another constructor call or
 * lasting data are written out.
 */
#include "tests/app/toplevelwindows.h"

#include "app/start/programwindows.h"
#include "cards/collection/editflods.h"
#include "cards/collection/frmfold.h"
#include "cards/collection/showmail.h"
#include "cards/editors/frm2items.h"
#include "cards/editors/frmtext.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/make/frmtempate.h"
#include "cards/pickers/assigncard.h"
#include "cards/pickers/selmyquorel.h"
#include "cards/picture/frmimageex.h"
#include "cards/picture/frmimgquality.h"
#include "cards/view/showonecard.h"
#include "chat/history/fmgetmoremsg.h"
#include "chat/pictures/fmscreenshot.h"
#include "chat/pictures/frmwarnpiccompress.h"
#include "chat/popup/frmshowonemessage.h"
#include "chat/voice/frmvoiceprogress.h"
#include "chat/wholemessage/frmwholemessage.h"
#include "company/addmember.h"
#include "company/clientpool/movefolder.h"
#include "company/clientpool/selothercard.h"
#include "company/clientpool/unitpubcard.h"
#include "company/createdefgroup.h"
#include "company/defgroupinfo.h"
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdoccheckselbox.h"
#include "company/documents/comdoccheckuserlist.h"
#include "company/resources/groupresource.h"
#include "groups/group2dqrcode.h"
#include "groups/groupcreate.h"
#include "groups/groupsetting.h"
#include "groups/grpcard/setgrpcard.h"
#include "groups/join/groupapplydeal.h"
#include "groups/join/groupjoindeal.h"
#include "groups/join/groupjoinmessage.h"
#include "groups/join/groupsearch.h"
#include "groups/resources/addgroupres.h"
#include "groups/resources/groupaddres.h"
#include "groups/resources/resourcedetail.h"
#include "shell/about/about.h"
#include "shell/about/licence.h"
#include "shell/about/update.h"
#include "shell/account/bindmobile.h"
#include "shell/account/intlcountry.h"
#include "shell/account/modifypwd.h"
#include "shell/account/settings.h"
#include "shell/boxes/definfobox.h"
#include "shell/boxes/inputbox.h"
#include "shell/boxes/multinputbox.h"
#include "shell/cardpopup/datetimesel.h"
#include "shell/cardpopup/shownewcard.h"
#include "shell/funcs/funcswindow.h"
#include "shell/login/frmlogin.h"
#include "shell/mainwindow/accountpopup.h"
#include "shell/mainwindow/mainwindow.h"
#include "shell/setphoto/setphoto.h"
#include "shell/waitbox/showinfo.h"
#include "shell/waitbox/wait.h"

#include <QImage>
#include <QScreen>

namespace toplevel {

namespace {

// A window the test makes over the main window; `prepare` fills it as its opener does.
template <typename W, typename... Args>
Kind Made(const char* name, Args... args)
{
    // Everything is captured by copy, because the function runs long after Made has returned, and
    // each call makes a new window from the same arguments. The copies are const inside the
    // lambda, so W's constructor has to take them by value or by const reference.
    return {name, Room::Available, [=](TProgramWindows& program) {
                Opened o;
                // The main window is passed as parent while the unique_ptr owns the window too.
                // Where W makes it its Qt parent, the Opened must be dropped before the main
                // window goes, or the window would be deleted twice.
                o.owned = std::make_unique<W>(&program.MainWindow(), args...);
                o.window = o.owned.get();
                return o;
            }};
}

// For windows that need a call after construction. The window is held as a W until prepare has
// run, since prepare needs the real type. Only the parent goes to the constructor; further
// arguments need Made or an entry of its own.
template <typename W>
Kind Prepared(const char* name, std::function<void(W&)> prepare)
{
    return {name, Room::Available, [=](TProgramWindows& program) {
                auto w = std::make_unique<W>(&program.MainWindow());
                // The caller gets the window already filled. An empty std::function would throw
                // here, when the window is opened, not when the list is built.
                prepare(*w);
                Opened o;
                // The raw pointer has to be taken before the move in the next line, which leaves w
                // null.
                o.window = w.get();
                o.owned = std::move(w);
                return o;
            }};
}

// The authid is derived from the peer, so two requests stay distinct: "Li Si" gives "a-Li Si",
// "Wang Wu" gives "a-Wang Wu". Company, group and remark are the same for all, as if both people
// asked to join one group.
tagEnumApplyParam SomeRequest(const QString& peer)
{
    tagEnumApplyParam r;
    r.authid = QStringLiteral("a-") + peer;
    r.peerid = peer;
    r.peer101 = peer;
    r.peer102 = QStringLiteral("Company");
    r.groupname = QStringLiteral("Group");
    r.groupid = QStringLiteral("g1");
    r.remark = QStringLiteral("Please let me join");
    return r;
}

// Uses the same id and name as SomeRequest, so requests and group windows speak of one group. The
// other fields keep their defaults.
tagEnumGroupParam SomeGroup()
{
    tagEnumGroupParam g;
    g.groupid = QStringLiteral("g1");
    g.groupname = QStringLiteral("Group");
    return g;
}

}  // namespace

// The list is built on the first call and kept for the rest of the run, so the reference and
// pointers into it stay valid. Its order is the order below.
const std::vector<Kind>& Windows()
{
    // Calling the lambda on the spot lets the vector be filled step by step and still be const
    // afterwards.
    static const std::vector<Kind> windows = [] {
        std::vector<Kind> w;
        w.push_back({"TfrmFuncsWindow", Room::Available, [](TProgramWindows& program) {
                         // With owned null, dropping the Opened leaves the window alone. The
                         // program has to outlive the result, as it does for the main window in
                         // the next entry.
                         return Opened{&program.StartWindow(), nullptr};
                     }});
        w.push_back({"TfrmMainWindow", Room::Available, [](TProgramWindows& program) {
                         return Opened{&program.MainWindow(), nullptr};
                     }});
        w.push_back(Made<TAccountPopup>("TAccountPopup"));
        w.push_back({"TfrmShowOneMessage", Room::Available, [](TProgramWindows&) {
                         Opened o;
                         // Constructed without a parent, which Made cannot do since it passes the
                         // main window every time.
                         o.owned = std::make_unique<TfrmShowOneMessage>();
                         o.window = o.owned.get();
                         return o;
                     }});
        // The one entry with Room::WholeScreen: the window is given a picture as large as the
        // screen, so the limits of the available area do not fit it.
        w.push_back({"TfmScreenShot", Room::WholeScreen, [](TProgramWindows& program) {
                         auto shot = std::make_unique<TfmScreenShot>(&program.MainWindow());
                         // A plain gray picture stands for the grabbed screen, so the result does
                         // not depend on what the display shows. It takes the size of the screen
                         // that the main window is on.
                         QImage frozen(program.MainWindow().screen()->size(), QImage::Format_RGB32);
                         // A new QImage has undefined pixels; without the fill the window would
                         // show random content.
                         frozen.fill(Qt::gray);
                         shot->SetFrozenImage(frozen);
                         Opened o;
                         o.window = shot.get();
                         o.owned = std::move(shot);
                         return o;
                     }});
        // Dialogs of the start and main windows.
        w.push_back(Made<TfrmLogin>("TfrmLogin"));
        w.push_back(Made<TfrmAbout>("TfrmAbout"));
        w.push_back(Made<TfrmLicence>("TfrmLicence"));
        w.push_back(Made<TfrmUpdate>("TfrmUpdate"));
        w.push_back(Made<TfrmSettings>("TfrmSettings"));
        w.push_back(Made<TfrmModifyPwd>("TfrmModifyPwd"));
        w.push_back(Made<TfrmBindMobile>("TfrmBindMobile"));
        w.push_back(Made<TfrmIntlCountry>("TfrmIntlCountry"));
        w.push_back(Made<TTfrmSetPhoto>("TTfrmSetPhoto"));
        w.push_back(Made<TfrmShowNewCard>("TfrmShowNewCard"));
        w.push_back(Made<TfrmDateTimeSel>("TfrmDateTimeSel"));
        // The extra argument follows the parent in the constructor call, as with the other entries
        // that pass more than a name.
        w.push_back(Made<TfrmShowInfo>("TfrmShowInfo", WaitLimit::TimesOut));
        w.push_back(Made<TfrmWait>("TfrmWait"));
        w.push_back(Prepared<TfrmDefInfoBox>("TfrmDefInfoBox", [](TfrmDefInfoBox& box) {
            // 400 wide characters without a blank make the box cope with a long text that offers
            // no gaps between words to break at.
            box.Setup(QStringLiteral("Caption"), QString(400, u'字'), 3);
        }));
        w.push_back(Prepared<TfrmInputBox>(
            "TfrmInputBox", [](TfrmInputBox& box) { box.SetTexts(QStringLiteral("Prompt"), QStringLiteral("Text")); }));
        w.push_back(Prepared<TfrmMultInputBox>("TfrmMultInputBox", [](TfrmMultInputBox& box) {
            box.SetTexts(QStringLiteral("First"), QStringLiteral("Second"));
        }));
        // Cards.
        w.push_back(Made<TfrmMakeOtherCard>("TfrmMakeOtherCard", MadeCardOwner::Other));
        w.push_back(Made<TfrmTempate>("TfrmTempate"));
        w.push_back(Made<TfrmFold>("TfrmFold"));
        w.push_back(Made<TfrmEditFlods>("TfrmEditFlods"));
        w.push_back(Made<TfmShowMail>("TfmShowMail"));
        w.push_back(Made<TfmShowOneCard>("TfmShowOneCard"));
        w.push_back(Made<TfrmAssignCard>("TfrmAssignCard"));
        w.push_back(Made<TfrmSelMyquorel>("TfrmSelMyquorel"));
        w.push_back(Made<TfrmImageEx>("TfrmImageEx"));
        w.push_back(Made<TfrmImgQuality>("TfrmImgQuality"));
        w.push_back(Made<Tfrm2Items>("Tfrm2Items"));
        w.push_back(Made<Tfrm2Itemsbig>("Tfrm2Itemsbig"));
        w.push_back(Made<TfrmText>("TfrmText", TTextLines::Many));
        // Chat.
        w.push_back(Made<TfmGetMoreMsg>("TfmGetMoreMsg"));
        w.push_back(Made<TfrmWarnPicCompress>("TfrmWarnPicCompress"));
        w.push_back(Made<TfrmVoiceProgress>("TfrmVoiceProgress"));
        w.push_back({"TfrmWholeMessage", Room::Available, [](TProgramWindows& program) {
                         Opened o;
                         // The text comes first and the parent second, the reverse of what Made
                         // passes, hence the written-out entry. 20000 characters give the window
                         // far more than one screen of text.
                         o.owned = std::make_unique<TfrmWholeMessage>(QString(20000, u'字'), &program.MainWindow());
                         o.window = o.owned.get();
                         return o;
                     }});
        // Groups.
        w.push_back(Made<TfrmGroupCreate>("TfrmGroupCreate"));
        w.push_back(Made<TfrmGroupSearch>("TfrmGroupSearch"));
        w.push_back(Made<TfrmGroup2DQRCode>("TfrmGroup2DQRCode"));
        w.push_back(Made<TfmSetGrpCard>("TfmSetGrpCard"));
        w.push_back(Made<TfrmGroupjoinmessage>("TfrmGroupjoinmessage"));
        // The request is made once, while the list is built, and the entry's function keeps its
        // own copy for each opening.
        w.push_back(Made<TfrmGroupApplydeal>("TfrmGroupApplydeal", TJoinRequestMode::Application,
                                             SomeRequest(QStringLiteral("Li Si"))));
        // Two requests from different people, so the window opens with a list of more than one
        // entry.
        w.push_back(Made<TfrmGroupjoindeal>(
            "TfrmGroupjoindeal", TJoinRequestMode::Application,
            QList<tagEnumApplyParam>{SomeRequest(QStringLiteral("Li Si")), SomeRequest(QStringLiteral("Wang Wu"))}));
        w.push_back({"TfrmGroupSetting", Room::Available, [](TProgramWindows& program) {
                         // Static, so that the group outlives this function and a window that
                         // refers to it does not dangle. All openings of this entry share it, so a
                         // change made through one would be seen by the next.
                         static tagEnumGroupParam group = SomeGroup();
                         Opened o;
                         o.owned = std::make_unique<TfrmGroupSetting>(&program.MainWindow(), group);
                         o.window = o.owned.get();
                         return o;
                     }});
        w.push_back(Made<TfmAddGroupRes>("TfmAddGroupRes", SomeGroup(), 1, 0));
        w.push_back(Made<TfrmGroupAddRes>("TfrmGroupAddRes", QStringLiteral("g1"), 1, 0));
        // A value-initialised parameter: the window must open even when it has no resource data to
        // show.
        w.push_back(Made<TfrmResourceDetail>("TfrmResourceDetail", tagGroupGetResourceInfoParam{}));
        // Company.
        w.push_back(Made<TfrmAddMember>("TfrmAddMember", QStringLiteral("CO1"), QStringLiteral("Company")));
        w.push_back(Made<TfrmCreateDefGroup>("TfrmCreateDefGroup", QStringLiteral("CO1")));
        w.push_back({"TfrmDefGroupInfo", Room::Available, [](TProgramWindows& program) {
                         // Passed by address below, so a local would be gone as soon as the
                         // function returns. It is separate from the static group of
                         // TfrmGroupSetting, and changes to one do not reach the other.
                         static tagEnumGroupParam group = SomeGroup();
                         Opened o;
                         o.owned = std::make_unique<TfrmDefGroupInfo>(&program.MainWindow(), &group);
                         o.window = o.owned.get();
                         return o;
                     }});
        // The default OwnerRef names no particular owner, so the window opens without real data
        // behind it.
        w.push_back(Made<TfrmGroupResource>("TfrmGroupResource", OwnerRef{}, 1));
        w.push_back(Made<TfrmMovefolder>("TfrmMovefolder", QStringLiteral("CO1")));
        w.push_back(Made<TfrmSelothercard>("TfrmSelothercard"));
        w.push_back(Made<TfrmUnitpubcard>("TfrmUnitpubcard"));
        w.push_back(Made<TfrmComdocAdddoc>("TfrmComdocAdddoc", DocumentEdit::New, QStringLiteral("Company"),
                                           QStringLiteral("CO1")));
        w.push_back(Made<TfrmComdocCheckSelBox>("TfrmComdocCheckSelBox"));
        w.push_back(Made<TfrmComdocCheckUserlist>("TfrmComdocCheckUserlist"));
        return w;
    }();
    return windows;
}

}  // namespace toplevel
