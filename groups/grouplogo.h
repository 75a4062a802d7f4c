#pragma once
#include <QByteArray>

#include <optional>

class QLabel;
class QWidget;

// The logo of a group in the create and settings dialogs: 100 x 100, the file bytes kept as
// chosen, sent Base64-encoded.

inline constexpr qsizetype kMaxGroupLogoBytes = 614400;

// Shows `bytes` scaled into `image` when they are a BMP, JPEG, GIF or PNG picture of at most
// kMaxGroupLogoBytes and a logo's size; clears the picture and returns false otherwise.
bool ShowGroupLogo(QLabel* image, const QByteArray& bytes);

// A picture the user chose: too large or of another kind, a message says so, and nullopt
// tells the caller to drop its logo; else it is shown and returned.
std::optional<QByteArray> AcceptGroupLogo(QWidget* owner, QLabel* image, const QByteArray& bytes);

// Asks for a picture with the photo dialog; nullopt when it is cancelled.
std::optional<QByteArray> ChooseGroupPicture(QWidget* owner);

// The neutral picture shown before a group has a logo.
void ShowDefaultGroupLogo(QLabel* image);
