/*
 * Shows one company document as a scrolling page, with its title, reason, fields, attachments and
 * approval steps, above a bar of the actions open to the user. ShowDoc takes the record shared
 * with the host and fills the page from it, fetching the field list first if it is needed. The
 * click handlers keep the record they started with, run their dialogs and server calls, and tell
 * the host the outcome through Report. Those waits run event loops in which the frame can be
 * destroyed or given another record, hence the QPointer and record checks after them.
 */
#include "company/documents/comdocdetails.h"

#include "company/companyops.h"
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdoccheckselbox.h"
#include "company/documents/comdocdownload.h"
#include "company/documents/comdocflowview.h"
#include "company/documents/comdocitemautogen.h"
#include "company/documents/comdocsubmit.h"
#include "company/documents/focusscrollarea.h"
#include "core/base/globals.h"
#include "core/net/sessionstanding.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/savetarget.h"
#include "shell/base/plainlabel.h"
#include "shell/boxes/boxlook.h"
#include "shell/boxes/inputbox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/rowwindow.h"
#include "shell/controls/underlinelink.h"
#include "shell/richtext/shownbody.h"
#include "work/operations/comdocops.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr QColor kFrameColour{240, 240, 240};
constexpr QColor kComDocDetailsBarColour{212, 215, 212};
constexpr QColor kRuleColour{194, 206, 215};
constexpr QColor kFlowColour{234, 234, 234};
constexpr int kComDocDetailsBarHeight = 41;
constexpr int kComDocDetailsAreaText = 649;
constexpr int kButtonHeight = 26;
constexpr int kButtonTop = 7;
constexpr int kFirstButtonLeft = 15;
constexpr int kButtonGap = 12;
constexpr int kAttachRowHeight = 41;
constexpr int kAttachIndent = 83;
constexpr int kIconWidth = 30;
constexpr int kIconGap = 10;
constexpr int kLinkSlack = 40;
constexpr int kLinkPoints = 10;
constexpr int kAttachText = 600;
constexpr int kFlowCaption = 5404;
constexpr int kRejectPrompt = 908;
constexpr int kDeleteQuestion = 544;
constexpr int kDoneText = 146;

// The layout makes the box the parent of the inner widget. Hiding that parent therefore hides the
// margins too, which ShowFields relies on for a form without rows.
QWidget* Padded(QWidget* inner, const QMargins& margins)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    layout->addWidget(inner);
    return box;
}

void Colour(QWidget* w, const QColor& text)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

// Ties an action to its caption and handler. The order here does not decide the order in the bar;
// PlaceButtons takes that from ComdocActionsFor.
const struct {
    ComdocAction action;
    int text;
    void (TfmComdocDetails::*click)();
} kButtons[] = {
    {ComdocAction::Pass, 910, &TfmComdocDetails::PassClick},
    {ComdocAction::Reject, 911, &TfmComdocDetails::RejectClick},
    {ComdocAction::Modify, 913, &TfmComdocDetails::ModifyClick},
    {ComdocAction::Submit, 912, &TfmComdocDetails::SubmitClick},
    {ComdocAction::Delete, 914, &TfmComdocDetails::DeleteClick},
};
}  // namespace

TfmComdocDetails::TfmComdocDetails(QWidget* owner) : TfmBaseP(owner)
{
    setFont(boxlook::YaHei(13));
    SetBackgroundColour(this, kFrameColour);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    scroll_ = new TFocusScrollArea(this);
    scroll_->setAccessibleName(LoadResText(kComDocDetailsAreaText));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBackgroundColour(scroll_->viewport(), kFrameColour);
    auto* content = new QWidget;
    SetBackgroundColour(content, kFrameColour);
    content->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(5, 9, 5, 10);
    column->setSpacing(6);
    BuildDocumentCard(column);
    BuildFlowCard(column);
    column->addStretch(1);
    scroll_->setWidget(content);
    // The window asks for a row by its index when it needs one, so MakeAttachmentRow can run long
    // after ShowDoc and has to find attachments_ unchanged since the last Reset.
    attachWindow_ = new TRowWindow(scroll_, attachRows_, {1, kAttachRowHeight, 0},
                                   [this](int index) { return MakeAttachmentRow(index); });
    attachWindow_->SetPageEitherSide(true);
    attachWindow_->SetStops([](QWidget* row) { return QList<QWidget*>{row->findChild<TLinkLabel*>()}; });
    outer->addWidget(scroll_, 1);
    BuildButtonBar();
    // Fields a refused session left out are read again once the service takes a session again,
    // while their document is still shown; a form open meanwhile leaves them for the next time.
    connect(&TSessionStanding::Instance(), &TSessionStanding::LoginAccepted, this, [this] {
        // The mark is cleared before ShowDoc runs, since a fetch that fails again sets it anew. It
        // does not keep the record alive: if the record is gone, lock gives null and nothing is
        // read.
        const std::shared_ptr<tagEnumcompanydocResults> failed = std::exchange(fieldsFailed_, {}).lock();
        if (!failed || failed != document_ || !isVisible())
            return;
        // Showing the document again would rebuild the page beneath an open form, so the mark is
        // put back and the next accepted login tries again.
        if (QApplication::activeModalWidget())
            fieldsFailed_ = failed;
        else
            ShowDoc(document_);
    });
    outer->addWidget(buttonBar_);
}

TfmComdocDetails::~TfmComdocDetails()
{
    // The rows go after the record: none may be made while they go.
    delete attachWindow_;
}

void TfmComdocDetails::BuildDocumentCard(QVBoxLayout* content)
{
    docCard_ = new QFrame;
    // The style sheet selects by this name, which keeps border and white background off the
    // widgets inside the card.
    docCard_->setObjectName(QStringLiteral("documentCard"));
    docCard_->setStyleSheet(QStringLiteral("#documentCard { background: white; border: 1px solid rgb(213,216,224);"
                                           " border-radius: 4px; }"));
    auto* card = new QVBoxLayout(docCard_);
    card->setContentsMargins(0, 0, 0, 10);
    card->setSpacing(0);

    titleLabel_ = NewPlainLabel(nullptr);
    titleLabel_->setFont(boxlook::YaHei(15));
    titleLabel_->setWordWrap(true);
    card->addWidget(Padded(titleLabel_, {13, 16, 12, 6}));

    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    SetBackgroundColour(rule, kRuleColour);
    rule->setAutoFillBackground(true);
    card->addWidget(Padded(rule, {9, 0, 10, 0}));

    reasonLabel_ = NewPlainLabel(nullptr);
    reasonLabel_->setWordWrap(true);
    reasonLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    card->addWidget(Padded(reasonLabel_, {12, 10, 12, 10}));

    fields_ = new TfmComdocItemAutoGen;
    card->addWidget(Padded(fields_, {12, 6, 12, 0}));

    attachArea_ = new QWidget;
    auto* area = new QHBoxLayout(attachArea_);
    area->setContentsMargins(12, 0, 12, 0);
    area->setSpacing(0);
    attachCaption_ = NewPlainLabel(nullptr);
    attachCaption_->setText(LoadResText(kAttachText));
    Colour(attachCaption_, kSecondaryTextColour);
    // The fixed width makes the attachment rows start at 12 + 83 = 95 pixels from the card's edge,
    // whatever the length of the caption.
    attachCaption_->setFixedWidth(kAttachIndent);
    attachCaption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    attachCaption_->setContentsMargins(0, 12, 0, 0);
    area->addWidget(attachCaption_, 0, Qt::AlignTop);
    attachRows_ = new QWidget;
    // The names are cut to the rows' width, which no signal reports.
    attachRows_->installEventFilter(this);
    area->addWidget(attachRows_, 1);
    card->addWidget(attachArea_);
    content->addWidget(docCard_);
}

void TfmComdocDetails::BuildFlowCard(QVBoxLayout* content)
{
    flowCard_ = new QFrame;
    flowCard_->setObjectName(QStringLiteral("flowCard"));
    flowCard_->setStyleSheet(QStringLiteral("#flowCard { background: rgb(%1,%2,%3); border: 1px solid rgb(213,216,224);"
                                            " border-radius: 4px; }")
                                 .arg(kFlowColour.red())
                                 .arg(kFlowColour.green())
                                 .arg(kFlowColour.blue()));
    auto* card = new QVBoxLayout(flowCard_);
    card->setContentsMargins(0, 0, 0, 6);
    card->setSpacing(0);
    auto* caption = NewPlainLabel(nullptr);
    caption->setText(LoadResText(kFlowCaption));
    Colour(caption, kSecondaryTextColour);
    card->addWidget(Padded(caption, {14, 10, 14, 4}));
    flowView_ = new TComdocFlowView;
    card->addWidget(Padded(flowView_, {14, 0, 14, 0}));
    // Stays hidden until ShowDoc finds steps to show.
    flowCard_->hide();
    content->addWidget(flowCard_);
}

void TfmComdocDetails::BuildButtonBar()
{
    buttonBar_ = new QWidget(this);
    buttonBar_->setFixedHeight(kComDocDetailsBarHeight);
    SetBackgroundColour(buttonBar_, kComDocDetailsBarColour);
    buttonBar_->setAutoFillBackground(true);
    for (const auto& b : kButtons) {
        auto* button = new TButtonLabel(buttonBar_);
        button->resize(68, kButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        button->SetMinWidth(68);
        button->SetAutoSizeEx(true);
        button->SetCaption(LoadResText(b.text));
        button->SetEnabledEx(true);
        // The buttons are made once and start hidden; ShowButtons brings up those that fit the
        // record.
        button->hide();
        connect(button, &TButtonLabel::OnClick, this, b.click);
        buttons_[b.action] = button;
    }
    buttonBar_->hide();
}

void TfmComdocDetails::ShowDoc(std::shared_ptr<tagEnumcompanydocResults> document)
{
    // Passing null clears the stored record and leaves the page as it was; the click handlers
    // return at once while there is none.
    document_ = std::move(document);
    if (!document_)
        return;
    // Copied out because the field fetch, the approver picker and the submission use these members
    // and not the record.
    companyId_ = document_->companyid;
    companyName_ = document_->companyname;
    ShowButtons();
    const QString title =
        IsolatedName(document_->upload101) + QStringLiteral(" : ") + BoundedName(document_->doctypename);
    titleLabel_->setText(title);
    reasonLabel_->setText(ShownBodyText(document_->remark));
    // An empty reason has nothing to select, and a control without a text would be read as nothing.
    reasonLabel_->setFocusPolicy(reasonLabel_->text().isEmpty() ? Qt::NoFocus : Qt::ClickFocus);
    // False means that the frame was destroyed during the fetch, so no member may be touched from
    // here on. If a newer record arrived in that time, the lines below work on document_ and so
    // build the page for that one.
    if (!ShowFields())
        return;
    BuildAttachmentRows();
    flowView_->SetSteps(document_->flows);
    flowCard_->setVisible(!document_->flows.isEmpty());
    // A new record is read from its top, not from where the last one was scrolled to.
    scroll_->verticalScrollBar()->setValue(0);
}

void TfmComdocDetails::ShowButtons()
{
    for (auto& [action, button] : buttons_)
        button->hide();
    // What is offered depends on whose document it is and on its status; with no action left the
    // whole bar disappears.
    const std::vector<ComdocAction> actions = ComdocActionsFor(document_->self, document_->status);
    for (ComdocAction action : actions)
        buttons_[action]->show();
    buttonBar_->setVisible(!actions.empty());
    PlaceButtons();
}

void TfmComdocDetails::PlaceButtons()
{
    if (!document_)
        return;
    // Buttons grow with their captions, so positions follow the real widths: three buttons of 68
    // pixels stand at 15, 95 and 175.
    int x = kFirstButtonLeft;
    for (ComdocAction action : ComdocActionsFor(document_->self, document_->status)) {
        TButtonLabel* button = buttons_[action];
        button->move(x, kButtonTop);
        x += button->width() + kButtonGap;
    }
}

bool TfmComdocDetails::ShowFields()
{
    // The fetch waits behind a box: the host may hand over another record meanwhile.
    const std::shared_ptr<tagEnumcompanydocResults> shown = document_;
    if (NeedsFieldList(*shown)) {
        QPointer<TfmComdocDetails> alive(this);
        const std::optional<QString> fieldList = FetchFieldList();
        if (!alive)
            return false;
        // The list is stored in the shared record, so the host's copy has it as well. After a
        // failed fetch the form is still built from what the record holds, and the record is
        // remembered for the next accepted login.
        if (fieldList)
            shown->fieldlist = *fieldList;
        else
            fieldsFailed_ = shown;
        // The call of ShowDoc that brought the other record has filled the form already; going on
        // would put the older fields over it.
        if (shown != document_)
            return true;
    }
    fields_->ShowReadOnly(shown->fieldlist, shown->data);
    // The page scrolls as a whole: the form gets the height it needs, and room for its own
    // sideways bar when its rows are wider than the card.
    int height = fields_->BuiltHeight();
    if (auto* inner = fields_->findChild<QScrollArea*>(); inner && height > 0) {
        inner->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (fields_->Content()->width() > fields_->width())
            height += inner->horizontalScrollBar()->sizeHint().height();
    }
    fields_->setFixedHeight(height);
    // The parent is the padded box, so a form without rows leaves no empty margin in the card.
    fields_->parentWidget()->setVisible(height > 0);
    return true;
}

std::optional<QString> TfmComdocDetails::FetchFieldList()
{
    // The record is shared with the operation, which leaves its answer there. It is read only
    // after a completed run with a result code of 0 or more; otherwise the caller gets no value,
    // which differs from an empty list.
    auto record = std::make_shared<tagGetDocTypeInfo>();
    record->request.companyid = companyId_;
    record->request.doctype = document_->doctype;
    record->request.flag = 0;
    auto thread = ComdocOps::GetDocTypeInfo(record);
    if (!RunCompanyOp(*this, thread, kLoadingTextId) || thread->ResultCode() < 0)
        return std::nullopt;
    return record->result;
}

void TfmComdocDetails::BuildAttachmentRows()
{
    // A copy of the list, because rows are made later by index and must match the count given to
    // Reset even if the record changes.
    attachments_ = document_ ? document_->attachfiles : QList<tagChatAttachment>();
    const int count = int(attachments_.size());
    attachArea_->setVisible(count > 0);
    // The read-only fields come before the attachments, the actions after them.
    QWidget* before = scroll_;
    // Ends on the last visible field that Tab can reach, or on the scroll area if there is none,
    // so that the links follow it in the Tab order.
    for (QWidget* w : fields_->findChildren<QWidget*>())
        if (w->isVisibleTo(fields_) && (w->focusPolicy() & Qt::TabFocus))
            before = w;
    attachWindow_->SetAnchor(before);
    // Setting the height sends a resize, which makes ElideAttachmentNames look up names by row
    // index. The window is emptied first so that rows of the last record are not matched with the
    // new list.
    attachWindow_->Reset(0);
    attachRows_->setFixedHeight(0);
    attachWindow_->Reset(count);
    attachRows_->setFixedHeight(attachWindow_->BoxHeight());
}

QWidget* TfmComdocDetails::MakeAttachmentRow(int index)
{
    const tagChatAttachment& entry = attachments_[index];
    auto* row = new QWidget(attachRows_);
    // Rows are placed by index and not by a layout, because those out of view may not exist: row 2
    // lies at 82 whether or not rows 0 and 1 have been made.
    row->setGeometry(0, index * kAttachRowHeight, attachRows_->width(), kAttachRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kIconGap);
    auto* icon = new QLabel;
    icon->setFixedWidth(kIconWidth);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QPixmap::fromImage(LoadPngResource(FileTypeIconName(entry.filename))));
    line->addWidget(icon);
    auto* link = new TUnderlineLink;
    QFont linkFont = boxlook::YaHei(13);
    linkFont.setPointSize(kLinkPoints);
    link->setFont(linkFont);
    SetTextColour(link, kLinkTextColour);
    link->SetHoverColour(kLinkTextColour);
    link->setToolTip(PlainToolTip(entry.filename));
    // Queued: the save runs modal loops, in which the rows may be rebuilt under the label.
    // It carries the entry itself: by the time it runs another record may be shown.
    connect(
        link, &QAbstractButton::clicked, this, [this, entry] { DownloadDocAttachment(*this, entry); },
        Qt::QueuedConnection);
    line->addWidget(link, 1);
    ElideAttachmentName(link, index);
    return row;
}

QList<TLinkLabel*> TfmComdocDetails::AttachmentLinks() const
{
    QList<TLinkLabel*> links;
    // Covers the rows that exist at the moment, so a position in this list need not be the
    // attachment's index; AttachmentLink looks up by index.
    for (QWidget* row : attachWindow_->Live())
        links.append(row->findChild<TLinkLabel*>());
    return links;
}

TLinkLabel* TfmComdocDetails::AttachmentLink(int index) const
{
    QWidget* row = attachWindow_->At(index);
    // Null when the row has not been made.
    return row ? row->findChild<TLinkLabel*>() : nullptr;
}

void TfmComdocDetails::ElideAttachmentName(TLinkLabel* link, int index) const
{
    // The slack is the icon with its gap, 30 + 10: rows 400 wide leave 360 for the name. The
    // maximum keeps the width from going negative before the card has been laid out.
    const int width = std::max(0, attachRows_->width() - kLinkSlack);
    const QString name = IsolatedName(SenderBaseName(attachments_[index].filename));
    link->SetCaption(EllipsizeTextForFont(name, width, link->font()));
    // Screen readers get the uncut name, whatever the caption had to leave out.
    link->setAccessibleName(name);
}

void TfmComdocDetails::ElideAttachmentNames()
{
    for (const int i : attachWindow_->LiveRows()) {
        QWidget* row = attachWindow_->At(i);
        // No layout holds the rows, so they have to be given the new width here before their names
        // are cut to it.
        row->resize(attachRows_->width(), kAttachRowHeight);
        ElideAttachmentName(row->findChild<TLinkLabel*>(), i);
    }
}

bool TfmComdocDetails::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == attachRows_ && e->type() == QEvent::Resize)
        ElideAttachmentNames();
    // The resize is only watched; the event goes on to its usual handling.
    return TfmBaseP::eventFilter(obj, e);
}

void TfmComdocDetails::Report(DocumentAction action, const std::shared_ptr<tagEnumcompanydocResults>& document,
                              const QString& text)
{
    // Without a handler nothing happens. The click handlers pass the record they took at the
    // start, because document_ may be another one by now.
    if (OnDocumentRequest)
        OnDocumentRequest(action, document, text);
}

bool TfmComdocDetails::SubmitDocument(const QString& docid, const QString& approverId, bool* outcomeUnknown)
{
    // The leading colons choose the free function; without them the name would find this member,
    // which takes other arguments.
    return ::SubmitDocument(*this, companyId_, companyName_, docid, approverId, outcomeUnknown);
}

bool TfmComdocDetails::CheckDocument(Verdict verdict, const QString& docid, const QString& remark,
                                     const QString& nextApprover, int& code)
{
    auto record = std::make_shared<tagCheckDoc>();
    // The flag is 1 to pass and 0 to send back. PassClick leaves the remark empty, and the next
    // approver too when the approval ends here; RejectClick sends a remark and no approver.
    record->request.flag = verdict == Verdict::Pass ? 1 : 0;
    record->request.companyid = companyId_;
    record->request.docid = docid;
    record->request.remark = remark;
    record->request.nextcheckcardid = nextApprover;
    auto thread = ComdocOps::CheckDoc(record);
    const bool ended = RunDocumentChange(*this, thread);
    // Written on success as well as failure, so the caller can tell an unknown outcome from a
    // refusal. No member is used after the wait, since the frame may be gone; the callers test
    // that before going on.
    code = thread->ResultCode();
    return ended && record->result == 1;
}

void TfmComdocDetails::DownloadAttachment(int index)
{
    if (!document_ || index < 0 || index >= document_->attachfiles.size())
        return;
    // Copied because the download waits, and the record on show may be replaced in that time.
    const tagChatAttachment entry = document_->attachfiles[index];
    DownloadDocAttachment(*this, entry);
}

void TfmComdocDetails::PassClick()
{
    const auto document = document_;
    if (!document)
        return;
    QPointer<TfmComdocDetails> alive(this);
    QPointer<TfrmComdocCheckSelBox> choice = new TfrmComdocCheckSelBox(this);
    const int chosen = choice->exec();
    if (!choice || !alive)
        return;
    // Read before the dialog is deleted; whether it counts is decided by the result tested after
    // that.
    const bool passOn = choice->IsPassToOther();
    delete choice;
    if (chosen != 1)
        return;
    QString next;
    if (passOn) {
        const auto chosen = PickApprover(*this, companyId_, companyName_);
        // Leaving the picker without a choice gives up the whole decision; nothing has been sent
        // yet.
        if (!alive || !chosen || chosen->isEmpty())
            return;
        next = *chosen;
    }
    int failure = 0;
    const bool done = CheckDocument(Verdict::Pass, document->docid, QString(), next, failure);
    if (alive)
        DecisionAnswered(done, failure, document, DocumentAction::Passed);
}

void TfmComdocDetails::RejectClick()
{
    const auto document = document_;
    if (!document)
        return;
    QPointer<TfmComdocDetails> alive(this);
    QString reason;
    // Asks until there is a reason: OK with an empty text shows the prompt as a message and opens
    // a new input box, while closing the box with another result leaves without sending anything.
    while (reason.isEmpty()) {
        QPointer<TfrmInputBox> input = new TfrmInputBox(this);
        input->SetTexts(LoadResText(kRejectPrompt), QString());
        const int result = input->exec();
        if (!input || !alive)
            return;
        reason = input->GetText();
        delete input;
        if (result != 1)
            return;
        if (reason.isEmpty()) {
            ShowInfoBox(this, QString(), LoadResText(kRejectPrompt), 0);
            if (!alive)
                return;
        }
    }
    int failure = 0;
    const bool done = CheckDocument(Verdict::Return, document->docid, reason, QString(), failure);
    if (alive)
        DecisionAnswered(done, failure, document, DocumentAction::Rejected, reason);
}

void TfmComdocDetails::DecisionAnswered(bool taken, int failure,
                                        const std::shared_ptr<tagEnumcompanydocResults>& document,
                                        DocumentAction action, const QString& reason)
{
    // The decision may have been taken although no answer came, so the host is told that instead
    // of the user being shown a failure.
    if (!taken && failure == kResultOutcomeUnknown) {
        Report(DocumentAction::OutcomeUnknown, document);
        return;
    }
    if (!taken) {
        // After a plain failure the host hears nothing and the document stays on the page with its
        // actions.
        ReportFailure(this, failure);
        return;
    }
    // The request is dealt with, so its notice goes before the message box, during which the frame
    // may be destroyed.
    DropDocumentNotice(document->docid, kDocumentRequestNotice);
    QPointer<TfmComdocDetails> alive(this);
    ShowInfoBox(this, QString(), LoadResText(kDoneText), 0);
    if (alive)
        Report(action, document, reason);
}

void TfmComdocDetails::ModifyClick()
{
    const auto document = document_;
    if (!document)
        return;
    QPointer<TfmComdocDetails> alive(this);
    // The raw pointer is good for the whole call, because the local document holds the record.
    const TComdocEditResult edited =
        EditCompanyDocument(this, DocumentEdit::Change, companyName_, companyId_, document.get());
    // An editor that ended on an unknown outcome did not set saved, so the return below follows
    // and nothing is submitted. Report runs the host's handler, which is why alive is tested
    // again.
    if (alive && edited.unknownOutcome != 0)
        Report(DocumentAction::OutcomeUnknown, document);
    if (!alive || !edited.saved)
        return;
    bool unknown = false;
    // Saving and submitting are separate steps. If the second one fails the change is still
    // stored, which the host learns as ModifiedOnly.
    const bool submitted = SubmitDocument(edited.DocId, edited.ApproverId, &unknown);
    if (!alive)
        return;
    if (unknown) {
        Report(DocumentAction::OutcomeUnknown, document);
    } else if (submitted) {
        DropDocumentNotice(edited.DocId, kDocumentReturnedNotice);
        Report(DocumentAction::ModifiedAndSubmitted, document);
    } else {
        Report(DocumentAction::ModifiedOnly, document);
    }
}

void TfmComdocDetails::SubmitClick()
{
    const auto document = document_;
    if (!document)
        return;
    QPointer<TfmComdocDetails> alive(this);
    bool unknown = false;
    // No approver is named here, unlike in ModifyClick, where the editor has supplied one.
    const bool submitted = SubmitDocument(document->docid, QString(), &unknown);
    // A submission that plainly failed is not reported to the host.
    if (alive && (submitted || unknown))
        Report(submitted ? DocumentAction::Submitted : DocumentAction::OutcomeUnknown, document);
}

void TfmComdocDetails::DeleteClick()
{
    const auto document = document_;
    if (!document)
        return;
    QPointer<TfmComdocDetails> alive(this);
    // Any answer but 1 keeps the document. The answer is tested before alive, and either one ends
    // the handler before a request is made.
    if (ShowInfoBox(this, QString(), LoadResText(kDeleteQuestion), 1) != 1 || !alive)
        return;
    auto record = std::make_shared<tagDelDocs>();
    record->ids = QStringList{document->docid};
    auto thread = ComdocOps::DelDocs(record);
    // Both are needed: the run has to complete and the server's result has to be 1. Record and
    // thread are held by local pointers, so they can be read even if the frame went during the
    // wait.
    const bool done = RunDocumentChange(*this, thread) && record->result == 1;
    if (!alive)
        return;
    if (!done && thread->ResultCode() == kResultOutcomeUnknown) {
        Report(DocumentAction::OutcomeUnknown, document);
        return;
    }
    if (!done) {
        ReportFailure(this, thread->ResultCode());
        return;
    }
    // Reached only after a confirmed deletion, so a failed or unanswered one leaves the notice in
    // place.
    DropDocumentNotice(document->docid, kDocumentReturnedNotice);
    Report(DocumentAction::Deleted, document);
}
