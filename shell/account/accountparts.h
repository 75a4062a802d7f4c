#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QList>

class QFrame;

// The pieces the registration and password-recovery frames share: link labels that report a
// click, edits drawn on a picture of their own, and the tab strip with its underline.

// A label that reports a left click released over it.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(QWidget* parent = nullptr);

signals:
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
};

// A borderless line edit on its background picture (its Tag): entering the edit shows
// "IDP_PNG_EDITBG_ENTER", leaving it "IDP_PNG_EDITBG_EXIT".
class TBgEdit : public QLineEdit {
    Q_OBJECT
public:
    // The picture is made beside the edit, 260x36 at `at`; the edit sits inside it.
    TBgEdit(QWidget* parent, const QPoint& at);

    QLabel* Image() const { return image_; }
    void ShowUnfocused();
    // Hint (tool tip) and text hint (placeholder) at once.
    void SetHints(const QString& text);
    // Shows or hides the edit with its picture.
    void SetShown(bool shown);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QLabel* image_;
};

// The three tab labels over a frame, separated by "|", with the bar under the selected one.
class TLinkTabs : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kSelected{13, 111, 184};
    static inline const QColor kNormal{62, 58, 57};

    explicit TLinkTabs(QWidget* parent);

    // Captions of the tabs (Tags 0, 1, 2); the labels are laid out again.
    void SetCaptions(const QStringList& captions);
    // Underline under the tab, its colour selected and the others normal.
    void Mark(int tag);

    TClickLabel* Tab(int tag) const { return tabs_.value(tag); }
    QFrame* Underline() const { return underline_; }

signals:
    void OnTabClick(int tag);

private:
    QList<TClickLabel*> tabs_;
    QList<QLabel*> separators_;
    QFrame* underline_;
};

struct tagImgBtnFilename;

// An image button of the base frame at `geometry` with its caption label centred over it;
// both report clicks. The picture starts as the names' normal one.
void MakeCaptionedButton(QWidget* parent, const QRect& geometry, const tagImgBtnFilename& names, TClickLabel*& image,
                         TClickLabel*& caption);
// Centres the caption over its image again after its text changed.
void CentreCaption(QLabel* image, QLabel* caption);

// Puts a caption before an edit picture whose top is `editTop`: right-aligned at the edits'
// left margin of 150 pixels, growing to the left for longer texts, centred on the picture.
void PlaceCaption(QLabel* caption, int editTop);

// The text colours of a label.
void SetLabelColour(QLabel* label, const QColor& colour);
// A label in the frames' face, `pixels` high, in `colour`.
QLabel* MakeFrameLabel(QWidget* parent, const QString& text, int pixels, const QColor& colour);
