#pragma once
#include "shell/base/baseform.h"

class QLabel;
class QLineEdit;
class QTextEdit;
class TButtonLabel;
class TFormDraft;
class TGroupOptionsPanel;
class TPlaceholderText;

// Creates an ordinary group with the user's default card: name, description, logo, options and
// organisation form. Created() tells the caller, after the dialog has closed, whether the
// service created the group; UnknownOutcome() the code (IsOutcomeUnknown) of a creation whose
// answer was cut, so the group may exist, or that made the group without naming it: either way
// the caller's list must be read again before the user tries once more.
class TfrmGroupCreate final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmGroupCreate(QWidget* owner = nullptr);
    ~TfrmGroupCreate() override;

    int Created() const { return created_; }
    // 0 when the outcome is known.
    int UnknownOutcome() const { return unknownOutcome_; }
    // Takes a chosen picture as the logo: refused when too large or not a picture the dialog
    // can show. Returns whether it became the logo.
    bool SetLogo(const QByteArray& bytes);
    const QByteArray& Logo() const { return logo_; }

    QLineEdit* NameEdit() const { return nameEdit_; }
    QTextEdit* RemarkEdit() const { return remarkEdit_; }
    QLabel* LogoPicture() const { return logoPicture_; }
    TGroupOptionsPanel* Options() const { return options_; }
    TButtonLabel* OkButton() const { return okButton_; }
    TButtonLabel* LogoButton() const { return logoButton_; }

    // Escape and the title strip's close ask first when the user would lose what they wrote.
    void reject() override;

private:
    void OkClick();
    void ChooseLogo();
    bool HasInput() const;

    int created_ = 0;
    int unknownOutcome_ = 0;
    QByteArray logo_;
    QLineEdit* nameEdit_;
    QTextEdit* remarkEdit_;
    TPlaceholderText* namePlaceholder_;
    TPlaceholderText* remarkPlaceholder_;
    QLabel* logoPicture_;
    TGroupOptionsPanel* options_;
    TButtonLabel* okButton_;
    TButtonLabel* logoButton_;
    // What was typed and chosen, kept when the form closes on an unknown outcome or a log-off.
    TFormDraft* draft_;
};
