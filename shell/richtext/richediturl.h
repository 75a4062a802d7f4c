#pragma once
#include "shell/richtext/guardedtext.h"
#include "shell/richtext/linkruns.h"

#include <functional>

// A rich text view that shows the web addresses in its text as links and reports a left
// click on any link (a detected address or a link run a program wrote): the link's
// characters are selected and OnURLClick gives their text; a run that stands for an action
// (IsActionHref) raises OnActionClick with its anchor instead. Links are never opened here;
// the receiver decides (OpenSafeLink).
//
// The keyboard reaches every link: Tab and Shift+Tab move a focus mark from link to link
// (beginning with the links in sight), Enter or Space acts as a click, and the menu key or
// Shift+F10 asks for the context menu at the link. A link's tool tip names the address it opens. Objects (pictures) whose anchor comes from
// NewObjectHref are links for the keyboard only: their owner handles the mouse on them.
// A view the keyboard brought the focus to shows the program's focus frame inside its edge,
// so that the focus is seen even where no link is marked.
class TRichEditURL : public TGuardedTextBrowser {
    Q_OBJECT
public:
    explicit TRichEditURL(QWidget* parent = nullptr);

    // Names the object at a position for screen readers while the focus mark is on it.
    void SetObjectNamer(std::function<QString(int position)> namer);
    // The link run the selection covers exactly (the focus mark); empty when none.
    TTextRun FocusedRun() const;
    // The address a link's text opens, shown as the link's tool tip; empty for none. By default
    // the address the safe opener makes of the text; a window that changes the text before it
    // opens it gives its own.
    void SetLinkTarget(std::function<QString(const QString& linkText)> target);
    // The tool tip of the link at `viewportPos`; empty off a link that opens an address.
    QString LinkToolTipAt(const QPoint& viewportPos) const;

signals:
    void OnURLClick(const QString& url);
    void OnActionClick(const QString& actionId);
    // Enter or Space on an object: the object's position.
    void OnObjectKey(int position);

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ContentsChanged(int position, int removed, int added);
    void DetectAddresses(int from, int to);
    void Activate(const TTextRun& run);
    // The link run under `viewportPos` with its anchor; empty off a link.
    TTextRun LinkRunUnder(const QPoint& viewportPos, QString& href) const;
    // Puts the focus mark on the first link from `position` on (`next`) or before it.
    bool FocusLinkFrom(int position, bool next);
    // Where a menu asked for from the keyboard opens, in the viewport.
    QPoint KeyboardMenuPoint() const;
    void NameFocusedObject();

    bool detecting_ = false;
    bool focusFrame_ = false;
    std::function<QString(int)> objectNamer_;
    std::function<QString(const QString&)> linkTarget_;
    bool namingObject_ = false;
    QString ownName_;  // the accessible name the view has while no object is named
};
