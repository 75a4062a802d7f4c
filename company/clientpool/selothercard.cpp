/*
 * Gathers cards picked at the left into chips at the right. The picker's confirmation runs
 * OnGoDest, which adds the selected cards to the chips and lays them out. GetSelectedIds and
 * GetSelectedName read straight from the chips, so the dialog must still exist when its result is
 * fetched. The layout is in fixed pixels derived from the client size, and a short timer starts
 * the folder load once the event loop runs.
 */
#include "company/clientpool/selothercard.h"

#include "cards/pickers/selcard.h"
#include "cards/pickers/userlistview.h"
#include "company/clientpool/poolokbar.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kSelOtherCardTitleText = 782;
constexpr int kCardsText = 776;
constexpr int kChipsText = 783;
constexpr int kSelOtherCardOkText = 100;
constexpr QSize kSelOtherCardClient{586, 516};
constexpr QColor kSelOtherCardFaceColour{236, 241, 245};
constexpr QColor kSelOtherCardTextColour{37, 39, 37};
constexpr QColor kPickerFrame{200, 201, 203};
constexpr QColor kChipsFrame{199, 201, 202};
constexpr int kPadding = 10;
constexpr int kTopHeight = 27;
constexpr QPoint kCardsTextAt{5, 2};
constexpr QPoint kChipsTextAt{285, 2};
constexpr QSize kPickerSize{280, 438};
constexpr int kGap = 3;
constexpr int kSelOtherCardBarHeight = 41;
constexpr QSize kSelOtherCardOkSize{100, 26};
constexpr QPoint kSelOtherCardOkAt{232, 8};

// A one-pixel frame of `colour` around `inner`, placed at `area`.
QWidget* Framed(QWidget* parent, QWidget* inner, const QColor& colour, const QRect& area)
{
    auto* frame = new QWidget(parent);
    boxlook::Paint(frame, colour);
    frame->setGeometry(area);
    auto* layout = new QVBoxLayout(frame);
    // The inner widget leaves one pixel free at each side, where the frame's own colour shows as
    // the line.
    layout->setContentsMargins(1, 1, 1, 1);
    inner->setParent(frame);
    layout->addWidget(inner);
    return frame;
}
}  // namespace

TfrmSelothercard::TfrmSelothercard(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmSelothercard"));
    setWindowTitle(LoadResText(kSelOtherCardTitleText));
    SetTitle(windowTitle());
    setFont(boxlook::YaHei(13));
    resize(kSelOtherCardClient);

    for (const auto& [text, at] : {std::pair{kCardsText, kCardsTextAt}, std::pair{kChipsText, kChipsTextAt}}) {
        auto* label = new QLabel(LoadResText(text), this);
        label->setFont(boxlook::YaHei(13));
        SetTextColour(label, kSelOtherCardTextColour);
        label->adjustSize();
        // The offsets count from the padding: the texts start at x 15 and 295, both at y 12.
        label->move(QPoint(kPadding, kPadding) + at);
    }

    // Made without a parent; Framed hands it to the frame, which then owns it.
    cardPicker_ = new TfmSelCard;
    cardPicker_->setObjectName(QStringLiteral("CardPicker"));
    const QRect pickerArea(QPoint(kPadding, kPadding + kTopHeight), kPickerSize);
    Framed(this, cardPicker_, kPickerFrame, pickerArea);
    cardPicker_->OnConfirmed = [this] { OnGoDest(); };

    userList_ = new TfmUserListView;
    userList_->setObjectName(QStringLiteral("Chips"));
    userList_->setAutoFillBackground(true);
    SetBackgroundColour(userList_, Qt::white);
    // QRect::right() is the last column inside, hence the + 1: 289 + 1 + 3 puts the chips at 293,
    // and 586 - 10 - 293 leaves them 283 pixels.
    const int chipsLeft = pickerArea.right() + 1 + kGap;
    Framed(
        this, userList_, kChipsFrame,
        QRect(chipsLeft, pickerArea.top(), kSelOtherCardClient.width() - kPadding - chipsLeft, kPickerSize.height()));
    userList_->installEventFilter(this);

    // The bar's top is 516 - 41 = 475, just where the two frames end (37 + 438).
    okButton_ = AddPoolOkBar(this,
                             QRect(0, kSelOtherCardClient.height() - kSelOtherCardBarHeight,
                                   kSelOtherCardClient.width(), kSelOtherCardBarHeight),
                             kSelOtherCardOkSize, kSelOtherCardOkText);
    okButton_->move(kSelOtherCardOkAt);
    connect(okButton_, &TButtonLabel::OnClick, this, &TfrmSelothercard::OkClick);

    loadTimer_ = new QTimer(this);
    loadTimer_->setSingleShot(true);
    loadTimer_->setInterval(10);
    connect(loadTimer_, &QTimer::timeout, cardPicker_, &TfmSelCard::LoadFolders);
    loadTimer_->start();
    BuildTitleBar();
    boxlook::Paint(ContentArea(), kSelOtherCardFaceColour);
    boxlook::CentreOn(this, owner, size());
}

TfrmSelothercard::~TfrmSelothercard() = default;

void TfrmSelothercard::OnGoDest()
{
    // No value means nothing was handed over: the chips stay as they are and are merely laid out
    // again.
    if (const std::optional<QStringList> lines = cardPicker_->GetSelectedCards())
        userList_->AddUsers(*lines);
    userList_->Relayout();
}

std::optional<QStringList> TfrmSelothercard::GetSelectedIds() const
{
    return userList_->GetUserIds();
}

QString TfrmSelothercard::GetSelectedName(const QString& cardId) const
{
    return userList_->GetUserName(cardId);
}

bool TfrmSelothercard::eventFilter(QObject* obj, QEvent* e)
{
    // The chips' columns follow the list's width, known only once it is laid out.
    if (obj == userList_ && e->type() == QEvent::Resize)
        userList_->Relayout();
    // The resize is passed on too, so the list still handles it itself.
    return TBaseForm::eventFilter(obj, e);
}
