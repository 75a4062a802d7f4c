#include "cards/pickers/assigncard.h"

#include "cards/pickers/selusernew.h"
#include "cards/pickers/userlistview.h"
#include "core/base/intlrules.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QSize kClient{724, 550};
constexpr int kButtonBarHeight = 50;
constexpr QColor kAssignCardFormColour{237, 240, 247};
constexpr QColor kAssignCardFrameColour{199, 200, 202};
constexpr QColor kButtonColour{181, 185, 186};

}  // namespace

TfrmAssignCard::TfrmAssignCard(QWidget* owner) : TBaseForm(owner)
{
    resize(kClient);
    setFont(boxlook::YaHei(13));
    panel1_ = ColourPanel(this, kAssignCardFormColour);
    panel1_->setGeometry(0, 0, kClient.width(), kClient.height() - kButtonBarHeight);
    auto* row = new QHBoxLayout(panel1_);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    fmSelUserNew1_ = new TfmSelUserNew(panel1_);
    fmSelUserNew1_->setObjectName(QStringLiteral("fmSelUserNew1"));
    fmSelUserNew1_->setFixedWidth(345);
    row->addWidget(fmSelUserNew1_);

    auto* panel3 = ColourPanel(panel1_, kAssignCardFrameColour);
    auto* listColumn = new QVBoxLayout(panel3);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto* panel4 = new QWidget(panel3);
    panel4->setFixedHeight(41);
    label1_ = new QLabel(LoadResText(561), panel4);
    label1_->setObjectName(QStringLiteral("Label1"));
    auto* titleRow = new QHBoxLayout(panel4);
    titleRow->setContentsMargins(10, 0, 10, 0);
    titleRow->addWidget(label1_);
    auto* panel5 = ColourPanel(panel3, kAssignCardFrameColour);
    auto* inner = new QVBoxLayout(panel5);
    inner->setContentsMargins(1, 1, 1, 1);
    fmUserListView1_ = new TfmUserListView(panel5);
    fmUserListView1_->setObjectName(QStringLiteral("fmUserListView1"));
    fmUserListView1_->setAutoFillBackground(true);
    SetBackgroundColour(fmUserListView1_, Qt::white);
    inner->addWidget(fmUserListView1_);
    listColumn->addWidget(panel4);
    listColumn->addWidget(panel5, 1);
    row->addWidget(panel3, 1);
    fmUserListView1_->installEventFilter(this);

    auto* panel2 = ColourPanel(this, kAssignCardFrameColour);
    panel2->setGeometry(0, kClient.height() - kButtonBarHeight, kClient.width(), kButtonBarHeight);
    buttonLabel1_ = new TButtonLabel(panel2);
    buttonLabel1_->setObjectName(QStringLiteral("ButtonLabel1"));
    buttonLabel1_->setCursor(Qt::PointingHandCursor);
    boxlook::Paint(buttonLabel1_, kButtonColour);
    buttonLabel1_->SetMinWidth(68);
    buttonLabel1_->SetAutoSizeEx(true);
    buttonLabel1_->SetCaption(LoadResText(604));
    buttonLabel1_->resize(buttonLabel1_->width(), 28);
    buttonLabel1_->move(kClient.width() - 10 - buttonLabel1_->width(), 1 + (kButtonBarHeight - 1 - 28) / 2);
    connect(buttonLabel1_, &TButtonLabel::OnClick, this, &TfrmAssignCard::ButtonLabel1Click);
    SetDefaultButton(buttonLabel1_);

    fmSelUserNew1_->OnAccount = [this](int kind, const QString& account) { AccountEntered(kind, account); };
    fmSelUserNew1_->OnUsers = [this](std::optional<QStringList> lines, int code) { UsersPicked(lines, code); };

    setWindowTitle(LoadResText(120));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmAssignCard::~TfrmAssignCard() = default;

bool TfrmAssignCard::eventFilter(QObject* obj, QEvent* e)
{
    // The list follows the dialog's size: it is the last thing laid out when the dialog resizes.
    if (obj == fmUserListView1_ && e->type() == QEvent::Resize)
        fmUserListView1_->Relayout();
    return TBaseForm::eventFilter(obj, e);
}

void TfrmAssignCard::AccountEntered(int, const QString& account)
{
    const QString trimmed = account.trimmed();
    if (!trimmed.isEmpty())
        fmUserListView1_->AddUsers({trimmed + u'=' + FormatAccountText(trimmed)});
}

void TfrmAssignCard::UsersPicked(const std::optional<QStringList>& lines, int code)
{
    if (code != 2)
        return;
    if (lines)
        fmUserListView1_->AddUsers(*lines);
    fmUserListView1_->Relayout();
}

void TfrmAssignCard::ButtonLabel1Click()
{
    done(1);
}

std::optional<QStringList> TfrmAssignCard::GetRecipientIds() const
{
    return fmUserListView1_->GetUserIds();
}

QString TfrmAssignCard::GetRecipientName(const QString& id) const
{
    return fmUserListView1_->GetUserName(id);
}
