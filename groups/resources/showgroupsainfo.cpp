#include "groups/resources/showgroupsainfo.h"

#include "core/base/timeutil.h"
#include "groups/resources/resourcetile.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"

#include <QLabel>
#include <QScrollArea>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr QColor kBorder{202, 201, 199};
constexpr QColor kLine{237, 228, 224};
constexpr QColor kTitleText{37, 39, 37};
constexpr QColor kTimeText{88, 88, 88};
constexpr int kHeadHeight = 93;
constexpr int kAttachHeight = 145;

QWidget* Line(QWidget* parent, const QColor& colour, bool vertical)
{
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    SetBackgroundColour(line, colour);
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

}  // namespace

TfrmShowGroupSAInfo::TfrmShowGroupSAInfo(QWidget* owner) : TfmBaseP(owner)
{
    resize(670, 529);
    setAutoFillBackground(true);
    SetBackgroundColour(this, Qt::white);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Line(this, kBorder, true));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    // Head: the title grows downwards (word wrap) and the head with it.
    auto* head = new QWidget(this);
    head->setMinimumHeight(kHeadHeight - 1);
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(18, 16, 62, 16);
    headColumn->setSpacing(12);
    title_ = new QLabel(head);
    title_->setObjectName(QStringLiteral("Label_title"));
    title_->setWordWrap(true);
    title_->setFont(boxlook::YaHei(13));
    SetTextColour(title_, kTitleText);
    time_ = new QLabel(head);
    time_->setObjectName(QStringLiteral("Label_time"));
    time_->setFont(boxlook::YaHei(13));
    SetTextColour(time_, kTimeText);
    headColumn->addWidget(title_);
    headColumn->addWidget(time_);
    column->addWidget(head);
    column->addWidget(Line(this, kLine, false));

    auto* bodyHolder = new QWidget(this);
    auto* bodyRow = new QVBoxLayout(bodyHolder);
    bodyRow->setContentsMargins(21, 1, 62, 8);
    body_ = new QTextBrowser(bodyHolder);
    body_->setObjectName(QStringLiteral("RichEdit1"));
    body_->setFrameShape(QFrame::NoFrame);
    body_->setOpenLinks(false);
    body_->setOpenExternalLinks(false);
    body_->setFont(boxlook::YaHei(13));
    SetTextColour(body_, kTitleText);
    bodyRow->addWidget(body_);
    column->addWidget(bodyHolder, 1);

    column->addWidget(Line(this, kLine, false));
    auto* attach = new QWidget(this);
    attach->setFixedHeight(kAttachHeight - 1);
    auto* attachRow = new QVBoxLayout(attach);
    attachRow->setContentsMargins(0, 3, 62, 3);
    scroll_ = new QScrollArea(attach);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tileBox_ = new QWidget;
    tileBox_->setAutoFillBackground(true);
    SetBackgroundColour(tileBox_, Qt::white);
    scroll_->setWidget(tileBox_);
    attachRow->addWidget(scroll_);
    column->addWidget(attach);
}

TfrmShowGroupSAInfo::~TfrmShowGroupSAInfo() = default;

QPoint TfrmShowGroupSAInfo::TilePos(int i)
{
    return {(i % 3) * 200 + ((i + 1) % 3) * 5, (i / 3) * 55 + 5};
}

void TfrmShowGroupSAInfo::SetDetail(std::unique_ptr<tagGroupGetResourceInfoParam> detail)
{
    if (!detail)
        return;
    detail_ = std::move(detail);
    title_->setText(detail_->title);
    time_->setText(ShortTimeText(detail_->uploaddate) + u' ' + detail_->sendname);
    body_->setPlainText(detail_->remark);

    qDeleteAll(tiles_);
    tiles_.clear();
    if (detail_->attachfiles) {
        for (const tagGroupFileInfoParam& file : *detail_->attachfiles) {
            auto* tile = new TResourceTile(file, tileBox_);
            tile->move(TilePos(int(tiles_.size())));
            tiles_.append(tile);
        }
    }
    const int rows = (int(tiles_.size()) + 2) / 3;
    tileBox_->setFixedSize(TilePos(2).x() + TResourceTile::kSize.width() + 5, rows * 55 + 5);
}
