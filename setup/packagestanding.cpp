#include "setup/packagestanding.h"

#include <QProcess>
#include <QStandardPaths>

#include <optional>
#include <utility>

namespace {
// The exit status of a program that ended by itself within its time, or none.
std::optional<int> ExitCodeOf(QProcess& process)
{
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process.exitCode();
}

// -1, 0 or 1 as `a` is older than, the same as or newer than `b` in dpkg's own order; none when
// dpkg cannot order them.
std::optional<int> CompareVersions(const QString& dpkg, const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    for (const auto& [relation, order] : {std::pair{"lt", -1}, std::pair{"gt", 1}}) {
        QProcess compare;
        compare.start(dpkg, {QStringLiteral("--compare-versions"), a, QString::fromLatin1(relation), b});
        const std::optional<int> code = ExitCodeOf(compare);
        if (code == 0)
            return order;
        if (code != 1)
            return std::nullopt;
    }
    return 0;
}

}  // namespace

QString RunQuery(const QString& program, const QStringList& args)
{
    QProcess query;
    query.start(program, args);
    if (ExitCodeOf(query) != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

PackageStanding PackageStandingOf(const QString& path)
{
    PackageStanding standing;
    const QString dpkg = QStandardPaths::findExecutable(QStringLiteral("dpkg"));
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    const QString dpkgQuery = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (dpkg.isEmpty() || dpkgDeb.isEmpty() || dpkgQuery.isEmpty())
        return standing;
    const QStringList carried =
        RunQuery(dpkgDeb, {QStringLiteral("--show"), QStringLiteral("--showformat=${Package}\t${Version}"), path})
            .split(u'\t');
    if (carried.size() != 2 || carried[0].isEmpty() || carried[1].isEmpty())
        return standing;
    standing.name = carried[0];
    standing.version = carried[1];
    const QString states = RunQuery(
        dpkgQuery,
        {QStringLiteral("--show"), QStringLiteral("--showformat=${db:Status-Abbrev}\t${Version}\n"), standing.name});
    for (const QString& line : states.split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        // The status's second letter: 'n' not installed, 'c' only its configuration files left,
        // 'i' installed; any other is a version unpacked but not (or no longer) configured.
        if (fields.size() != 2 || fields[0].size() < 2 || fields[1].isEmpty())
            continue;
        const QChar state = fields[0][1];
        if (state == u'n' || state == u'c')
            continue;
        standing.installedVersion = fields[1];
        const std::optional<int> order = CompareVersions(dpkg, standing.version, fields[1]);
        if (!order || *order < 0) {
            // 'U' unpacked, 'F' half configured, 'H' half installed: dpkg stopped on its way, and
            // finishes it itself.
            const bool halfway = state == u'U' || state == u'F' || state == u'H';
            standing.as = halfway ? InstalledAs::HalfInstalled : InstalledAs::Newer;
            return standing;
        }
        if (*order == 0 && state == u'i')
            standing.as = InstalledAs::Same;
    }
    return standing;
}
