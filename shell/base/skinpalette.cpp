#include "shell/base/skinpalette.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

const QPalette& SkinPalette()
{
    // Qt's own light palette, which the desktop cannot change: the ground the skin was drawn on.
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette p = style ? style->standardPalette() : QPalette(Qt::black, QColor(239, 239, 239));
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                p.setBrush(g, r, p.brush(g, r));
            }
        return p;
    }();
    return palette;
}

void InstallSkinPalette()
{
    QApplication::setPalette(SkinPalette());
}

void UseSkinPalette(QWidget* window)
{
    const QPalette own = window->palette();
    QPalette skinned = SkinPalette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (own.isBrushSet(g, r))
                skinned.setBrush(g, r, own.brush(g, r));
        }
    window->setPalette(skinned);
}
