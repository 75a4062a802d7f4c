#pragma once
#include <QFontInfo>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// Whether `text` is drawn in the face and pixel size of `caption`, as the user sees them (the
// faces the fonts resolve to, not the fonts asked for).
inline ::testing::AssertionResult SameFont(const QWidget* text, const QWidget* caption)
{
    const auto seen = [](const QWidget* w) {
        const QFontInfo face(w->font());
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        return QStringLiteral("%1 in %2 %3 px").arg(name, face.family()).arg(face.pixelSize()).toStdString();
    };
    const QFontInfo shown(text->font());
    const QFontInfo wanted(caption->font());
    if (shown.family() == wanted.family() && shown.pixelSize() == wanted.pixelSize())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen(text) << ", " << seen(caption);
}

}  // namespace testsupport
