#pragma once
#include "cards/editors/fieldeditor.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// How many lines the text of a TfrmText may hold.
enum class TTextLines {
    // A new field (a name, a company, a title): one line, and Enter presses OK.
    One,
    // An item's text as it stands, which may run over lines: Enter starts a new line.
    Many,
};

// Asks for one text: a new name, company, department or title field, an edited text item, a
// field over a picture region.
class TfrmText : public TFieldEditorDialog {
    Q_OBJECT
public:
    explicit TfrmText(QWidget* owner = nullptr, TTextLines lines = TTextLines::Many);

    // The caption and the field's hint become the prompt.
    void SetPrompt(const QString& prompt);
    void SetText(const QString& text);
    // The field's text, or the caption (the prompt) when the field is empty.
    QString GetText() const;

    // The field of a box of many lines, else null.
    QPlainTextEdit* Memo() const { return memo_; }
    // The field of a box of one line, else null.
    QLineEdit* LineEdit() const { return lineEdit_; }

private:
    QPlainTextEdit* memo_ = nullptr;
    QLineEdit* lineEdit_ = nullptr;
    // The prompt as given: an empty one is no text, though the title strip then shows the
    // program's name.
    QString caption_;
};
