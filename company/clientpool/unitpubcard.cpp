#include "company/clientpool/unitpubcard.h"

#include "card/imagecard.h"
#include "company/clientpool/comparecard.h"
#include "company/clientpool/poolokbar.h"
#include "company/companyops.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kUnitPubCardTitleText = 786;
constexpr int kBandText = 785;
constexpr int kUnitPubCardOkText = 100;
constexpr QSize kUnitPubCardClient{903, 547};
constexpr int kBandHeight = 40;
constexpr QColor kBandColour{252, 252, 252};
constexpr QColor kUnitPubCardLineColour{199, 201, 202};
constexpr QPoint kBandTextAt{340, 8};
constexpr int kUnitPubCardBarHeight = 41;
constexpr QSize kUnitPubCardOkSize{100, 26};
constexpr int kUploadedCardClass = 0;
}  // namespace

TfrmUnitpubcard::TfrmUnitpubcard(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmUnitpubcard"));
    setWindowTitle(LoadResText(kUnitPubCardTitleText));
    SetTitle(windowTitle());
    setFont(boxlook::YaHei(13));
    resize(kUnitPubCardClient);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("PanelBand"));
    band->setGeometry(0, 0, kUnitPubCardClient.width(), kBandHeight - 1);
    boxlook::Paint(band, kBandColour);
    bandLabel_ = new QLabel(LoadResText(kBandText), band);
    bandLabel_->setObjectName(QStringLiteral("LabelBand"));
    bandLabel_->setFont(boxlook::YaHei(15));
    bandLabel_->adjustSize();
    // A longer text than the design's moves left rather than off the band.
    bandLabel_->move(std::min(kBandTextAt.x(), std::max(0, kUnitPubCardClient.width() - bandLabel_->width() - 10)),
                     kBandTextAt.y());

    const int boxHeight = kUnitPubCardClient.height() - kBandHeight - kUnitPubCardBarHeight;
    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("CardBox"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    // A frame: the rows in it take the focus, and Tab scrolls to each.
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox_->setWidgetResizable(true);
    scrollBox_->setGeometry(0, kBandHeight, kUnitPubCardClient.width(), boxHeight);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollContent"));
    boxlook::Paint(content, Qt::white);
    rows_ = new QVBoxLayout(content);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    rows_->addStretch(1);
    scrollBox_->setWidget(content);
    boxlook::Paint(scrollBox_->viewport(), Qt::white);

    okButton_ = AddPoolOkBar(this,
                             QRect(0, kUnitPubCardClient.height() - kUnitPubCardBarHeight, kUnitPubCardClient.width(),
                                   kUnitPubCardBarHeight),
                             kUnitPubCardOkSize, kUnitPubCardOkText);
    okButton_->move((kUnitPubCardClient.width() - okButton_->width()) / 2,
                    (kUnitPubCardBarHeight - kUnitPubCardOkSize.height()) / 2);
    connect(okButton_, &TButtonLabel::OnClick, this, &TfrmUnitpubcard::OkClick);
    SetDefaultButton(okButton_);
    BuildTitleBar();
    boxlook::Paint(ContentArea(), kUnitPubCardLineColour);
    boxlook::CentreOn(this, owner, size());
}

TfrmUnitpubcard::~TfrmUnitpubcard() = default;

void TfrmUnitpubcard::SetCards(TSameCardPairs& pairs)
{
    pairs_ = &pairs;
    QWidget* content = scrollBox_->widget();
    const QPointer<TfrmUnitpubcard> self(this);
    for (TSameCardPair& pair : pairs) {
        pair.cardXml = DownloadCardData(pair.same.cardid);
        // Each download waits behind a box: the pool, and this dialog with it, may have gone.
        if (!self)
            return;
        auto* row = new Tfmcomparecard(content);
        // Rows stack above the stretch that keeps them at the top.
        rows_->insertWidget(rows_->count() - 1, row);
        // The pool's copy may be a picture card as well; other cards pass unchanged.
        row->SetCards(pair.cardXml, ConvertImageCardXml(pair.same.scarddata), pair.title);
        pair.row = row;
    }
}

void TfrmUnitpubcard::ReadChoices()
{
    if (!pairs_)
        return;
    for (TSameCardPair& pair : *pairs_) {
        if (pair.row)
            pair.choice = pair.row->Merge() ? pair.row->Side() : TSameCardPair::kNoMerge;
    }
}

QString TfrmUnitpubcard::DownloadCardData(const QString& cardId)
{
    const auto card = FetchCompanyCard(*this, cardId, kUploadedCardClass, QString());
    return card ? ShowableCardXml(card->carddata, card->cardtype) : QString();
}
