#include "card/cardfonts.h"

#include <QFont>

namespace {
void Substitute(const QString& face, const QStringList& installed)
{
    if (!QFont::substitutes(face).contains(installed.first(), Qt::CaseInsensitive))
        QFont::insertSubstitutions(face, installed);
}
}  // namespace

void InstallCardFontSubstitutes()
{
    const QStringList cjk{QStringLiteral("Noto Sans CJK SC")};
    Substitute(QStringLiteral("微软雅黑"), cjk);
    Substitute(QStringLiteral("宋体"), cjk);
    Substitute(QStringLiteral("Tahoma"), {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
}
