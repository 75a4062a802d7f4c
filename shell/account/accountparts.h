#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QList>

class QFrame;

// The pieces the registration and password-recovery frames share: edits drawn on a picture of
// their own, the tab strip with its underline and the steps' picture buttons.

class TImageButton;
class TLinkLabel;
struct tagImgBtnFilename;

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

// The three tab links over a frame, separated by "|", with the bar under the selected one. The
// links keep their colour under the mouse: the bar and the colour show the choice.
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

    TLinkLabel* Tab(int tag) const { return tabs_.value(tag); }
    QFrame* Underline() const { return underline_; }

signals:
    void OnTabClick(int tag);

private:
    QList<TLinkLabel*> tabs_;
    QList<QLabel*> separators_;
    QFrame* underline_;
};

// A step's button: the picture of `names` at `geometry` with its caption (SetCaption) in white.
TImageButton* MakeStepButton(QWidget* parent, const QRect& geometry, const tagImgBtnFilename& names);
// A link in the frames' face, `pixels` high, in `colour`.
TLinkLabel* MakeFrameLink(QWidget* parent, int pixels, const QColor& colour);

// Puts a caption before an edit picture whose top is `editTop`: right-aligned at the edits'
// left margin of 150 pixels, growing to the left for longer texts, centred on the picture.
void PlaceCaption(QLabel* caption, int editTop);

// A label in the frames' face, `pixels` high, in `colour`.
QLabel* MakeFrameLabel(QWidget* parent, const QString& text, int pixels, const QColor& colour);
