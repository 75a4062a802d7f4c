#include "shell/tabs/pagebar.h"

#include "core/base/log.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

namespace {

QFont YaHeiPixels(int pixels)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(pixels);
    return f;
}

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
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    labPagefirst_ = MakeArrow(QStringLiteral("|<"));
    labPagePre_ = MakeArrow(QStringLiteral("<"));

    auto* panel16 = new QWidget(this);
    auto* field = new QHBoxLayout(panel16);
    field->setContentsMargins(0, 0, 0, 0);
    field->setSpacing(2);
    editpageno_ = new QLineEdit(QStringLiteral("1"), panel16);
    editpageno_->setFixedSize(39, 20);
    editpageno_->setAlignment(Qt::AlignCenter);
    editpageno_->setFont(YaHeiPixels(12));
    SetRoleColour(editpageno_, QPalette::Text, kFieldText);
    editpageno_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editpageno_));
    editpageno_->installEventFilter(this);
    labelpercentline_ = new QLabel(QStringLiteral("/"), panel16);
    labelpercentline_->setFont(YaHeiPixels(12));
    SetRoleColour(labelpercentline_, QPalette::WindowText, kFieldText);
    labPageno_ = new QLabel(QStringLiteral("1"), panel16);
    labPageno_->setFixedSize(33, 20);
    labPageno_->setAlignment(Qt::AlignCenter);
    labPageno_->setFont(YaHeiPixels(12));
    SetRoleColour(labPageno_, QPalette::WindowText, kFieldText);
    field->addWidget(editpageno_);
    field->addWidget(labelpercentline_);
    field->addWidget(labPageno_);

    labPageNext_ = MakeArrow(QStringLiteral(">"));
    labPageend_ = MakeArrow(QStringLiteral(">|"));
    for (QWidget* w : {static_cast<QWidget*>(labPagefirst_), static_cast<QWidget*>(labPagePre_),
                       panel16, static_cast<QWidget*>(labPageNext_), static_cast<QWidget*>(labPageend_)})
        row->addWidget(w, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

Tfmpagebar::~Tfmpagebar() = default;

QLabel* Tfmpagebar::MakeArrow(const QString& text)
{
    auto* arrow = new QLabel(text, this);
    QFont f = YaHeiPixels(13);
    f.setBold(true);
    arrow->setFont(f);
    SetRoleColour(arrow, QPalette::WindowText, QColor(0, 128, 255));
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->installEventFilter(this);
    return arrow;
}

void Tfmpagebar::SetCurrentPage(int page)
{
    currentPage_ = page;
    editpageno_->setText(QString::number(page));
}

void Tfmpagebar::SetPageCount(int count)
{
    pageCount_ = count;
    labPageno_->setText(QString::number(count));
}

void Tfmpagebar::RequestPage(int page)
{
    RaiseRequest(page, this);
}

void Tfmpagebar::ArrowClick(QLabel* arrow)
{
    if (arrow == labPagefirst_) {
        if (currentPage_ > 1)
            RequestPage(1);
    } else if (arrow == labPageend_) {
        if (currentPage_ < pageCount_)
            RequestPage(pageCount_);
    } else {
        const int p = arrow == labPagePre_ ? currentPage_ - 1 : currentPage_ + 1;
        if (p > 0 && p <= pageCount_)
            RequestPage(p);
    }
}

void Tfmpagebar::PageFieldEnter()
{
    const QString typed = editpageno_->text().trimmed();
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
    editpageno_->setText(QString::number(n));
    RequestPage(n);
}

bool Tfmpagebar::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == editpageno_) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                PageFieldEnter();
                return true;
            }
        }
        return TfmBaseP::eventFilter(obj, e);
    }
    auto* arrow = qobject_cast<QLabel*>(obj);
    if (!arrow)
        return TfmBaseP::eventFilter(obj, e);
    switch (e->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        QFont f = arrow->font();
        f.setUnderline(e->type() == QEvent::Enter);
        arrow->setFont(f);
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton && arrow->rect().contains(me->position().toPoint())) {
            ArrowClick(arrow);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return TfmBaseP::eventFilter(obj, e);
}
