/*
 * Builds a one-line page navigator and turns arrow clicks and typed numbers into page requests.
 * Clicks go through ArrowClick; Enter in the field is caught by an event filter and goes through
 * PageFieldEnter, and both end in RequestPage, which calls the owner's callback if one is set. The
 * target is worked out from the stored page and page count, which change only in SetCurrentPage
 * and SetPageCount. A request leaves the stored page as it is: until the owner calls
 * SetCurrentPage, the arrows still count from the old page.
 */
#include "shell/tabs/pagebar.h"

#include "core/base/log.h"
#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr int kPageNumberName = 5079;

QFont YaHeiPixels(int pixels)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(pixels);
    return f;
}

// The role depends on the widget: a line edit draws its text with Text, a label with WindowText,
// so the wrong role would leave the colour on screen unchanged.
void SetRoleColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

const QColor kFieldText(89, 87, 87);

}  // namespace

Tfmpagebar::Tfmpagebar(QWidget* owner) : TfmBaseP(owner)
{
    resize(206, 22);
    auto* row = new QHBoxLayout(this);
    // The arrows keep two pixels beside their glyphs for the focus frame: the gaps take them
    // back, so the glyphs and the field stay 8 pixels apart.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    firstArrow_ = MakeArrow(QStringLiteral("|<"), 5075);
    previousArrow_ = MakeArrow(QStringLiteral("<"), 5076);

    auto* pageField = new QWidget(this);
    auto* field = new QHBoxLayout(pageField);
    field->setContentsMargins(0, 0, 0, 0);
    field->setSpacing(2);
    pageNumberEdit_ = new QLineEdit(QStringLiteral("1"), pageField);
    pageNumberEdit_->setFixedSize(39, 20);
    pageNumberEdit_->setAccessibleName(LoadResText(kPageNumberName));
    pageNumberEdit_->setAlignment(Qt::AlignCenter);
    pageNumberEdit_->setFont(YaHeiPixels(12));
    SetRoleColour(pageNumberEdit_, QPalette::Text, kFieldText);
    // The pattern also accepts an empty text, so that the field can be cleared before typing;
    // PageFieldEnter therefore has to turn an empty field away itself.
    pageNumberEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pageNumberEdit_));
    pageNumberEdit_->installEventFilter(this);
    pageSlashLabel_ = new QLabel(QStringLiteral("/"), pageField);
    pageSlashLabel_->setFont(YaHeiPixels(12));
    SetRoleColour(pageSlashLabel_, QPalette::WindowText, kFieldText);
    pageCountLabel_ = new QLabel(QStringLiteral("1"), pageField);
    pageCountLabel_->setFixedSize(33, 20);
    pageCountLabel_->setAlignment(Qt::AlignCenter);
    pageCountLabel_->setFont(YaHeiPixels(12));
    SetRoleColour(pageCountLabel_, QPalette::WindowText, kFieldText);
    field->addWidget(pageNumberEdit_);
    field->addWidget(pageSlashLabel_);
    field->addWidget(pageCountLabel_);

    nextArrow_ = MakeArrow(QStringLiteral(">"), 5077);
    lastArrow_ = MakeArrow(QStringLiteral(">|"), 5078);
    const std::pair<QWidget*, int> items[] = {
        {firstArrow_, 4}, {previousArrow_, 6}, {pageField, 6}, {nextArrow_, 4}, {lastArrow_, 0}};
    for (const auto& [w, gap] : items) {
        row->addWidget(w, 0, Qt::AlignVCenter);
        row->addSpacing(gap);
    }
    row->addStretch(1);
}

Tfmpagebar::~Tfmpagebar() = default;

TLinkLabel* Tfmpagebar::MakeArrow(const QString& text, int name)
{
    auto* arrow = new TLinkLabel(text, this);
    QFont f = YaHeiPixels(13);
    f.setBold(true);
    arrow->setFont(f);
    SetTextColour(arrow, kLinkTextColour);
    arrow->SetHoverColour(kLinkTextColour);
    arrow->SetUnderlineOnHover(true);
    // The arrows' glyphs say nothing to a screen reader.
    arrow->setAccessibleName(LoadResText(name));
    connect(arrow, &QAbstractButton::clicked, this, [this, arrow] { ArrowClick(arrow); });
    return arrow;
}

// Makes no request, so the owner may call it from within OnPageRequest without starting another
// one. It also replaces whatever the user has typed in the field.
void Tfmpagebar::SetCurrentPage(int page)
{
    currentPage_ = page;
    pageNumberEdit_->setText(QString::number(page));
}

void Tfmpagebar::SetPageCount(int count)
{
    pageCount_ = count;
    pageCountLabel_->setText(QString::number(count));
}

void Tfmpagebar::RequestPage(int page)
{
    if (OnPageRequest)
        OnPageRequest(page);
}

void Tfmpagebar::ArrowClick(TLinkLabel* arrow)
{
    if (arrow == firstArrow_) {
        if (currentPage_ > 1)
            RequestPage(1);
    } else if (arrow == lastArrow_) {
        if (currentPage_ < pageCount_)
            RequestPage(pageCount_);
    } else {
        // On page 3 of 5 the two inner arrows ask for 2 and 4; on page 5 the next arrow gives 6,
        // which is past the count, and nothing is requested.
        const int p = arrow == previousArrow_ ? currentPage_ - 1 : currentPage_ + 1;
        if (p > 0 && p <= pageCount_)
            RequestPage(p);
    }
}

// Brings the typed number into the range of pages: with 7 pages, 12 becomes 7 and 0 becomes 1. The
// field shows the corrected number before the owner is asked, and the request goes out even for
// the page that is already current.
void Tfmpagebar::PageFieldEnter()
{
    const QString typed = pageNumberEdit_->text().trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(typed).hasMatch()) {
        WriteLog(QStringLiteral("page bar: \"%1\" is not a page number; nothing requested").arg(typed));
        return;
    }
    bool ok = false;
    const qulonglong number = typed.toULongLong(&ok);
    // A number too long for any integer is beyond the last page as well.
    int n = !ok || number > qulonglong(std::max(pageCount_, 0)) ? pageCount_ : int(number);
    if (n == 0)
        n = 1;
    pageNumberEdit_->setText(QString::number(n));
    RequestPage(n);
}

bool Tfmpagebar::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == pageNumberEdit_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return is the main key and Enter the keypad's; both count.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PageFieldEnter();
            return true;
        }
    }
    return TfmBaseP::eventFilter(obj, e);
}
