#pragma once
#include "shell/base/imagebutton.h"
#include "shell/base/winmsgwidget.h"
#include "shell/waitbox/runoperation.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QFrame;
class QLabel;
class QScrollArea;

// Base of every dialog: a frameless window with a title strip of its own (logo, title, close
// button), which drags the window. The controls a dialog puts on itself move, in their order
// and with their geometry, into the content area below the strip when the strip is built (on
// the first show, or earlier by an explicit BuildTitleBar); the window grows by the strip and
// the 1-pixel border. Controls are placed by geometry or inside child widgets with their own
// layouts; a layout set on the dialog itself is not supported.
class TBaseForm : public TWinMsgWidget<QDialog> {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* owner = nullptr);
    ~TBaseForm() override;

    void BuildTitleBar();
    bool TitleBarBuilt() const { return clientPanel_ != nullptr; }
    // The title strip's caption, and the title a window list and a screen reader give the
    // dialog; an empty text gives the program's name. A dialog shown untitled takes that too.
    void SetTitle(const QString& text);

    // Closes the wait box that is up, as its thread's report would; nothing when none is.
    void CloseWaitBox();
    TfrmShowInfo* WaitBox() const { return waitBox_; }

    // Runs an operation thread behind a wait box (RunUnderWaitBox); true when its record may
    // be read.
    bool RunOperation(const std::shared_ptr<TThreadBase>& thread, const WaitBoxRun& run);
    bool RunOperation(const std::shared_ptr<TThreadBaseP>& thread, const WaitBoxRun& run);

    QFrame* ClientPanel() const { return clientPanel_; }
    QWidget* ContentArea() const { return content_; }
    // The scroll area round the content area of a dialog larger than its screen; null while
    // the dialog has always fitted.
    QScrollArea* ContentScroll() const { return contentScroll_; }
    // The dialog's button strip (or pager) along the foot of its content: on a screen too small
    // for the dialog it stays in view below the content, which scrolls above it, so the dialog
    // can always be finished. Named once, before the dialog is first shown.
    void SetButtonStrip(QWidget* strip);
    QAbstractButton* DefaultButton() const { return defaultButton_; }
    QFrame* TitlePanel() const { return titlePanel_; }
    QLabel* TitleLabel() const { return titleLabel_; }
    TImageButton* CloseImage() const { return closeImage_; }
    // Hidden: dialogs do not minimise.
    TImageButton* MinimiseImage() const { return minImage_; }
    QLabel* LogoImage() const { return logoImage_; }

    void setVisible(bool visible) override;

    // The session the dialog belongs to has ended without the user's say (the service logged the
    // account off): the dialog closes as rejected at once, never on a question the user may not
    // see. A form that joined the drafts (TFormDraft) keeps what was typed and chosen in it for the
    // account, to put it back when it opens again, and then returns true.
    bool EndWithSession();

    // Enter (Return or the keypad's) clicks `button` when the focused control leaves the key to
    // the dialog (line edits and lists do; buttons and multi-line texts take it themselves). A
    // button that acts on many things at once (MarkSweeping) is never taken.
    void SetDefaultButton(QAbstractButton* button);
    // Escape clicks `button`; without one Escape closes the dialog as its close button does.
    void SetCancelButton(QAbstractButton* button);
    // The dialog opens with the focus in `control` rather than in its first field or default
    // button: a text to read, select and copy that takes no typing.
    void SetOpeningFocus(QWidget* control);

protected:
    void Dispatch(WinMsgEvent& msg) override;
    // A worker's report (1034) to this dialog: closes the wait box.
    virtual void WMThreadDone(WinMsgEvent& msg);
    // Drags the dialog by its title strip, logo and title: surfaces, not buttons.
    bool eventFilter(QObject* obj, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TImageButton* MakeTitleButton(const QString& picture, int name);
    // A dialog larger than the screen it opens on takes the screen's available area, and its
    // content scrolls.
    void FitIntoScreen();
    // Takes the button strip out of the content into a foot of its own below it; returns the
    // height of the content above the strip.
    int DockButtonStrip();
    // The control a dialog opening gives the focus: the one SetOpeningFocus named, else its
    // first field, else its default button, else its first control below the title strip that
    // does not act on many things at once.
    QWidget* OpeningFocus() const;

    QPointer<TfrmShowInfo> waitBox_;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
    QPointer<QWidget> openingFocus_;
    QPointer<QWidget> buttonStrip_;
    // The control that had the focus when the dialog opened: it gets it back on close.
    QPointer<QWidget> focusBefore_;
    QFrame* clientPanel_ = nullptr;
    QWidget* content_ = nullptr;
    QScrollArea* contentScroll_ = nullptr;
    QFrame* titlePanel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    TImageButton* closeImage_ = nullptr;
    TImageButton* minImage_ = nullptr;
    QLabel* logoImage_ = nullptr;
    bool centred_ = false;
    // Where the dialog was shown, until the window system first reports a place of its own or
    // the user drags it.
    std::optional<QPoint> shownAt_;
    bool dragging_ = false;
    QPoint dragOffset_;
};
