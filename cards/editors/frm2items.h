#pragma once
#include "cards/editors/fieldeditor.h"

class QLineEdit;
class QPlainTextEdit;

// Asks for a labelled field: a short label ("电话:") and its value. The caption is the kind's
// prompt. The caller trims both.
class Tfrm2Items : public TFieldEditorDialog {
    Q_OBJECT
public:
    explicit Tfrm2Items(QWidget* owner = nullptr);

    void SetLabel(const QString& label);
    void SetKind(int kind);
    QString GetLabel() const;
    QString GetValue() const;

    QLineEdit* LabelEdit() const { return labelEdit_; }
    QLineEdit* ValueEdit() const { return valueEdit_; }

private:
    QLineEdit* labelEdit_;
    QLineEdit* valueEdit_;
};

// The same for the "other" field (106), whose value may run over several lines.
class Tfrm2Itemsbig : public TFieldEditorDialog {
    Q_OBJECT
public:
    explicit Tfrm2Itemsbig(QWidget* owner = nullptr);

    void SetLabel(const QString& label);
    void SetKind(int kind);
    QString GetLabel() const;
    // The lines joined by CR LF, as stored cards carry line breaks.
    QString GetValue() const;

    QLineEdit* LabelEdit() const { return labelEdit_; }
    QPlainTextEdit* ValueMemo() const { return valueMemo_; }

private:
    QLineEdit* labelEdit_;
    QPlainTextEdit* valueMemo_;
};
