/*
 * Looks up the largest reply, in bytes, accepted for a method path. The table is sorted at compile
 * time and searched by whole path; a path without an entry gets kDefaultReplyCap.
 */
#include "service/base/replycap.h"

#include "core/net/httptransport.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {
using namespace std::string_view_literals;

// 16 MiB, which is 16,777,216 bytes; the cap below is four times that.
constexpr qint64 kLongList = 16 * 1024 * 1024;
constexpr qint64 kInlineFile = 64 * 1024 * 1024;

constexpr std::array kCaps{
    std::pair{"browcards_o"sv, kLongList},        std::pair{"browtemp"sv, kLongList},
    std::pair{"downcard"sv, kInlineFile},         std::pair{"downclientcard"sv, kInlineFile},
    std::pair{"downloadtemp"sv, kInlineFile},     std::pair{"enumcard_n_o"sv, kLongList},
    std::pair{"enumcard_s"sv, kLongList},         std::pair{"enumchat"sv, kLongList},
    std::pair{"enumclient"sv, kLongList},         std::pair{"enumclientcard"sv, kLongList},
    std::pair{"enumcompanydatum"sv, kLongList},   std::pair{"enumcompanydoc"sv, kLongList},
    std::pair{"enumcompanydocflow"sv, kLongList}, std::pair{"enumdepartchat"sv, kLongList},
    std::pair{"enumdepartmember"sv, kLongList},   std::pair{"enumfixgroupchat"sv, kLongList},
    std::pair{"enumfixgroupdatum"sv, kLongList},  std::pair{"enumfixgroupmember"sv, kLongList},
    std::pair{"enumgroupchat"sv, kLongList},      std::pair{"enumgroupcontact"sv, kLongList},
    std::pair{"enumgroupmember"sv, kLongList},    std::pair{"enumresource"sv, kLongList},
    std::pair{"getcardinfos"sv, kLongList},       std::pair{"getdeletelist"sv, kLongList},
    std::pair{"getdoctypeinfo"sv, kInlineFile},   std::pair{"getexcardinfos"sv, kLongList},
    std::pair{"getgroupinfo"sv, kLongList},       std::pair{"getlogo"sv, kInlineFile},
    std::pair{"getphoto"sv, kInlineFile},         std::pair{"getreupdatelist"sv, kLongList},
    std::pair{"getreupdateother"sv, kLongList},   std::pair{"viewdocdetail"sv, kInlineFile},
};

// Pairs sort by path first, the order that the lower_bound below relies on. Entries may therefore
// be added to kCaps in any place, but each path only once, or the smaller cap would win.
constexpr auto kCapsSorted = [] {
    auto sorted = kCaps;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();
}  // namespace

qint64 MethodReplyCap(const QString& methodPath)
{
    const std::string path = methodPath.toStdString();
    const auto it = std::lower_bound(kCapsSorted.begin(), kCapsSorted.end(), std::string_view(path),
                                     [](const auto& entry, std::string_view p) { return entry.first < p; });
    // lower_bound gives the first path not less than the one sought, so equality must still be
    // checked. "enumgroup" has no entry and lands on "enumgroupchat", which differs, so it takes
    // the default; "getlogo" finds itself and gets kInlineFile. The end check comes first because
    // a path after the last entry has nothing to compare.
    return it != kCapsSorted.end() && it->first == path ? it->second : kDefaultReplyCap;
}
