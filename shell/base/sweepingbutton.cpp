/*
 * Marks buttons with a dynamic property, so any QWidget can be asked; null or unmarked controls
 * give false.
 */
#include "shell/base/sweepingbutton.h"

#include <QAbstractButton>
#include <QVariant>

namespace {
constexpr char kSweepingProperty[] = "tesvSweeping";
}  // namespace

void MarkSweeping(QAbstractButton* button)
{
    button->setProperty(kSweepingProperty, true);
}

bool IsSweeping(const QWidget* control)
{
    return control && control->property(kSweepingProperty).toBool();
}
