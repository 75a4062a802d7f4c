#include "shell/base/skinpalette.h"

#include <QApplication>
#include <QWidget>

const QPalette& SkinPalette()
{
    // Fixed colours, Qt's own light palette: a style's standard palette is no ground to build on,
    // since it follows the platform theme (Fusion's turns dark under a dark GTK theme).
    static const QPalette palette = [] {
        struct RoleColour {
            QPalette::ColorRole role;
            QRgb colour;
        };
        static constexpr RoleColour kShown[] = {
            {QPalette::WindowText, 0xff000000},
            {QPalette::Button, 0xffefefef},
            {QPalette::Light, 0xffffffff},
            {QPalette::Midlight, 0xffcacaca},
            {QPalette::Dark, 0xff9f9f9f},
            {QPalette::Mid, 0xffb8b8b8},
            {QPalette::Text, 0xff000000},
            {QPalette::BrightText, 0xffffffff},
            {QPalette::ButtonText, 0xff000000},
            {QPalette::Base, 0xffffffff},
            {QPalette::Window, 0xffefefef},
            {QPalette::Shadow, 0xff767676},
            {QPalette::Highlight, 0xff1f62ab},
            {QPalette::HighlightedText, 0xffffffff},
            {QPalette::Link, 0xff0000ff},
            {QPalette::LinkVisited, 0xffff00ff},
            {QPalette::AlternateBase, 0xfff7f7f7},
            {QPalette::NoRole, 0xff000000},
            {QPalette::ToolTipBase, 0xffffffdc},
            {QPalette::ToolTipText, 0xff000000},
            {QPalette::PlaceholderText, 0xff6e6e6e},
        };
        static constexpr RoleColour kDisabled[] = {
            {QPalette::WindowText, 0xffbebebe}, {QPalette::Dark, 0xffbebebe}, {QPalette::Text, 0xffbebebe},
            {QPalette::ButtonText, 0xffbebebe}, {QPalette::Base, 0xffefefef}, {QPalette::Shadow, 0xffb1b1b1},
            {QPalette::Highlight, 0xff919191},
        };
        QPalette p;
        for (const RoleColour& c : kShown)
            p.setBrush(c.role, QColor::fromRgba(c.colour));
        for (const RoleColour& c : kDisabled)
            p.setBrush(QPalette::Disabled, c.role, QColor::fromRgba(c.colour));
        return p;
    }();
    return palette;
}

void InstallSkinPalette()
{
    // The application's palette replaces the platform theme's, and with it the palettes the
    // theme gave single widget classes (item views, edits, menus, tool tips).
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
