#pragma once
#include <QFrame>

class QLabel;

// The flat button of the dialogs and frames: a 1-pixel border (the control's own colour), a
// face filling the rest and a centred caption on it. Under the mouse the caption turns the
// hover colour; while pressed it moves 2 pixels right and down. A click is raised when the
// press ends inside the button.
class TButtonLabel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCaptionPadding = 20;

    explicit TButtonLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    // With AutoSizeEx on, the width becomes MinWidth when the caption is narrower than
    // MinWidth minus the padding, else the caption's width plus the padding.
    void SetCaption(const QString& caption);

    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int width);

    bool AutoSizeEx() const { return autoSizeEx_; }
    void SetAutoSizeEx(bool on);

    // The value last set (false until then, while the button already works with the enabled
    // look). Setting it applies the enabled or the grey look and enables or disables clicks.
    bool TLEnabled() const { return tlEnabled_; }
    void SetEnabledEx(bool enabled);

    QFrame* Face() const { return face_; }
    QLabel* Label() const { return label_; }

signals:
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetPressed(bool pressed);
    void PlaceParts();

    QFrame* face_ = nullptr;
    QLabel* label_ = nullptr;
    QString caption_;
    int minWidth_ = 68;
    bool autoSizeEx_ = false;
    bool tlEnabled_ = false;
    bool pressed_ = false;
};
