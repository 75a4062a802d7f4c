/*
 * Builds the painted bar and its enabled button, and returns the button alone; the bar belongs to
 * `dialog` and the button to the bar, so Qt's parent ownership frees both.
 */
#include "company/clientpool/poolokbar.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

TButtonLabel* AddPoolOkBar(QWidget* dialog, const QRect& area, const QSize& size, int textId)
{
    auto* bar = new QWidget(dialog);
    bar->setObjectName(QStringLiteral("PanelBottom"));
    bar->setGeometry(area);
    boxlook::Paint(bar, boxlook::kButtonPanel);
    auto* ok = new TButtonLabel(bar);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->SetMinWidth(size.width());
    ok->SetAutoSizeEx(true);
    ok->setFixedHeight(size.height());
    ok->SetCaption(LoadResText(textId));
    ok->SetEnabledEx(true);
    return ok;
}
