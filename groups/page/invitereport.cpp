#include "groups/page/invitereport.h"

#include "core/text/resultcodes.h"

namespace {

constexpr int kInvitationSent = 203;

}  // namespace

QString InviteFailureReport(const QStringList& lines, const std::function<QString(const QString&)>& nameOf,
                            int lastResult)
{
    QString report;
    for (const QString& line : lines) {
        const qsizetype eq = line.lastIndexOf(u'=');
        // A line the service answered nothing for carries no code and counts as sent.
        const int code = eq < 0 ? 0 : line.mid(eq + 1).toInt();
        if (code == 0 || code == kInvitationSent)
            continue;
        report += QStringLiteral("\n--------------------\n") + nameOf(line.left(eq)) + u'\n' + ErrorCodeText(code);
    }
    return report.isEmpty() ? ErrorCodeText(lastResult) : report;
}
