/*
 * Decides from a fixed list of method paths whether a request may be sent twice. The list is
 * sorted at compile time and searched by whole path, and a path it does not hold gets
 * HttpResend::Never.
 */
#include "service/base/methodresend.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
using namespace std::string_view_literals;

// Add a path only if a second run leaves the service as the first did; one that makes a new row
// each time would make two. The order here is free and the array's size is deduced, so a new entry
// needs no other change.
constexpr std::array kResendablePaths{
    // Reads.
    "browcards_o"sv,
    "browtemp"sv,
    "checkuser"sv,
    "downcard"sv,
    "downclientcard"sv,
    "downloadtemp"sv,
    "enumadmingroup"sv,
    "enumapplygroup"sv,
    "enumcard_n_o"sv,
    "enumcard_s"sv,
    "enumchat"sv,
    "enumclient"sv,
    "enumclientcard"sv,
    "enumcompanydatum"sv,
    "enumcompanydoc"sv,
    "enumcompanydocflow"sv,
    "enumcompanygroup"sv,
    "enumdepartchat"sv,
    "enumdepartmember"sv,
    "enumdoctype"sv,
    "enumfixgroupchat"sv,
    "enumfixgroupdatum"sv,
    "enumfixgroupmember"sv,
    "enumfold"sv,
    "enumgroup"sv,
    "enumgroupchat"sv,
    "enumgroupcontact"sv,
    "enumgroupmember"sv,
    "enuminvitegroup"sv,
    "enummoneytype"sv,
    "enummycompany"sv,
    "enumresource"sv,
    "getcardinfos"sv,
    "getchatsoureinfo"sv,
    "getcompanybaseinfo"sv,
    "getconfigurl"sv,
    "getdatuminfo"sv,
    "getdefaultcard"sv,
    "getdeletelist"sv,
    "getdoctypeinfo"sv,
    "getexcardinfos"sv,
    "getfontlist"sv,
    "getgroupinfo"sv,
    "getlogo"sv,
    "getmobileok"sv,
    "getphoto"sv,
    "getreupdatelist"sv,
    "getreupdateother"sv,
    "getserverauthcode"sv,
    "getsystemtime"sv,
    "getuserinfo"sv,
    "searchgroup"sv,
    "viewcardremarknew"sv,
    "viewdocdetail"sv,
    // Writes that set a value: a second one finds it set already.
    "assigncardfolds"sv,
    "changecard"sv,
    "modifygroup"sv,
    "setcardalias"sv,
    "setcardpublic"sv,
    "setdefaultcard"sv,
    "setphoto"sv,
    "updatecard_c"sv,
    "updatecard_s"sv,
    "updatecompanydoc"sv,
    "updatefoldname"sv,
    // A second login only opens a newer session, whose cookie is the one kept.
    "login"sv,
};

// Sorted once, at compile time, for the binary search.
constexpr auto kResendableSorted = [] {
    // The search is right only on a sorted range, so it must use this copy and not
    // kResendablePaths.
    auto sorted = kResendablePaths;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();
}  // namespace

HttpResend MethodResend(const QString& methodPath)
{
    // Held in a named variable because the string_view below points into it. The match is exact
    // and case-sensitive: "Login" or "login/" is not found and is never resent.
    const std::string path = methodPath.toStdString();
    return std::binary_search(kResendableSorted.begin(), kResendableSorted.end(), std::string_view(path))
        ? HttpResend::IfUnanswered
        : HttpResend::Never;
}
