#include "card/cardfonts.h"

#include <QFont>

void InstallCardFontSubstitutes()
{
    const QString noto = QStringLiteral("Noto Sans CJK SC");
    for (const QString& face : {QStringLiteral("微软雅黑"), QStringLiteral("宋体")}) {
        if (!QFont::substitutes(face).contains(noto, Qt::CaseInsensitive))
            QFont::insertSubstitution(face, noto);
    }
}
