#pragma once
#include "company/defgroupform.h"
#include "records/grouprecords.h"

// Shows a discussion group's number, name, introduction and picture; its administrators
// (any level but 0) change them. A save writes the sent values into the group record, sets
// Saved() and closes with result 1; a refusal keeps the dialog open.
class TfrmDefGroupInfo final : public TDefGroupForm {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{709, 323};

    // `group` (or null) must outlive the dialog.
    TfrmDefGroupInfo(QWidget* owner, tagEnumGroupParam* group);
    ~TfrmDefGroupInfo() override;

    bool Saved() const { return saved_; }
    bool LogoChanged() const { return logoChanged_; }
    QLabel* NumberLabel() const { return numberLabel_; }

protected:
    void OkClick() override;
    void PictureTaken() override { logoChanged_ = true; }

private:
    tagEnumGroupParam* group_;
    int memlevel_ = 0;
    bool logoChanged_ = false;
    bool saved_ = false;
    QLabel* numberLabel_;
};
