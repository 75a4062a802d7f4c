/*
 * Translates between a tagGroupOptions record and a column of check boxes with two radio buttons.
 * SetValues() ticks the controls from a record and Values() builds a new record from their state,
 * so the controls are the only place the settings are held in between. The constructor builds the
 * controls first and then shows the defaults of tagGroupOptions through the same SetValues().
 */
#include "groups/groupoptions.h"

#include "core/text/restext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TGroupOptionsPanel::TGroupOptionsPanel(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto box = [this, column](const char* name, int text) {
        auto* b = new QCheckBox(LoadResText(text), this);
        b->setObjectName(QLatin1String(name));
        column->addWidget(b);
        return b;
    };
    apply_ = box("CheckBoxapply", 850);
    invite_ = box("CheckBoxinvite", 851);
    allowPerson_ = box("CheckBoxallowperson", 852);
    allowOrg_ = box("CheckBoxalloworg", 853);
    canSearch_ = box("CheckBoxcansearch", 854);
    autoExchange_ = box("CheckBoxautoexchange", 855);

    organisationGroup_ = new QGroupBox(LoadResText(858), this);
    organisationGroup_->setObjectName(QStringLiteral("OrganisationGroup"));
    auto* items = new QVBoxLayout(organisationGroup_);
    mesh_ = new QRadioButton(LoadResText(856), organisationGroup_);
    star_ = new QRadioButton(LoadResText(857), organisationGroup_);
    items->addWidget(mesh_);
    items->addWidget(star_);
    // Some languages need more than the usual width for the star form's long item.
    organisationGroup_->setFixedSize(std::max(704, organisationGroup_->sizeHint().width()), 84);
    column->addSpacing(6);
    column->addWidget(organisationGroup_);
    column->addStretch(1);
    // Runs last because it touches every control. A default record ticks all boxes but the invite
    // one and selects mesh, which is what Values() returns until a caller loads a record.
    SetValues({});
}

tagGroupOptions TGroupOptionsPanel::Values() const
{
    tagGroupOptions v;
    v.addmode = apply_->isChecked() ? 2 : 1;
    v.inviteauth = invite_->isChecked() ? 1 : 0;
    // Two boxes make one number: both ticked give 3, organisations alone 1, persons alone 2. With
    // neither ticked the result is also 2, so memtype is never 0.
    if (allowPerson_->isChecked() && allowOrg_->isChecked())
        v.memtype = 3;
    else if (allowOrg_->isChecked())
        v.memtype = 1;
    else
        v.memtype = 2;
    v.cansearch = canSearch_->isChecked() ? 1 : 0;
    v.autoex = autoExchange_->isChecked() ? 1 : 0;
    v.memvisual = star_->isChecked() ? 0 : 1;
    return v;
}

void TGroupOptionsPanel::SetValues(const tagGroupOptions& values)
{
    apply_->setChecked(values.addmode == 2);
    invite_->setChecked(values.inviteauth == 1);
    // Testing for "not the other kind" lets 3 tick both boxes, while 1 ticks only organisations
    // and 2 only persons.
    allowPerson_->setChecked(values.memtype != 1);
    allowOrg_->setChecked(values.memtype != 2);
    canSearch_->setChecked(values.cansearch == 1);
    autoExchange_->setChecked(values.autoex == 1);
    (values.memvisual == 1 ? mesh_ : star_)->setChecked(true);
}

void TGroupOptionsPanel::SetEditable(bool editable)
{
    // Disabling the group box also disables the two radio buttons inside it, so they are not
    // listed.
    for (QWidget* w : std::initializer_list<QWidget*>{apply_, invite_, allowPerson_, allowOrg_, canSearch_,
                                                      autoExchange_, organisationGroup_})
        w->setEnabled(editable);
}
