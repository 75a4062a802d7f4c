#pragma once
#include "records/grouprecords.h"
#include "shell/base/baseform.h"

class QLabel;
class QLineEdit;
class QTextEdit;
class TButtonLabel;
class TGroupOptionsPanel;

// Shows a group's data and settings; an administrator changes name, description, logo and
// options. The caller's record is changed only when the service has taken the change.
class TfrmGroupSetting final : public TBaseForm {
    Q_OBJECT
public:
    TfrmGroupSetting(QWidget* owner, tagEnumGroupParam& record);
    ~TfrmGroupSetting() override;

    // Takes a chosen picture as the new logo; a refused one leaves the logo as it was.
    bool SetLogo(const QByteArray& bytes);

    QLabel* GroupNumberLabel() const { return groupNumberLabel_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QTextEdit* RemarkEdit() const { return remarkEdit_; }
    QLabel* LogoPicture() const { return logoPicture_; }
    TGroupOptionsPanel* Options() const { return options_; }
    TButtonLabel* OkButton() const { return okButton_; }
    TButtonLabel* LogoButton() const { return logoButton_; }

private:
    void Fill();
    void ShowLogo();
    void OkClick();
    void ChooseLogo();

    tagEnumGroupParam& record_;
    // The Base64 text sent back: the record's own until a new picture is chosen.
    QString logoText_;
    QLabel* groupNumberLabel_;
    QLineEdit* nameEdit_;
    QTextEdit* remarkEdit_;
    QLabel* logoPicture_;
    TGroupOptionsPanel* options_;
    TButtonLabel* okButton_;
    TButtonLabel* logoButton_;
};
