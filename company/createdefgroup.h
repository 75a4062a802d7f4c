#pragma once
#include "company/defgroupform.h"
#include "records/companyrecords.h"

#include <memory>

class TFormDraft;

// Creates a discussion group of a company: name, introduction and picture. Result 1 once the
// service created the group; a refusal keeps the dialog open with what was entered. A creation
// whose outcome is not known closes it as well (UnknownOutcome), so that the caller reads the
// groups again before the user tries once more; what was entered comes back when it opens again.
class TfrmCreateDefGroup final : public TDefGroupForm {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{831, 277};

    TfrmCreateDefGroup(QWidget* owner, const QString& companyId);
    ~TfrmCreateDefGroup() override;

    // The code (IsOutcomeUnknown) of a creation whose answer was cut, so the group may exist,
    // or that the service made without naming it; 0 when the outcome is known.
    int UnknownOutcome() const { return unknownOutcome_; }

    // The new group's id and number, or null when the service refused (`code` says why).
    std::unique_ptr<tagCreateCompanygroupParam> CreateGroup(const QString& name, const QString& introduction,
                                                            const QString& pictureText, int& code);

protected:
    void OkClick() override;

private:
    QString companyId_;
    int unknownOutcome_ = 0;
    // What was typed and chosen, kept when the form closes on an unknown outcome or a log-off.
    TFormDraft* draft_;
};
