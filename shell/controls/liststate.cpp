/*
 * Covers a list's viewport with a message when there are no rows to show. ListReadOf sorts a
 * finished read into one of three states, and Show hands it to the method that fills in the text
 * and shows or hides the retry link. The link and an accepted login both raise RetryClicked; the
 * reading itself is left to whoever listens.
 */
#include "shell/controls/liststate.h"

#include "core/base/globals.h"
#include "core/net/sessionstanding.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/plainlabel.h"
#include "shell/controls/linklabel.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kListFailedText = 5001;
constexpr int kRetryText = 5002;
constexpr int kNoReadableAnswerText = 5003;
constexpr int kSessionExpired = -903;
}  // namespace

ListRead ListReadOf(bool ended, int code, bool hasRows)
{
    // An unfinished read is Failed even with code 0, so it cannot pass for an empty list; rows
    // handed out beside an error code are Failed too.
    if (!ended || code != 0)
        return ListRead::Failed;
    return hasRows ? ListRead::Rows : ListRead::Empty;
}

TListState::TListState(QAbstractScrollArea* list) : QWidget(list->viewport()), viewport_(list->viewport())
{
    setObjectName(QStringLiteral("ListState"));
    // The list's own ground, so that the rows it hides do not show through.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    textLabel_ = NewPlainLabel(this);
    textLabel_->setObjectName(QStringLiteral("ListStateText"));
    textLabel_->setAlignment(Qt::AlignCenter);
    textLabel_->setWordWrap(true);
    column->addWidget(textLabel_);
    retryLink_ = new TLinkLabel(LoadResText(kRetryText), this);
    retryLink_->setObjectName(QStringLiteral("Retry"));
    column->addWidget(retryLink_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(retryLink_, &TLinkLabel::clicked, this, &TListState::RetryClicked);
    connect(&TSessionStanding::Instance(), &TSessionStanding::LoginAccepted, this, [this] {
        // failedCode_ outlives a later success, so shown_ is tested as well: only a failure still
        // on display is read again.
        if (shown_ == ListRead::Failed && failedCode_ == kSessionExpired)
            emit RetryClicked();
    });
    viewport_->installEventFilter(this);
    hide();
}

QString TListState::FailureReason(int code)
{
    // Code 0 in a failure means the read did not end, so it gets the text of a failed request.
    return code == kResultRequestFailed || code == 0 ? LoadResText(kNoReadableAnswerText) : ErrorCodeText(code);
}

void TListState::Show(ListRead read, int code, const QString& emptyText, const QString& failedHeadline)
{
    switch (read) {
    case ListRead::Rows: ShowRows(); break;
    case ListRead::Empty: ShowEmpty(emptyText); break;
    case ListRead::Failed: ShowFailed(code, failedHeadline); break;
    }
}

void TListState::ShowRows()
{
    shown_ = ListRead::Rows;
    hide();
}

void TListState::ShowEmpty(const QString& text)
{
    shown_ = ListRead::Empty;
    textLabel_->setText(text);
    retryLink_->hide();
    Cover();
}

void TListState::ShowFailed(int code, const QString& headline)
{
    shown_ = ListRead::Failed;
    failedCode_ = code;
    const QString first = headline.isEmpty() ? LoadResText(kListFailedText) : headline;
    textLabel_->setText(first + QLatin1Char('\n') + FailureReason(code));
    retryLink_->show();
    // The viewport's parent is the list itself, the widget that holds the keyboard focus.
    const bool listHadFocus = viewport_ && viewport_->parentWidget() && viewport_->parentWidget()->hasFocus();
    Cover();
    if (listHadFocus)
        retryLink_->setFocus();
}

void TListState::Cover()
{
    // The filter hears only of size changes, so the present size is taken here.
    if (viewport_)
        setGeometry(viewport_->rect());
    show();
    raise();
}

bool TListState::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == viewport_ && e->type() == QEvent::Resize)
        setGeometry(viewport_->rect());
    return QWidget::eventFilter(watched, e);
}
