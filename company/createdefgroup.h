#pragma once
#include "company/defgroupform.h"
#include "records/companyrecords.h"

#include <memory>

// Creates a discussion group of a company: name, introduction and picture. Result 1 once the
// service created the group; a refusal keeps the dialog open with what was entered.
class TfrmCreateDefGroup final : public TDefGroupForm {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{831, 277};

    TfrmCreateDefGroup(QWidget* owner, const QString& companyId);
    ~TfrmCreateDefGroup() override;

    // The new group's id and number, or null when the service refused (`code` says why).
    std::unique_ptr<tagCreateCompanygroupParam> CreateGroup(const QString& name, const QString& introduction,
                                                            const QString& pictureText, int& code);

protected:
    void OkClick() override;

private:
    QString companyId_;
};
