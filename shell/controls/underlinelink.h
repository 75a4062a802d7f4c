#pragma once
#include "shell/controls/linklabel.h"

// A link text that is underlined while the mouse is on it (and it is enabled), as the text
// buttons of the card and client bars are.
class TUnderlineLink : public TLinkLabel {
    Q_OBJECT
public:
    using TLinkLabel::TLinkLabel;

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void SetUnderline(bool on);
};
