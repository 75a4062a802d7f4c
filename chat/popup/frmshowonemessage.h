#pragma once
#include "shell/areas/windowhooks.h"

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QPropertyAnimation;
class TImageButton;

// The small frameless notice that slides up in the bottom-right corner when new messages
// (kind 1) or an exchange request (kind 2) arrive while the program is out of view. A click
// on the text hands its kind to OnClick and hides the notice; the close picture only hides it.
// No meta-object of its own: the program links it at start-up, and the chat library's shared
// meta-object file would bring the voice code and Qt Multimedia with it.
class TfrmShowOneMessage final : public QWidget, public INotifyPopup {
public:
    explicit TfrmShowOneMessage(QWidget* owner = nullptr);

    void SetMessage(const QString& text, int kind) override;
    // Places the notice in the work area's corner, slides it in and brings it forward over
    // other windows, leaving the active window and its keyboard focus as they are.
    void ShowPopup() override;

    int Kind() const { return kind_; }
    // The message, a link that Tab reaches and Space or Enter presses.
    TImageButton* MessageLink() const { return messageLink_; }
    QLabel* MessageText() const { return messageText_; }
    QLabel* TitleLabel() const { return titleLabel_; }
    TImageButton* CloseButton() const { return closeButton_; }
    QWidget* ClosePanel() const { return closePanel_; }

    // Where the notice stands in a work area: as wide and high from the screen's origin as
    // the work area is, less the window's size.
    static QPoint NoticePosition(const QRect& workArea, const QSize& window);

    static constexpr int kSlideMs = 300;

protected:
    // Escape hides it, as its close picture does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    TImageButton* messageLink_;
    QLabel* messageText_;
    QLabel* titleLabel_;
    TImageButton* closeButton_;
    QWidget* closePanel_;
    int kind_ = 0;
    QPointer<QPropertyAnimation> slide_;
};
