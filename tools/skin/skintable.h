#pragma once
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// One row of skin.tsv: a resource name and how its picture is drawn.
struct SkinRow {
    QString name;
    QSize size;
    QString style;   // glyph, colour, badge, area, round, button, ...
    QString state;   // normal, hover, down, off
    QString family;  // the pictures of one button share it; empty for a lone picture
    QString source;  // Breeze icon path without ".svg", a direction, "@brand", or empty
    QString tone;    // colour name, or empty when the state decides
    bool words = false;
    int text = 0;    // string id of the words, 0 for none
    QString column;  // card palette: "first" or "second"
    int slot = -1;   // card palette: the button's index in its column
};

// Reads the table; a malformed row stops the whole reading with `error` set, so no half
// skin is ever written.
std::optional<QList<SkinRow>> ReadSkinTable(const QString& path, QString* error);
