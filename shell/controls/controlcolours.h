#pragma once
#include <QColor>
#include <QWidget>

// Paints `w`'s background in `colour` in every palette group (a disabled control keeps the
// colour it was given).
void SetBackgroundColour(QWidget* w, const QColor& colour);
// The same for the text colour.
void SetTextColour(QWidget* w, const QColor& colour);
// A plain widget filled with `colour`, for bars and strips drawn as panels.
QWidget* ColourPanel(QWidget* parent, const QColor& colour);
QColor BackgroundColour(const QWidget* w);
QColor TextColour(const QWidget* w);
