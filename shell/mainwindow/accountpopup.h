#pragma once
#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QVBoxLayout;
class TImageButton;
class TLinkLabel;

// The drop-down under the account name: the user's photo beside the account's entries, one
// under another. It behaves as a menu: Escape, a click anywhere else and any other window
// coming up close it, Up and Down move between the entries, and the focus goes back to the
// control that opened it. A click on that control while it is open only closes it.
class TAccountPopup : public QFrame {
    Q_OBJECT
public:
    explicit TAccountPopup(QWidget* owner);

    // A new entry under the last one; its click closes the drop-down, then runs `onClick`.
    // The caller sets its caption.
    TLinkLabel* AddEntry(const char* name, std::function<void()> onClick);
    // The photo: a click on it runs `onClick` the same way.
    void SetPhotoClick(std::function<void()> onClick);

    TImageButton* PhotoButton() const { return photoButton_; }
    QLabel* PhotoImage() const { return photoImage_; }

    // Opens just under `opener`, from its left edge (moved left only as far as the screen
    // needs), with the focus on the first entry.
    void PopUnder(QWidget* opener);

signals:
    void Shown(bool shown);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QList<TLinkLabel*> Entries() const;

    TImageButton* photoButton_;
    QLabel* photoImage_;
    QVBoxLayout* entries_;
    QPointer<QWidget> opener_;
};
