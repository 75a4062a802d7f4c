#include "chat/pictures/frmwarnpiccompress.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QSize kClient(282, 143);
constexpr int kButtonPanelHeight = 40;
const QSize kFrameExtra(2, 42);

}  // namespace

TfrmWarnPicCompress::TfrmWarnPicCompress(QWidget* owner) : TBaseForm(owner)
{
    resize(kClient);
    SetTitle(QString());
    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setGeometry(rect());
    auto* column = new QVBoxLayout(panel2);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A 1-pixel frame of the title colour round the light text panel.
    auto* panel4 = new QWidget(panel2);
    boxlook::Paint(panel4, QColor(56, 93, 138));
    auto* frame = new QVBoxLayout(panel4);
    frame->setContentsMargins(1, 1, 1, 1);
    auto* panel5 = new QWidget(panel4);
    boxlook::Paint(panel5, QColor(240, 240, 240));
    frame->addWidget(panel5);
    auto* text = new QVBoxLayout(panel5);
    text->setContentsMargins(10, 0, 10, 0);
    label1_ = new QLabel(LoadResText(728), panel5);
    label1_->setTextFormat(Qt::PlainText);
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label1_->setFont(boxlook::Font(QStringLiteral("Tahoma"), 12));
    text->addWidget(label1_);

    panel1_ = new QWidget(panel2);
    boxlook::Paint(panel1_, boxlook::kButtonPanel);
    panel1_->setFixedHeight(kButtonPanelHeight);
    button1_ = new TButtonLabel(panel1_);
    button1_->SetCaption(LoadResText(729));
    button1_->SetMinWidth(100);
    button1_->SetAutoSizeEx(true);
    button1_->setGeometry(11, (kButtonPanelHeight - 25) / 2, button1_->width(), 25);
    button2_ = new TButtonLabel(panel1_);
    button2_->SetCaption(LoadResText(730));
    button2_->SetMinWidth(80);
    button2_->SetAutoSizeEx(true);
    // Right-aligned as at 190 + 80; a longer caption grows to the left.
    button2_->setGeometry(kClient.width() - 12 - button2_->width(), (kButtonPanelHeight - 25) / 2, button2_->width(),
                          25);
    connect(button1_, &TButtonLabel::OnClick, this, [this] { done(kSendAsFile); });
    connect(button2_, &TButtonLabel::OnClick, this, [this] { done(kCompress); });

    column->addWidget(panel4, 1);
    column->addWidget(panel1_);
    boxlook::CentreOn(this, owner ? owner->window() : nullptr, kClient + kFrameExtra);
}

void TfrmWarnPicCompress::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        done(kSendNothing);
        return;
    }
    e->ignore();
}
