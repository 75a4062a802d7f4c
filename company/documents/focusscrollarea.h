#pragma once
#include <QScrollArea>

class QFocusEvent;
class QResizeEvent;

// A scroll area the keyboard scrolls (arrows, Page Up and Page Down) where its content has no
// control of its own to carry the focus there, as a long reason or approval record. It shows
// the program's focus mark inside its edge while the keyboard brought the focus to it
// (KeepsFocusFrame), drawn over the content, which would otherwise cover it.
class TFocusScrollArea final : public QScrollArea {
public:
    explicit TFocusScrollArea(QWidget* parent = nullptr);

    bool FocusMarkShown() const;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowMark();

    QWidget* mark_;
    bool focusFrame_ = false;
};
