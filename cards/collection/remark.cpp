#include "cards/collection/remark.h"

#include "card/cardvalues.h"
#include "cards/collection/remarkhtml.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/liststate.h"
#include "shell/richtext/guardedtext.h"
#include "shell/richtext/readerslices.h"
#include "shell/richtext/textslices.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/company.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
constexpr int kEnterTextHint = 381;
constexpr int kRemarkSendName = 397;
constexpr int kRemarkName = 379;
constexpr int kRemarksShownName = 5113;
constexpr int kRemarkSubmittingText = 110;
constexpr int kRemarkLoadingText = 109;
constexpr int kRemarkDoneText = 146;

// Shows the page and nothing else: no links followed, no pictures or style sheets fetched,
// no context menu.
class TRemarkBrowser final : public TGuardedTextBrowser {
public:
    explicit TRemarkBrowser(QWidget* parent) : TGuardedTextBrowser(parent)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        setFrameShape(QFrame::NoFrame);
    }
};
}  // namespace

TfmRemark::TfmRemark(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmRemark"));
    resize(307, 244);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    browser_ = new TRemarkBrowser(this);
    browser_->setAccessibleName(LoadResText(kRemarksShownName));
    layout->addWidget(browser_, 1);
    slices_ = new TTextSlices(kRemarksPerSlice, this);
    WriteNearReader(slices_, browser_);
    readState_ = new TListState(browser_);
    connect(readState_, &TListState::RetryClicked, this, [this] { ReadAgain(); });

    auto* memoBar = new QFrame(this);
    memoBar->setFixedHeight(65);
    memoBar->setAutoFillBackground(true);
    QPalette pal = memoBar->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(16118251));
    memoBar->setPalette(pal);
    auto* row = new QHBoxLayout(memoBar);
    row->setContentsMargins(6, 6, 0, 6);
    row->setSpacing(0);
    newRemarkEdit_ = new QPlainTextEdit(memoBar);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    newRemarkEdit_->setFont(f);
    pal = newRemarkEdit_->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    newRemarkEdit_->setPalette(pal);
    // Tab goes on to the send button: a remark has no use for a tab character.
    newRemarkEdit_->setTabChangesFocus(true);
    connect(newRemarkEdit_, &QPlainTextEdit::textChanged, this, [this] { LimitMemo(); });
    row->addWidget(newRemarkEdit_, 1);
    auto* addButtonHolder = new QWidget(memoBar);
    addButtonHolder->setFixedWidth(62);
    addButton_ = new TImageButton(addButtonHolder);
    addButton_->setGeometry(6, 4, 40, 40);
    connect(addButton_, &QAbstractButton::clicked, this, [this] { AddRemarkClick(); });
    row->addWidget(addButtonHolder);
    layout->addWidget(memoBar);
    setAutoFillBackground(true);

    SetupTexts();
    ShowEmpty();
}

TfmRemark::~TfmRemark() = default;

void TfmRemark::SetupTexts()
{
    newRemarkEdit_->setPlaceholderText(LoadResText(kEnterTextHint));
    newRemarkEdit_->setToolTip(LoadResText(kEnterTextHint));
    newRemarkEdit_->setAccessibleName(LoadResText(kRemarkName));
    addButton_->setToolTip(LoadResText(kRemarkSendName));
    const QString addPicture = QStringLiteral("IDP_PNG_REMARK_ADDREMARK");
    addButton_->SetPictures({addPicture, addPicture, addPicture, {}, 0});
}

void TfmRemark::ShowEmpty()
{
    ShowHtml(BuildRemarkHtml(nullptr));
}

void TfmRemark::ShowRemarks(std::shared_ptr<RemarkList> remarks, const QString& cardId, const QString& companyId,
                            const QString& departmentId, int readCode)
{
    remarks_ = std::move(remarks);
    CardId = cardId;
    CompanyId = companyId;
    DepartmentId = departmentId;
    ShowList(remarks_.get());
    if (readCode != 0 && !remarks_)
        readState_->ShowFailed(readCode);
    else
        readState_->ShowRows();
}

void TfmRemark::ReadAgain()
{
    ReadRemarks(CardId, CompanyId, remarks_);
}

bool TfmRemark::ReadRemarks(const QString& cardId, const QString& companyId,
                            const std::shared_ptr<RemarkList>& hostList)
{
    FacadeList<tagViewCardRemarknewParam> list;
    int code = 0;
    const bool returned = RunBehindWait(
        this, LoadResText(kRemarkLoadingText),
        [&] {
            int total = 0;
            list = CtrlViewCardRemarknew(&total, 0, 0, cardId, companyId);
        },
        &code);
    const bool read = returned && list;
    std::shared_ptr<RemarkList> fresh = hostList ? hostList : std::make_shared<RemarkList>();
    if (read) {
        fresh->clear();
        for (const auto& r : *list)
            fresh->append(*r);
    }
    // The wait ran the event loop: the host may show another card now.
    if (CardId == cardId) {
        if (read) {
            remarks_ = fresh;
            ShowList(remarks_.get());
            readState_->ShowRows();
        } else {
            ShowHtml(BuildRemarkHtml(nullptr));
            readState_->ShowFailed(code != 0 ? code : kResultRequestFailed);
        }
    }
    if (read)
        emit RemarksRead(cardId, fresh);
    ReloginIfSessionExpired(code);
    return read;
}

void TfmRemark::ShowList(const RemarkList* remarks)
{
    if (!remarks || remarks->isEmpty()) {
        ShowEmpty();
        return;
    }
    // A copy: the host may refill its list while slices are still to come.
    slices_->Start(int(remarks->size()), [this, rows = *remarks](int from, int to) {
        if (from == 0) {
            browser_->setHtml(BuildRemarkHtml(rows, from, to));
            return;
        }
        QTextCursor end(browser_->document());
        end.movePosition(QTextCursor::End);
        // The page ends in a rule's block: the slice's first remark starts a block of its own,
        // shaped as every remark's header (the page's first block) since the slice keeps the
        // block it is written into.
        end.insertBlock(browser_->document()->firstBlock().blockFormat(), QTextCharFormat());
        end.insertHtml(BuildRemarkHtml(rows, from, to));
    });
}

void TfmRemark::ShowHtml(const QString& html)
{
    slices_->Stop();
    browser_->setHtml(html);
}

void TfmRemark::LimitMemo()
{
    const QString text = newRemarkEdit_->toPlainText();
    if (text.size() <= kMaxRemarkLength)
        return;
    int keep = kMaxRemarkLength;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    QTextCursor cursor = newRemarkEdit_->textCursor();
    const int position = std::min<int>(cursor.position(), keep);
    const QSignalBlocker block(newRemarkEdit_);
    newRemarkEdit_->setPlainText(text.left(keep));
    cursor = newRemarkEdit_->textCursor();
    cursor.setPosition(position);
    newRemarkEdit_->setTextCursor(cursor);
}

void TfmRemark::AddRemarkClick()
{
    const QString text = newRemarkEdit_->toPlainText().trimmed();
    if (text.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kEnterTextHint), 0);
        newRemarkEdit_->setFocus();
        return;
    }
    // The waits below run the event loop, where the host may show another card: the request
    // and its answer belong to the card and list of this click.
    const QString cardId = CardId;
    const QString companyId = CompanyId;
    const QString departmentId = DepartmentId;
    const std::shared_ptr<RemarkList> hostList = remarks_;
    QString remarkId;
    int code = kResultRequestFailed;
    RunSubmitBehindWait(
        this, LoadResText(kRemarkSubmittingText),
        [&] {
            remarkId = CtrlAddcardremarknew(cardId, QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")),
                                            departmentId);
        },
        &code);
    // A remark that may have been added, or was added unnamed, is not offered for a second
    // click: the memo empties and the card's remarks, read again, tell whether it is there.
    const bool unknown = remarkId.isEmpty() && IsOutcomeUnknown(code);
    if (remarkId.isEmpty() && !unknown) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginAfterFailureBox(code);
        return;
    }
    newRemarkEdit_->clear();
    if (!unknown)
        ShowInfoBox(this, QString(), LoadResText(kRemarkDoneText), 0);
    const bool read = ReadRemarks(cardId, companyId, hostList);
    if (unknown)
        ShowInfoBox(this, QString(), UnknownOutcomeText(read, code), 0);
}
