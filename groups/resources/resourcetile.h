#pragma once
#include "records/fixedgrouprecords.h"
#include "shell/base/focusframebutton.h"

class QLabel;
class TImageButton;

// One attachment of a resource: its type picture, its name cut to 100 px (whole in the hint)
// and an action button that stays hidden until a download starts. The outer frame shows a
// coloured border while the mouse is over the picture or the name. A running download draws a
// 100x3 bar under the name.
// The tile is a button for the keyboard and a screen reader, named by the file: Enter or Space
// reports Pressed (the mouse keeps its own ways, a double click on the name and the action
// button); arrows go on to the next tile. It shows the focus mark inside its edge.
class TResourceTile final : public TFocusFrameButton {
    Q_OBJECT
public:
    static constexpr QSize kSize{202, 52};

    TResourceTile(const tagGroupFileInfoParam& file, QWidget* parent);

    const tagGroupFileInfoParam& File() const { return file_; }
    QWidget* Inner() const { return inner_; }
    QLabel* Picture() const { return picture_; }
    QLabel* NameLabel() const { return name_; }
    TImageButton* ActionButton() const { return action_; }

    // Where the download bar sits on the inner panel.
    static constexpr QRect kBarRect{55, 37, 100, 3};
    // Draws done of total on the bar: grey with a green part while done < total, white
    // otherwise (also without a total).
    void SetProgress(qint64 done, qint64 total);
    void ClearProgress() { SetProgress(0, 0); }
    qint64 ProgressDone() const { return done_; }
    qint64 ProgressTotal() const { return total_; }
    // The action button's picture and visibility.
    void SetAction(const QString& picture, bool visible);
    const QString& ActionPicture() const { return actionPicture_; }

signals:
    void NameDoubleClicked();
    void ActionClicked();
    void Pressed();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void SetHovered(bool on);

    tagGroupFileInfoParam file_;
    QWidget* inner_;
    QLabel* picture_;
    QLabel* name_;
    TImageButton* action_;
    bool hovered_ = false;
    qint64 done_ = 0;
    qint64 total_ = 0;
    QString actionPicture_;
};
