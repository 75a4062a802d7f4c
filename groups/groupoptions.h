#pragma once
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;

// A group's admission and visibility settings as the service keeps them.
struct tagGroupOptions {
    int addmode = 2;  // 1 join freely, 2 an administrator approves, 3 by invitation only
    int inviteauth = 0;
    int memtype = 3;  // 1 companies, 2 persons, 3 both
    int cansearch = 1;
    int autoex = 1;
    int memvisual = 1;  // 1 mesh (members see each other), 0 star
};

// The controls of those settings, shared by the create and settings dialogs: six check boxes in
// one column and the organisation form below them. Values() reads the controls, SetValues()
// shows a group's record.
class TGroupOptionsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TGroupOptionsPanel(QWidget* parent = nullptr);

    tagGroupOptions Values() const;
    // addmode 3 cannot be shown by the apply box: it shows unticked, so saving gives 1.
    void SetValues(const tagGroupOptions& values);
    void SetEditable(bool editable);

    QCheckBox* CheckBoxapply() const { return apply_; }
    QCheckBox* CheckBoxinvite() const { return invite_; }
    QCheckBox* CheckBoxallowperson() const { return allowPerson_; }
    QCheckBox* CheckBoxalloworg() const { return allowOrg_; }
    QCheckBox* CheckBoxcansearch() const { return canSearch_; }
    QCheckBox* CheckBoxautoexchange() const { return autoExchange_; }
    QGroupBox* OrganisationGroup() const { return organisationGroup_; }
    QRadioButton* MeshItem() const { return mesh_; }
    QRadioButton* StarItem() const { return star_; }

private:
    QCheckBox* apply_;
    QCheckBox* invite_;
    QCheckBox* allowPerson_;
    QCheckBox* allowOrg_;
    QCheckBox* canSearch_;
    QCheckBox* autoExchange_;
    QGroupBox* organisationGroup_;
    QRadioButton* mesh_;
    QRadioButton* star_;
};
