#include "chat/filerows/filerow.h"

#include "core/base/timeutil.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include <algorithm>

namespace {

constexpr int kNameWidth = 210;
constexpr int kNameHeight = 32;
constexpr int kLinkLeft = 215;
constexpr int kLinkWidth = 50;
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
// Reads at 5.7:1 on the white rows.
const QColor kGrey(102, 102, 102);

// Shows in `label` `name` shortened in the middle to the widest of the budgets 2 * kNameWidth,
// less a step of the font's average character width each, that fits within kNameHeight; the
// narrowest when none does. A wider budget takes no fewer lines, so the widest that fits is
// found by halving, in a few measures rather than one per step.
void ShowFittingName(QLabel& label, const QString& name)
{
    const QFontMetrics fm(label.font());
    const int step = std::max(fm.averageCharWidth(), 1);
    const int steps = (2 * kNameWidth - 1) / step;  // the budgets 2 * kNameWidth - k * step > 0
    const auto fitsAt = [&](int k) {
        label.setText(fm.elidedText(name, Qt::ElideMiddle, 2 * kNameWidth - k * step));
        return label.heightForWidth(kNameWidth) <= kNameHeight;
    };
    int fewest = 0;
    int most = steps;
    while (fewest < most) {
        const int k = (fewest + most) / 2;
        if (fitsAt(k))
            most = k;
        else
            fewest = k + 1;
    }
    label.setText(fm.elidedText(name, Qt::ElideMiddle, 2 * kNameWidth - fewest * step));
}

void Colour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// The row's link: underlined while the mouse is on it.
class TUnderlinedLink final : public TLinkLabel {
public:
    using TLinkLabel::TLinkLabel;

protected:
    void enterEvent(QEnterEvent* e) override
    {
        Underline(true);
        TLinkLabel::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override
    {
        Underline(false);
        TLinkLabel::leaveEvent(e);
    }

private:
    void Underline(bool on)
    {
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }
};

QString PercentText(qint64 done, qint64 total)
{
    const double share = total > 0 ? 100.0 * double(done) / double(total) : 0.0;
    return QString::asprintf("%.2f%%", share);
}

}  // namespace

TFileRow::TFileRow(int rowId, Kind kind, const tagChatAttachment& file, QWidget* parent)
    : QWidget(parent), rowId_(rowId), kind_(kind), file_(file)
{
    const bool group = kind == Kind::GroupFile;
    setFixedHeight(group ? kGroupHeight : kPersonHeight);
    BuildCommon(file.filename);
    const int line = group ? 52 : 32;
    if (group)
        GreyLabel(LoadResText(702) + file.reserved3, 5, 32)->setObjectName(QStringLiteral("SenderLabel"));
    GreyLabel(UnixMsToDateTime(file.reserved2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), 5, line)
        ->setObjectName(QStringLiteral("TimeLabel"));
    GreyLabel(SizeText(file.size), 150, line)->setObjectName(QStringLiteral("SizeLabel"));
    // The bar and its percentage take the second line while a download runs.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->y() == 32 && label != percent_)
            underBar_ << label;
    SetDownloading(false);
}

TFileRow::TFileRow(int rowId, const QString& fileName, QWidget* parent)
    : QWidget(parent), rowId_(rowId), kind_(Kind::Upload)
{
    setFixedHeight(kPersonHeight);
    BuildCommon(fileName);
    SetLinkText(LoadResText(101));
    bar_->show();
    percent_->show();
}

void TFileRow::BuildCommon(const QString& fileName)
{
    setObjectName(QStringLiteral("FileRow%1").arg(rowId_));
    setAutoFillBackground(true);

    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("NameLabel"));
    name_->setTextFormat(Qt::PlainText);
    name_->setWordWrap(true);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name_->setGeometry(5, 2, kNameWidth, kNameHeight);
    // As many lines as the label's height holds; a longer name is shortened in the middle
    // (the extension stays readable) and shows whole in the tooltip. Two lines hold no more
    // than 2 * kNameWidth pixels: only that much of the name is ever measured.
    const QString shown = IsolatedName(fileName);
    const QString fitting = NameWithinWidth(name_->fontMetrics(), shown, 2 * kNameWidth);
    name_->setText(fitting);
    if (name_->heightForWidth(kNameWidth) > kNameHeight)
        ShowFittingName(*name_, fitting);
    name_->setToolTip(PlainToolTip(shown));
    Colour(name_, kBlue);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setGeometry(5, 32, 200, 16);
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->hide();

    percent_ = new QLabel(QStringLiteral("0.00%"), this);
    percent_->setObjectName(QStringLiteral("PercentLabel"));
    percent_->move(kNameWidth, 32);
    percent_->setFixedHeight(16);
    Colour(percent_, kGreen);
    percent_->hide();

    link_ = new TUnderlinedLink(this);
    link_->setObjectName(QStringLiteral("DownloadLabel"));
    link_->SetAlignment(Qt::AlignCenter);
    SetTextColour(link_, kBlue);
    link_->SetHoverColour(kBlue);
    connect(link_, &QAbstractButton::clicked, this, [this] { emit LinkClicked(rowId_); });
}

void TFileRow::SetLinkText(const QString& text)
{
    link_->SetCaption(text);
    // "下载" fits 50 pixels; a longer caption grows into the row's right margin.
    const int width = std::max(kLinkWidth, link_->fontMetrics().horizontalAdvance(text) + 6);
    link_->setGeometry(kLinkLeft, 2, width, kNameHeight);
    setMinimumWidth(kLinkLeft + width + 5);
}

QLabel* TFileRow::GreyLabel(const QString& text, int x, int y)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    Colour(label, kGrey);
    label->adjustSize();
    label->move(x, y);
    label->setFixedHeight(16);
    return label;
}

void TFileRow::SetDownloading(bool on)
{
    if (kind_ == Kind::Upload)
        return;
    downloading_ = on;
    SetLinkText(LoadResText(on ? 101 : 143));
    SetProgress(0, 0);
    bar_->setVisible(on);
    percent_->setVisible(on);
    for (QLabel* label : underBar_)
        label->setVisible(!on);
}

void TFileRow::SetProgress(qint64 done, qint64 total)
{
    bar_->setValue(total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0);
    percent_->setText(PercentText(done, total));
    percent_->adjustSize();
}

void TFileRow::paintEvent(QPaintEvent*)
{
    // A soft bevel: light above, shadow below.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}
