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

    QLineEdit* LabelEdit() const { return edit1_; }
    QLineEdit* ValueEdit() const { return edit2_; }

private:
    QLineEdit* edit1_;
    QLineEdit* edit2_;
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

    QLineEdit* LabelEdit() const { return edit1_; }
    QPlainTextEdit* ValueMemo() const { return memo1_; }

private:
    QLineEdit* edit1_;
    QPlainTextEdit* memo1_;
};
