/*
 * Asks what to do with a picture and reports the choice as the dialog's result code. The
 * constructor builds a framed question above a button strip of fixed height; the two buttons and
 * Escape each end the dialog through done() with their own constant.
 */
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
// Added to the client size only for centring, which therefore works with 284 by 185.
const QSize kFrameExtra(2, 42);

}  // namespace

TfrmWarnPicCompress::TfrmWarnPicCompress(QWidget* owner) : TBaseForm(owner)
{
    resize(kClient);
    // The question and the buttons' captions in one font: the box's.
    setFont(boxlook::Font(QStringLiteral("Tahoma"), 12));
    SetTitle(QString());
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Body"));
    // The body is placed by hand, not by a layout, so it takes the client size that resize() set
    // above.
    body->setGeometry(rect());
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A 1-pixel frame of the title colour round the light text panel.
    auto* border = new QWidget(body);
    boxlook::Paint(border, QColor(56, 93, 138));
    auto* frame = new QVBoxLayout(border);
    frame->setContentsMargins(1, 1, 1, 1);
    auto* questionPanel = new QWidget(border);
    boxlook::Paint(questionPanel, QColor(240, 240, 240));
    frame->addWidget(questionPanel);
    auto* text = new QVBoxLayout(questionPanel);
    text->setContentsMargins(10, 0, 10, 0);
    questionLabel_ = new QLabel(LoadResText(728), questionPanel);
    questionLabel_->setTextFormat(Qt::PlainText);
    questionLabel_->setWordWrap(true);
    questionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->addWidget(questionLabel_);

    buttonPanel_ = new QWidget(body);
    boxlook::Paint(buttonPanel_, boxlook::kButtonPanel);
    // This panel has no layout: the buttons are centred by hand, and (40 - 25) / 2 rounds down to
    // 7 pixels from the top.
    buttonPanel_->setFixedHeight(kButtonPanelHeight);
    sendAsFileButton_ = new TButtonLabel(buttonPanel_);
    sendAsFileButton_->SetCaption(LoadResText(729));
    sendAsFileButton_->SetMinWidth(100);
    sendAsFileButton_->SetAutoSizeEx(true);
    sendAsFileButton_->setGeometry(11, (kButtonPanelHeight - 25) / 2, sendAsFileButton_->width(), 25);
    continueButton_ = new TButtonLabel(buttonPanel_);
    continueButton_->SetCaption(LoadResText(730));
    continueButton_->SetMinWidth(80);
    // Caption, minimum width and auto-sizing are set before the placement below, which reads
    // width(). At 80 wide the button starts at 282 - 12 - 80 = 190, at 100 wide at 170.
    continueButton_->SetAutoSizeEx(true);
    // Right-aligned as at 190 + 80; a longer caption grows to the left.
    continueButton_->setGeometry(kClient.width() - 12 - continueButton_->width(), (kButtonPanelHeight - 25) / 2,
                                 continueButton_->width(), 25);
    connect(sendAsFileButton_, &TButtonLabel::OnClick, this, [this] { done(kSendAsFile); });
    connect(continueButton_, &TButtonLabel::OnClick, this, [this] { done(kCompress); });

    // The stretch gives the question all the height the button strip leaves: 143 - 40 = 103
    // pixels, its frame included.
    column->addWidget(border, 1);
    column->addWidget(buttonPanel_);
    boxlook::CentreOn(this, owner ? owner->window() : nullptr, kClient + kFrameExtra);
}

void TfrmWarnPicCompress::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        done(kSendNothing);
        return;
    }
    // The base class's handler is not called for other keys, so none of them can close the dialog
    // through it.
    e->ignore();
}
