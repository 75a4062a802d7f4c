#pragma once
#include "shell/base/baseform.h"

class QLabel;
class QPlainTextEdit;
class TButtonLabel;

// The program's message box: sizes itself to its text (a long one wraps and scrolls inside a
// box of bounded size) and offers OK, OK and Cancel, or Yes
// and No. Results are 1 for the first button or Enter and 2 for the second or Escape, also
// when only one button shows; closing it by the title strip gives neither.
class TfrmDefInfoBox final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmDefInfoBox(QWidget* owner = nullptr);
    ~TfrmDefInfoBox() override;

    // buttons: 0 OK, 2 Yes and No, 3 OK and Cancel with Cancel as the default, any other
    // value OK and Cancel. Sizes and places the box; the message is also the box's accessible
    // description.
    void Setup(const QString& caption, const QString& message, int buttons);

    QString Caption() const { return caption_; }
    QString Message() const { return message_; }
    // The content below the title strip, and its parts.
    QWidget* ContentPanel() const { return contentPanel_; }
    QWidget* ButtonPanel() const { return buttonPanel_; }
    QWidget* TextPanel() const { return textPanel_; }
    QLabel* TextLabel() const { return textLabel_; }
    // Shows a text too wide or too tall for the label, wrapped and scrolled; hidden otherwise.
    QPlainTextEdit* LongText() const { return longText_; }
    TButtonLabel* FirstButton() const { return firstButton_; }
    TButtonLabel* SecondButton() const { return secondButton_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LayoutText(const QString& message, int buttons);
    QSize LongTextSize(const QString& message) const;

    QString caption_;
    QString message_;
    QWidget* contentPanel_;
    QWidget* buttonPanel_;
    QWidget* textPanel_;
    QLabel* textLabel_;
    QPlainTextEdit* longText_;
    TButtonLabel* firstButton_;
    TButtonLabel* secondButton_;
    bool keepOnEnter_ = false;
};
