#pragma once
#include <QLabel>

// A line of news in a window (why it came by itself, what was refused). A screen reader speaks
// it as it appears, as it speaks a desktop notification, even in a window that has not taken the
// focus: its accessible role is a notification, whose showing readers announce (a plain label's
// showing, and Qt's alert event, do not reach them on this desktop). What is spoken is its
// accessible name when one is set, else its text.
class TNoticeLabel final : public QLabel {
    Q_OBJECT
public:
    explicit TNoticeLabel(QWidget* parent = nullptr);
};
