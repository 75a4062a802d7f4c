/*
 * Makes the centred 24-pixel grey label, its look set on the label itself rather than inherited,
 * and owned by `parent`.
 */
#include "shell/controls/areatitle.h"

#include <QLabel>

QLabel* NewAreaTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("AreaPlaceholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(24);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: rgb(148,148,148);"));
    return title;
}
