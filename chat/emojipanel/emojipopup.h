#pragma once
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;
class TfmEmojiPanel;

// The whole rows of pictures the panel shows over a chat window's history.
inline constexpr int kEmojiPopupRows = 8;

// The emoji panel as a chat window shows it over its history, opened and closed by its 表情
// button. Opened from the keyboard the panel takes the keyboard (its tabs follow the button in
// the Tab chain); Escape closes it back to the button; a panel the focus has left closes; a
// picked picture closes it and is handed on. A click on the button leaves the focus where it was.
class TEmojiPopup final : public QObject {
    Q_OBJECT
public:
    // Made hidden inside `window`, `rows` whole rows of pictures high. `foot` tells where the
    // panel's lower edge goes, in the window's coordinates.
    TEmojiPopup(QWidget* window, QAbstractButton* opener, int rows, std::function<int()> foot);

    QWidget* Holder() const { return holder_; }
    TfmEmojiPanel* Panel() const { return panel_; }
    bool IsOpen() const;

    // The button's click.
    void Toggle();
    void Hide();
    // Puts the panel at its foot, above the window's other controls.
    void Place();

signals:
    // A picture was picked, and the panel has closed.
    void Picked(const QString& key);

private:
    QPointer<QAbstractButton> opener_;
    std::function<int()> foot_;
    QWidget* holder_ = nullptr;
    TfmEmojiPanel* panel_ = nullptr;
};
