/*
 * Sets up two looks: a plain filled background, and a page bar centred in a strip of fixed height.
 */
#include "company/companylook.h"

#include "shell/boxes/boxlook.h"
#include "shell/tabs/pagebar.h"

#include <QBoxLayout>
#include <QPalette>
#include <QWidget>

namespace {
constexpr QColor kPageBarTextColour{76, 81, 87};
}  // namespace

void FillBackground(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    // setPalette takes a whole palette, so only Window is changed in a copy of the widget's own.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

Tfmpagebar* AddPageBarStrip(QWidget* owner, QBoxLayout* column, int height)
{
    auto* strip = new QWidget(owner);
    strip->setObjectName(QStringLiteral("PageBarStrip"));
    strip->setFixedHeight(height);
    boxlook::Paint(strip, Qt::white);
    strip->setFont(boxlook::YaHei(13));
    QPalette pal = strip->palette();
    pal.setColor(QPalette::WindowText, kPageBarTextColour);
    strip->setPalette(pal);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 0, 6, 0);
    auto* pagebar = new Tfmpagebar(strip);
    // Equal stretches on both sides keep the bar in the middle at any width.
    row->addStretch(1);
    row->addWidget(pagebar, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addWidget(strip);
    return pagebar;
}
