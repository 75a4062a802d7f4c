// Service replies, as every method class reads them: the first byte picks the method class,
// the rest is the reply body. Whatever arrives, a method ends with a result code, never a crash.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include <QCoreApplication>

#include "core/net/httptransport.h"
#include "service/account/accountmethods.h"
#include "service/account/loginmethod.h"
#include "service/card/cardcontentmethods.h"
#include "service/card/cardmethods.h"
#include "service/cardlist/cardlistmethods.h"
#include "service/chat/chatmethods.h"
#include "service/company/companymethods.h"
#include "service/companydoc/companydocmethods.h"
#include "service/fixedgroup/fixedgroupmethods.h"
#include "service/group/groupmethods.h"

namespace {

// Answers every request with the fuzzer's bytes (up to the first zero byte, as the
// transport does); transfers fail.
class ReplyTransport final : public IHttpTransport {
public:
    // The bytes that answer the method under test. The transport object outlives a run, so this
    // must be set anew before each Execute or a method would read the previous input's reply.
    QByteArray reply;

    // Address, parameters and resend mode are ignored, so a method that posts more than once in a
    // single Execute gets the same body each time.
    QByteArray HttpPostText(const QString&, const QString&, const QString&, HttpResend, qint64) override
    {
        return reply;
    }
    // Leaves the stream as it was given, so a method that reads it afterwards finds no reply bytes
    // there.
    void HttpPostTextToStream(const QString&, const QString&, const QString&, QIODevice*) override {}
    // The stream gets nothing and the result is 0, which puts the method on its path for a
    // download that brought no data.
    int HttpGetToStream(const QString&, QIODevice*, const QString&) override { return 0; }
    int HttpGetToStreamWithProgress(const QString&, QIODevice*, const QString&, QObject*) override { return 0; }
    // The callback is never invoked, so code that waits for progress or for a first block must
    // cope with the return value alone.
    int HttpGetWithCallback(const QString&, taglistattachdownparam*, TransferCallback, const QString&) override
    {
        return 0;
    }
    int HttpPostStream(const QString&, QIODevice*, const QString&, QObject*) override { return 0; }
};

// Gives each method class a plain function with the same signature, so its address fits in the
// table below. M needs a default constructor and must derive from TBaseMethod.
template <class M>
std::unique_ptr<TBaseMethod> Make()
{
    return std::make_unique<M>();
}

using Factory = std::unique_ptr<TBaseMethod> (*)();
// The position in this table is part of what an input means: first byte 0 picks the first entry, 1
// the second, and higher values wrap round by the remainder. Inserting, removing or reordering
// entries makes saved inputs reach other classes. One byte selects the entry, so anything past the
// 256th would never be run.
const Factory kMethods[] = {
    Make<TAuthcodemodipassMethod>,
    Make<TBindMailMethod>,
    Make<TBindMobileMethod>,
    Make<TUserNameCheckMethod>,
    Make<TGetConfigMethod>,
    Make<TFontListMethod>,
    Make<TGetMobileokMethod>,
    Make<TGetPhotoMethod>,
    Make<TGetserverAuthcodeMethod>,
    Make<TGetServerTime>,
    Make<TGetUserinfoMethod>,
    Make<TModifyPwdMethod>,
    Make<TModifyuserMethod>,
    Make<TRegisterMethod>,
    Make<TSendPassauthcodeMethod>,
    Make<TSetPhotoMethod>,
    Make<TUnBindMailMethod>,
    Make<TUnBindMobileMethod>,
    Make<TLoginMethod>,
    Make<TDownCardNewMethod>,
    Make<TGetCardInfosMethod>,
    Make<TGetExcardinfosMethod>,
    Make<TEnumfoldMethod>,
    Make<TCreatefoldMethod>,
    Make<TUpdatefoldnameMethod>,
    Make<TDeletefoldMethod>,
    Make<TAssignCardfoldsMethod>,
    Make<TEnumcard_sMethod>,
    Make<TGetDefaultCardMethod>,
    Make<TSetDefaultCardMethod>,
    Make<TSetCardAliasMethod>,
    Make<TSetCardPublicMethod>,
    Make<TUploadCard_sMethod>,
    Make<TUploadCard_cMethod>,
    Make<TUpdateCardMethod>,
    Make<TDeleteCardMethod>,
    Make<TSendCardMethod>,
    Make<TReceiveCardMethod>,
    Make<TReplyCardMethod>,
    Make<TRequestexMethod>,
    Make<TExcardMethod>,
    Make<TBrowcards_oMethod>,
    Make<TEnumcard_n_oMethod>,
    Make<TGetdeletelistMethod>,
    Make<TGetreupdatelistMethod>,
    Make<TGetreupdateotherMethod>,
    Make<TGetlogoMethod>,
    Make<TBrowTempMethod>,
    Make<TDownloadTempMethod>,
    Make<TEnumChatMethod>,
    Make<TEnumGroupChatMethod>,
    Make<TGetChatSoureinfoMethod>,
    Make<TUploadfileMethod>,
    Make<TEnumMyCompanyMethod>,
    Make<TEnumDepartMemberMethod>,
    Make<TGetCompanyBaseinfoMethod>,
    Make<TEnumcompanyGroupMethod>,
    Make<TCreateCompanygroupMethod>,
    Make<TEnumcompanydatumMethod>,
    Make<TEnumclientMethod>,
    Make<TEnumclientcardMethod>,
    Make<TDownclientcardMethod>,
    Make<TAddcardtopubMethod>,
    Make<TUnitecompanycardMethod>,
    Make<TAddcardremarknewMethod>,
    Make<TViewCardRemarknewMethod>,
    Make<TEnumdoctypeMethod>,
    Make<TGetdoctypeinfoMethod>,
    Make<TEnummoneytypeMethod>,
    Make<TAddcompanydocMethod>,
    Make<TUpdatecompanydocMethod>,
    Make<TSubmitcompanydocMethod>,
    Make<TCheckcompanydocMethod>,
    Make<TDelcompanydocMethod>,
    Make<TDeldocattachMethod>,
    Make<TUploaddocfileMethod>,
    Make<TEnumcompanydocMethod>,
    Make<TEnumcompanydocflowMethod>,
    Make<TViewdocdetailMethod>,
    Make<TGroupEnumResourceMethod>,
    Make<TEnumfixgroupdatumMethod>,
    Make<TGroupGetResourceInfoMethod>,
    Make<TGroupAddResourceMethod>,
    Make<TAddfixgroupresourceMethod>,
    Make<TAuthGroupDatumMethod>,
    Make<TDelgroupresourceMethod>,
    Make<TGroupUploadGroupfileMethod>,
    Make<TEnumfixgroupmemberMethod>,
    Make<TEnumGroupMethod>,
    Make<TEnumAdminGroupMethod>,
    Make<TEnumApplyGroupMethod>,
    Make<TEnumInviteGroupMethod>,
    Make<TEnumGroupMemberMethod>,
    Make<TEnumGroupContactMethod>,
    Make<TGetGroupInfoMethod>,
    Make<TSearchGroupMethod>,
    Make<TCreateGroupMethod>,
    Make<TModifyGroupMethod>,
    Make<TDismissGroupMethod>,
    Make<TExitGroupMethod>,
    Make<TOutGroupMethod>,
    Make<TJointoGroupMethod>,
    Make<TInviteJoinGroupMethod>,
    Make<TAgreeGroupMethod>,
    Make<TAgreeInvitreGroupMethod>,
    Make<TSetGroupCardMethod>,
    Make<TAddGroupMemberMethod>,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Built once for the whole process, because Qt allows one application object at a time. It
    // keeps a reference to argc, so the integer behind the pointer has to live as long as the
    // object does.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// Runs one method from construction to its getters on a single reply. No result is compared with
// an expected one; a run fails through a crash, a sanitizer report or an exception that escapes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist before data[0] is read and before size - 1 is computed, which
    // would wrap round for a size of 0.
    if (size == 0)
        return 0;
    // Static, so the pointer registered on the next line stays valid between runs.
    static ReplyTransport transport;
    SetHttpTransport(&transport);
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // The bytes 02 'o' 'k' 00 'x' pick the third method and give it the reply "ok"; an input of
    // the selector alone gives an empty reply.
    const qsizetype zero = body.indexOf('\0');
    transport.reply = zero < 0 ? body : body.left(zero);

    // A new object for each input, so nothing a method stored from one reply can affect the next
    // and a finding can be repeated from its input alone.
    const std::unique_ptr<TBaseMethod> method = kMethods[data[0] % std::size(kMethods)]();
    method->Execute();
    // The getters are called after failed replies too, since callers may ask for them then.
    // Storing the sum in a volatile keeps the compiler from dropping the calls as unused.
    volatile std::int64_t sink = method->GetReturnCode() + method->GetItemCount() + method->GetTotalCount()
        + method->GetCurrentTime() + method->GetTip().size();
    // Looks up each element's code again by the name held in the list, so names that came out of
    // odd replies go through the lookup as well.
    for (const tagSingleJOSN& e : method->ElementList())
        sink = sink + method->GetReturnCodeOf(e.name) + qsizetype(e.items.size());
    (void)sink;
    return 0;
}
