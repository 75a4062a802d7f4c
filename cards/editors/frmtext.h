#pragma once
#include "cards/editors/fieldeditor.h"

#include <QString>

class QPlainTextEdit;

// Asks for one text: a new name, company, department or title field, an edited text item, a
// field over a picture region.
class TfrmText : public TFieldEditorDialog {
    Q_OBJECT
public:
    explicit TfrmText(QWidget* owner = nullptr);

    // The caption and the memo's hint become the prompt.
    void SetPrompt(const QString& prompt);
    void SetText(const QString& text);
    // The memo's text, or the caption (the prompt) when the memo is empty.
    QString GetText() const;

    QPlainTextEdit* Memo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
    // The prompt as given: an empty one is no text, though the title strip then shows the
    // program's name.
    QString caption_;
};
