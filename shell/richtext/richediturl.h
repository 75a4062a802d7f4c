#pragma once
#include "shell/richtext/guardedtext.h"

// A rich text view that shows the web addresses in its text as links and reports a left
// click on any link (a detected address or a link run a program wrote): the link's
// characters are selected and OnURLClick gives their text; a run that stands for an action
// (IsActionHref) raises OnActionClick with its anchor instead. Links are never opened here;
// the receiver decides (OpenSafeLink).
class TRichEditURL : public TGuardedTextBrowser {
    Q_OBJECT
public:
    explicit TRichEditURL(QWidget* parent = nullptr);

signals:
    void OnURLClick(const QString& url);
    void OnActionClick(const QString& actionId);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void ContentsChanged(int position, int removed, int added);
    void DetectAddresses(int from, int to);

    bool detecting_ = false;
};
