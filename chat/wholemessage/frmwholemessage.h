#pragma once
#include "shell/base/baseform.h"

class TButtonLabel;
class TWholeTextView;

// The whole text of a long message, to read, select and copy: "复制全文" puts all of it on the
// clipboard as it was sent. It does not hold the chat box up: the user may chat on beside it.
class TfrmWholeMessage final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmWholeMessage(const QString& text, QWidget* owner = nullptr);
    ~TfrmWholeMessage() override;

    TWholeTextView* TextView() const { return textView_; }
    TButtonLabel* CopyButton() const { return copyButton_; }
    TButtonLabel* CloseButton() const { return closeButton_; }

private:
    void CopyClick();

    QString text_;
    TWholeTextView* textView_;
    TButtonLabel* copyButton_;
    TButtonLabel* closeButton_;
};

// Shows `text` in a TfrmWholeMessage over `owner`, which it closes with.
void ShowWholeMessage(QWidget* owner, const QString& text);
