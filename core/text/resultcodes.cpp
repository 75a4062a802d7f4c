/*
 * Turns result codes into texts for the user and tells what a code says about its request.
 * Constant tables map a code to a string id, and the text comes from the language table in force.
 * An error or card code without an entry gets a general text with its number, a group type without
 * one the empty text. HTTP statuses travel packed in a range of codes of their own, which
 * ErrorCodeText unpacks before it searches its table.
 */
#include "core/text/resultcodes.h"

#include "core/base/globals.h"
#include "core/text/restext.h"

#include <array>
#include <cstdint>

namespace {

struct ResultCodeEntry {
    int code;
    int stringId;
};

constexpr int kUnknownCodeTextId = 486;
constexpr int kUnknownOutcomeTextId = 5093;
constexpr int kRereadAfterUnknownOutcomeTextId = 5094;
constexpr int kMadeWithoutIdTextId = 5030;
constexpr int kRereadAfterMadeWithoutIdTextId = 5031;
constexpr int kServiceStatusTextId = 5020;
// ServiceStatusCode: below every code of the service and of the program, one per HTTP status.
constexpr int kServiceStatusBase = -405000;
// Statuses 100 to 599 become the codes -405100 to -405599, clear of the lowest table entry,
// -404510.
constexpr int kLeastStatus = 100;
constexpr int kMostStatus = 599;

// Several codes may share a text: -501, -507 and -508 all give 469. The array size is written out,
// so it must grow with each entry added.
constexpr std::array<ResultCodeEntry, 66> kErrorCodes{{
    {100, 482},
    {0, 146},
    {-2, 457},
    {-4, 481},
    {-5, 884},
    {-204, 471},
    {-205, 472},
    {-207, 456},
    {-301, 485},
    {-302, 483},
    {-402, 473},
    {-501, 469},
    {-502, 477},
    {-503, 484},
    {-506, 475},
    {-507, 469},
    {-508, 469},
    {-516, 476},
    {-701, 758},
    {-702, 479},
    {-715, 470},
    {-901, 453},
    {-903, 452},
    {-905, 458},
    {-906, 459},
    {-909, 460},
    {-910, 478},
    {-911, 461},
    {-1001, 462},
    {-1010, 468},
    {-1031, 463},
    {-1033, 465},
    {-1034, 466},
    {-1701, 474},
    {-2003, 467},
    {-2313, 737},
    {-2314, 736},
    {-2316, 733},
    {-2317, 735},
    {-2318, 454},
    {-2319, 455},
    {-2320, 734},
    {-2325, 480},
    {-3001, 918},
    {-3002, 919},
    {-3003, 920},
    {-3004, 921},
    {-3005, 922},
    {-3006, 923},
    {-3007, 924},
    {-3008, 925},
    {-3009, 926},
    {-3010, 927},
    {-3011, 932},
    {-3012, 933},
    {-3013, 934},
    {-3014, 935},
    {-3015, 936},
    {-3016, 937},
    {-3017, 938},
    {-404505, 451},
    {-404506, kUnknownOutcomeTextId},
    {-404507, 5022},
    {-404508, 5021},
    {-404509, kMadeWithoutIdTextId},
    {-404510, 5026},
}};

// Kept apart from kErrorCodes because the numbers overlap: 100 gives 522 here and 482 there.
constexpr std::array<ResultCodeEntry, 6> kCardCheckCodes{{
    {100, 522},
    {101, 523},
    {102, 524},
    {103, 525},
    {104, 526},
    {-201, 527},
}};

constexpr std::array<ResultCodeEntry, 8> kDeptScopes{{
    {112, 772},
    {113, 764},
    {114, 765},
    {130, 766},
    {131, 767},
    {132, 768},
    {151, 769},
    {152, 770},
}};

// The card budget that message 527 names, in kilobytes.
constexpr int kCardPictureBudgetK = 200;

// Searches from the front, so the first entry of a code wins. 0 stands for "not found", so no
// entry may use string id 0.
template <std::size_t N>
int FindId(const std::array<ResultCodeEntry, N>& table, int code)
{
    for (const ResultCodeEntry& e : table)
        if (e.code == code)
            return e.stringId;
    return 0;
}

// The texts are data of the translators, so the number goes in by text replacement,
// never through a printf format that a wrong placeholder could turn into a crash.
QString WithNumber(const QString& text, int number)
{
    QString out = text;
    // Only the first "%d" is replaced; a text without one comes back unchanged and does not show
    // the number.
    const qsizetype at = out.indexOf(QLatin1String("%d"));
    if (at >= 0)
        out.replace(at, 2, QString::number(number));
    return out;
}

QString UnknownCodeText(int code)
{
    return WithNumber(LoadResText(kUnknownCodeTextId), code);
}

}  // namespace

int ServiceStatusCode(int httpStatus)
{
    // 503 becomes -405503. A status out of range gets the general code, from which ServiceStatusOf
    // cannot get the number back.
    if (httpStatus < kLeastStatus || httpStatus > kMostStatus)
        return kResultServiceStatus;
    return kServiceStatusBase - httpStatus;
}

int ServiceStatusOf(int code)
{
    // In 64 bits: a code from outside may be any int, and the difference of two ints may not be.
    const std::int64_t status = std::int64_t(kServiceStatusBase) - code;
    // For -405503 the difference is 503, a status. For -903 it is -404097, out of range, so the
    // answer is 0.
    return status >= kLeastStatus && status <= kMostStatus ? int(status) : 0;
}

QString ErrorCodeText(int code)
{
    if (const int status = ServiceStatusOf(code))
        return ServiceStatusText(status);
    const int id = FindId(kErrorCodes, code);
    return id ? LoadResText(id) : UnknownCodeText(code);
}

QString ServiceStatusText(int httpStatus)
{
    return WithNumber(LoadResText(kServiceStatusTextId), httpStatus);
}

bool ServiceAnswered(int code)
{
    constexpr int kSessionExpired = -903;
    return code != kResultRequestFailed && code != kResultOutcomeUnknown && code != kResultUnreadableAnswer
        && code != kResultAnswerTooLarge && code != kSessionExpired && ServiceStatusOf(code) == 0;
}

bool IsOutcomeUnknown(int code)
{
    return code == kResultOutcomeUnknown || code == kResultMadeWithoutId;
}

QString UnknownOutcomeText(bool listReread, int code)
{
    // Any code other than this one gets the wording for a cut answer, so callers ask
    // IsOutcomeUnknown first.
    if (code == kResultMadeWithoutId)
        return LoadResText(listReread ? kRereadAfterMadeWithoutIdTextId : kMadeWithoutIdTextId);
    return LoadResText(listReread ? kRereadAfterUnknownOutcomeTextId : kUnknownOutcomeTextId);
}

QString CardCheckText(int code)
{
    const int id = FindId(kCardCheckCodes, code);
    if (!id)
        return UnknownCodeText(code);
    // Only the text for -201 has a number to fill in, and it is the budget, not the code.
    return code == -201 ? WithNumber(LoadResText(id), kCardPictureBudgetK) : LoadResText(id);
}

QString DeptScopeText(int groupType)
{
    const int id = FindId(kDeptScopes, groupType);
    return id ? LoadResText(id) : QString();
}
