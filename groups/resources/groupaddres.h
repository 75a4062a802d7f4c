#pragma once
#include "shell/base/baseform.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTextEdit;
class TFormDraft;

// A new notice or share of a company discussion group, a fixed group or a company, modal:
// a title, a text and a list of files of up to 10 MiB each. Submitting uploads the files and
// then publishes the resource for its owner; the dialog closes with 1 once the service has it,
// or may have it (UnknownOutcome), and otherwise keeps everything for another try.
class TfrmGroupAddRes final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{542, 431};

    TfrmGroupAddRes(QWidget* owner, const QString& ownerId, int restype, int ownerKind);

    void AttachClick();
    void SubmitClick();
    void ClearClick();
    // Removes the selected attachment; nothing without a selection.
    void RemoveSelectedAttachment();
    // Shows the context menu's item only while a row is selected.
    void ShowAttachmentMenu();

    // The attachments' full paths, in order.
    QStringList Paths() const;
    // The code (IsOutcomeUnknown) of a submission whose answer was cut, so the resource may
    // exist, or that the service made without naming it; 0 when the outcome is known.
    int UnknownOutcome() const { return unknownOutcome_; }

    QLineEdit* TitleEdit() const { return titleEdit_; }
    QTextEdit* BodyEdit() const { return bodyEdit_; }
    QListWidget* AttachmentList() const { return attachmentList_; }
    QPushButton* AttachButton() const { return attachButton_; }
    QPushButton* ClearButton() const { return clearButton_; }
    QPushButton* SubmitButton() const { return submitButton_; }
    QWidget* BottomBar() const { return bottomBar_; }
    QAction* RemoveAttachmentAction() const { return removeAttachmentAction_; }
    QLabel* FieldLabel(int n) const { return labels_[n]; }

    // Escape and the title strip's close ask first when the user would lose what they wrote.
    void reject() override;

private:
    int unknownOutcome_ = 0;
    QString ownerId_;
    int restype_;
    int ownerKind_;
    QLabel* labels_[3];
    QLineEdit* titleEdit_;
    QTextEdit* bodyEdit_;
    QPushButton* attachButton_;
    QPushButton* clearButton_;
    QListWidget* attachmentList_;
    QWidget* bottomBar_;
    QPushButton* submitButton_;
    QMenu* attachmentMenu_;
    QAction* removeAttachmentAction_;
    TFormDraft* draft_;
};
