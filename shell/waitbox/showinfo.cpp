#include "shell/waitbox/showinfo.h"

#include "core/text/restext.h"
#include "shell/base/centreon.h"
#include "shell/base/plainlabel.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/boxedge.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <atomic>

namespace {

std::atomic<int> g_defaultTimeoutMs{30000};
std::atomic<int> g_cancelOfferMs{3000};
constexpr int kShowInfoCancelText = 101;
constexpr int kShowInfoTitleText = 105;
constexpr int kProgressLeft = 69;
constexpr int kProgressRight = 416;

// The busy indicator: a ring of dots turning while the box waits.
class BusyIndicator final : public QWidget {
public:
    explicit BusyIndicator(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(32, 32);
        turn_.setInterval(100);
        QObject::connect(&turn_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 8;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { turn_.start(); }
    void hideEvent(QHideEvent*) override { turn_.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 8; ++i) {
            QColor c(16, 137, 227);
            c.setAlpha(255 - ((i - step_ + 8) % 8) * 28);
            p.setBrush(c);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(0, -11), 3, 3);
            p.rotate(45);
        }
    }

private:
    QTimer turn_;
    int step_ = 0;
};

struct ProgressState {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> queued{false};
    QPointer<QProgressBar> bar;  // read on the main thread only
};

}  // namespace

TfrmShowInfo::TfrmShowInfo(QWidget* owner, WaitLimit limit) : TWinMsgWidget<QDialog>(owner), limit_(limit)
{
    // Frameless as the program's other boxes: a box that only waits has nothing for the window
    // manager's title and buttons to do. The title names it in the task list.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(LoadResText(kShowInfoTitleText));
    setFixedSize(466, 92);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* textRow = new QWidget(this);
    auto* row = new QHBoxLayout(textRow);
    row->setContentsMargins(0, 0, 50, 0);
    row->setSpacing(0);
    auto* indicatorPanel = new QWidget(textRow);
    indicatorPanel->setFixedWidth(67);
    auto* indicatorRow = new QHBoxLayout(indicatorPanel);
    indicatorRow->setContentsMargins(20, 0, 0, 0);
    busyIndicator_ = new BusyIndicator(indicatorPanel);
    indicatorRow->addWidget(busyIndicator_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    textLabel_ = NewPlainLabel(textRow);
    textLabel_->setWordWrap(true);
    textLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    textLabel_->setFont(f);
    QPalette lp = textLabel_->palette();
    lp.setColor(QPalette::WindowText, QColor(32, 32, 32));
    textLabel_->setPalette(lp);
    row->addWidget(indicatorPanel);
    row->addWidget(textLabel_, 1);
    outer->addWidget(textRow, 1);

    progressRow_ = new QWidget(this);
    progressRow_->setFixedHeight(33);
    progressBar_ = new QProgressBar(progressRow_);
    progressBar_->setGeometry(kProgressLeft, 0, kProgressRight - kProgressLeft, 20);
    progressBar_->setRange(0, 1000);
    progressBar_->setValue(0);
    progressRow_->hide();
    outer->addWidget(progressRow_);

    // Named and owned by the box like its widgets, so the time left can be read from outside.
    timeoutTimer_.setParent(this);
    timeoutTimer_.setObjectName(QStringLiteral("timeoutTimer"));
    timeoutTimer_.setSingleShot(true);
    timeoutTimer_.setInterval(g_defaultTimeoutMs.load());
    connect(&timeoutTimer_, &QTimer::timeout, this, [this] { Close(CloseReason::Timeout); });
    cancelOfferTimer_.setParent(this);
    cancelOfferTimer_.setSingleShot(true);
    cancelOfferTimer_.setInterval(g_cancelOfferMs.load());
    connect(&cancelOfferTimer_, &QTimer::timeout, this, [this] {
        // A box that only waits shows the button alone, under its text.
        ShowCancelButton();
        progressBar_->hide();
        progressRow_->show();
    });
}

TfrmShowInfo::~TfrmShowInfo() = default;

void TfrmShowInfo::SetDefaultTimeoutMs(int ms)
{
    g_defaultTimeoutMs = ms;
}

int TfrmShowInfo::DefaultTimeoutMs()
{
    return g_defaultTimeoutMs;
}

void TfrmShowInfo::SetCancelOfferMs(int ms)
{
    g_cancelOfferMs = ms;
}

int TfrmShowInfo::CancelOfferMs()
{
    return g_cancelOfferMs;
}

void TfrmShowInfo::AttachThread(std::shared_ptr<TThreadBase> thread)
{
    thread->SetReplyWindow(Id());
    thread_ = std::move(thread);
}

void TfrmShowInfo::AttachThreadP(std::shared_ptr<TThreadBaseP> thread)
{
    thread->SetReplyWindow(Id());
    threadP_ = std::move(thread);
}

bool TfrmShowInfo::BusyIndicatorVisible() const
{
    return !busyIndicator_->isHidden();
}

int TfrmShowInfo::ShowWait(const QString& text)
{
    textLabel_->setText(text);
    busyIndicator_->show();
    progressRow_->hide();
    // A box that gives up by itself may be given up sooner: the user need not sit out the
    // time-out of an answer that does not come.
    if (limit_ == WaitLimit::TimesOut)
        cancelOfferTimer_.start();
    CentreOnOwner();
    return exec();
}

int TfrmShowInfo::ShowProgress(const QString& text)
{
    limit_ = WaitLimit::WhileRunning;
    textLabel_->setText(text);
    busyIndicator_->hide();
    progressRow_->show();
    CentreOnOwner();
    return exec();
}

std::function<void(qint64, qint64)> TfrmShowInfo::ProgressSink()
{
    auto state = std::make_shared<ProgressState>();
    state->bar = progressBar_;
    return [state](qint64 done, qint64 total) {
        state->done = done;
        state->total = total;
        if (state->queued.exchange(true))
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                state->queued = false;
                if (!state->bar)
                    return;
                const qint64 total = state->total;
                const qint64 done = std::clamp<qint64>(state->done, 0, total);
                state->bar->setValue(total > 0 ? int(done * 1000 / total) : 0);
            },
            Qt::QueuedConnection);
    };
}

void TfrmShowInfo::CentreOnOwner()
{
    // Centred on the owner as the program's other boxes are; left to Qt a dialog sits a third
    // of the way down its owner.
    move(CentredPosition(this, parentWidget(), size()));
}

void TfrmShowInfo::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    PaintBoxEdge(this);
}

void TfrmShowInfo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Start();
}

void TfrmShowInfo::Start()
{
    if (started_)
        return;
    started_ = true;
    if (limit_ == WaitLimit::TimesOut)
        timeoutTimer_.start();
    // The synchronous runner finishes a thread inside Resume; its report is already queued for
    // the loop that is about to run.
    if (threadP_)
        threadP_->Resume();
    if (thread_)
        thread_->Resume();
}

void TfrmShowInfo::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::WM_THREADDONE)
        Close(CloseReason::Report);
}

void TfrmShowInfo::ShowCancelButton()
{
    if (cancelButton_)
        return;
    cancelButton_ = new TButtonLabel(progressRow_);
    cancelButton_->setFont(textLabel_->font());
    cancelButton_->SetMinWidth(68);
    cancelButton_->SetAutoSizeEx(true);
    cancelButton_->SetCaption(LoadResText(kShowInfoCancelText));
    cancelButton_->setFixedHeight(24);
    // The bar gives up room on its right; the button ends where the bar ended.
    const int left = kProgressRight - cancelButton_->width();
    cancelButton_->move(left, 0);
    progressBar_->setGeometry(kProgressLeft, 2, left - 10 - kProgressLeft, 20);
    cancelButton_->show();
    connect(cancelButton_, &TButtonLabel::OnClick, this, [this] { Close(CloseReason::Other); });
}

void TfrmShowInfo::CloseReported()
{
    Close(CloseReason::Report);
}

void TfrmShowInfo::Close(CloseReason why)
{
    if (reason_ == CloseReason::Open)
        reason_ = why;
    timeoutTimer_.stop();
    cancelOfferTimer_.stop();
    done(QDialog::Rejected);
}

void TfrmShowInfo::done(int result)
{
    if (reason_ == CloseReason::Open)
        reason_ = CloseReason::Other;
    timeoutTimer_.stop();
    cancelOfferTimer_.stop();
    // Threads still running are asked to stop and forgotten; none is waited for here.
    for (WorkerThread* t : {static_cast<WorkerThread*>(threadP_.get()), static_cast<WorkerThread*>(thread_.get())}) {
        if (t && t->Started() && !t->Finished())
            t->Terminate();
    }
    threadP_.reset();
    thread_.reset();
    QDialog::done(result);
}

void TfrmShowInfo::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the box only when it offers Cancel.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        if (cancelButton_)
            Close(CloseReason::Other);
        return;
    }
    QDialog::keyPressEvent(e);
}
