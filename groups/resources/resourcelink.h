#pragma once
#include "shell/base/focusframebutton.h"

class QLabel;

// A picture and a caption that act as one link button: the hover picture while the mouse is
// over it, the whole link shifted by its margin while it is held, clicked() (and Clicked()) when
// a press ends on it or on Space or Enter while it has the focus, which Tab gives it. The
// caption is the accessible name.
class TResourceLink final : public TFocusFrameButton {
    Q_OBJECT
public:
    static constexpr int kShift = 2;

    TResourceLink(const QString& normal, const QString& hover, QWidget* parent);

    void SetCaption(const QString& caption);
    QLabel* Caption() const { return caption_; }
    QLabel* Picture() const { return picture_; }

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void ShowPicture(const QString& name);
    void Place(bool pressed);

    QString normal_;
    QString hover_;
    QLabel* picture_;
    QLabel* caption_;
};
