/*
 * Turns a batch's tally into one text, a line for each fact. The line of counts is always there,
 * and the others appear only when they have something to tell.
 */
#include "company/clientpool/mergesummary.h"

#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"

#include <QStringList>

namespace {
constexpr int kMergedCountsText = 5431;
constexpr int kStoppedByUserText = 5432;
constexpr int kUnknownCountText = 5433;
constexpr int kOfferedAgainText = 5434;
// A service may give every merge a cause of its own: the box names the first few.
constexpr size_t kCausesTold = 3;
}  // namespace

QString MergeSummaryText(const TMergeTally& tally)
{
    QStringList lines;
    lines << FillLiteral(LoadResText(kMergedCountsText),
                         {QString::number(tally.merged), QString::number(tally.notMerged)});
    for (size_t i = 0; i < tally.causes.size() && i < kCausesTold; ++i)
        lines << ErrorCodeText(tally.causes[i]);
    // Three causes are listed in full without this mark; five give the first three and then the
    // mark.
    if (tally.causes.size() > kCausesTold)
        lines << QStringLiteral("…");
    if (tally.stoppedByUser)
        lines << LoadResText(kStoppedByUserText);
    // This case adds two lines: the number, then what an unknown outcome means.
    if (tally.unknown > 0)
        lines << FillLiteral(LoadResText(kUnknownCountText), {QString::number(tally.unknown)})
              << UnknownOutcomeText(true);
    if (tally.offeredAgain)
        lines << LoadResText(kOfferedAgainText);
    return lines.join(QLatin1Char('\n'));
}
