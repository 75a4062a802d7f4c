#pragma once
#include <QColor>
#include <QWidget>

// The grey of secondary text (a row's second line, a caption beside its value): lighter than
// the main text, yet 4.5:1 or more on white, on the panels' light greys and on a selected row's
// blue, so the lists and forms that take it read alike.
inline constexpr QColor kSecondaryTextColour{90, 91, 91};
// The blue of links and of the notices' titles drawn as links: 4.5:1 or more on white, on the
// panels' light greys and on a selected row's blue.
inline constexpr QColor kLinkTextColour{0, 94, 189};
// The blue of titles and chosen tabs on the panels' middle grey (199, 201, 202), where the link
// blue falls short of 4.5:1.
inline constexpr QColor kLinkOnGreyColour{0, 79, 158};
// The red of a returned document's notice and status, as readable as the link blue.
inline constexpr QColor kAlertTextColour{187, 33, 33};

// Paints `w`'s background in `colour` in every palette group (a disabled control keeps the
// colour it was given).
void SetBackgroundColour(QWidget* w, const QColor& colour);
// The same for the text colour.
void SetTextColour(QWidget* w, const QColor& colour);
// A plain widget filled with `colour`, for bars and strips drawn as panels.
QWidget* ColourPanel(QWidget* parent, const QColor& colour);
QColor BackgroundColour(const QWidget* w);
QColor TextColour(const QWidget* w);
