/*
 * Shows the form in which a company document is written or changed, and carries it through upload
 * and save. LoadDocTypes brings the types, ShowTypeFields lays out the chosen one's fields, and an
 * added file becomes a record in rows_ whose controls MakeRow builds on request. OkClick checks
 * the input, uploads new files, saves through SaveNew or SaveChanged and raises how it ended. The
 * form may be gone when a wait returns, so the QPointer tests must stay ahead of the next use of a
 * member.
 */
#include "company/documents/comdocadd.h"

#include "company/companyops.h"
#include "company/documents/comdoccheckuserlist.h"
#include "company/documents/comdocitemautogen.h"
#include "company/documents/comdocupload.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/attachmentupload.h"
#include "shell/base/formdraft.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/focusinview.h"
#include "shell/controls/framedmemo.h"
#include "shell/controls/rowwindow.h"
#include "shell/controls/underlinelink.h"
#include "work/operations/comdocops.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QColor kLine{221, 221, 221};
const QColor kBarColour{192, 192, 192};
constexpr int kBarHeight = 41;
constexpr int kOkTop = 7;
constexpr int kOkHeight = 26;
constexpr int kLabelLeft = 34;
constexpr int kInputLeft = 116;
constexpr int kLabelGap = 8;
constexpr int kFormRight = 657;
constexpr QSize kComboSize{216, 28};
constexpr int kApproverHeight = 26;
constexpr QSize kMemoSize{541, 66};
constexpr QPoint kFieldsAt{33, 170};
constexpr int kFieldsWidth = 623;
constexpr QPoint kAttachAt{33, 350};
constexpr int kAttachWidth = 624;
constexpr int kAttachBar = 32;
constexpr int kBelowFields = 10;
constexpr int kFormBottomMargin = 20;
constexpr int kFormRightMargin = 10;
constexpr int kFirstLoadMs = 10;

constexpr int kOkText = 100;
constexpr int kAddAttachmentText = 601;
constexpr int kAllFilesFilter = 703;
constexpr int kChooseFilesTitle = 705;
constexpr int kReasonMissingText = 901;
constexpr int kTypeMissingText = 902;
constexpr int kApproverText = 905;
constexpr int kReasonLabel = 916;
constexpr int kTypeLabel = 917;
constexpr int kApproverLabel = 941;

WaitBoxRun Submitting()
{
    // The service changes a document: its real answer is waited for, never a time-out's guess.
    return {LoadResText(kSubmittingTextId), false, WaitLimit::WhileRunning, {}};
}

// The controls of `box` that Tab stops at, in the order they were made: the fields of a type
// and the rows of attachments are made after the rest of the form.
QList<QWidget*> TabStopsIn(QWidget* box)
{
    QList<QWidget*> stops;
    for (QWidget* w : box->findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        // The line edit inside a spin box or an editable combo box is a child widget that can take
        // the focus itself; counting it would list the same control twice. A widget with a focus
        // proxy is left out because its focus goes to the proxy.
        const bool partOfAControl = qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent);
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !partOfAControl)
            stops.append(w);
    }
    return stops;
}

}  // namespace

// Only a new document loads its types from the timer, after the constructor has returned to the
// event loop. For a change, SetDoc does the loading, and the type stays fixed because the combo is
// disabled. JoinDrafts runs before the loop can fire the timer, since LoadDocTypes uses draft_ for
// a new document.
TfmComdocAdd::TfmComdocAdd(QWidget* owner, DocumentEdit edit, const QString& companyName, const QString& companyId)
    : TfmBaseP(owner), edit_(edit), companyName_(companyName), companyId_(companyId)
{
    resize(kClientSize);
    setFont(boxlook::YaHei(13));
    boxlook::Paint(this, Qt::white);
    BuildForm();

    firstLoadTimer_ = new QTimer(this);
    firstLoadTimer_->setSingleShot(true);
    firstLoadTimer_->setInterval(kFirstLoadMs);
    connect(firstLoadTimer_, &QTimer::timeout, this, &TfmComdocAdd::LoadDocTypes);
    if (edit_ == DocumentEdit::Change) {
        typeCombo_->setEnabled(false);
    } else {
        firstLoadTimer_->start();
        JoinDrafts(QString());
    }
    filled_ = Input();
}

// The body runs while rows_ is still whole; members are destroyed after it, and child widgets
// later still, in the base class's destructor.
TfmComdocAdd::~TfmComdocAdd()
{
    // The rows go after their records: none may be made while they go.
    delete rowWindow_;
}

QList<QWidget*> TfmComdocAdd::LiveRows() const
{
    return rowWindow_->Live();
}

QLabel* TfmComdocAdd::GreyLabel(int textId, const QPoint& at)
{
    auto* label = new QLabel(LoadResText(textId), form_);
    SetTextColour(label, kSecondaryTextColour);
    label->move(at);
    label->adjustSize();
    greyLabels_.append(label);
    return label;
}

// The grey labels are made first because their widths decide where the inputs start. okButton_
// comes last, and KeepReadingOrder does nothing until it exists.
void TfmComdocAdd::BuildForm()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    scrollBox_ = new QScrollArea(this);
    column->addWidget(scrollBox_, 1);
    scrollBox_->setFrameShape(QFrame::NoFrame);
    // The form is sized by hand, so the scroll range is right as soon as a row comes or goes.
    scrollBox_->setWidgetResizable(false);
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form's frame: its fields take the focus, and Tab scrolls to each.
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    boxlook::Paint(scrollBox_->viewport(), Qt::white);
    form_ = new QWidget;
    boxlook::Paint(form_, Qt::white);
    SetTextColour(form_, QColor(37, 39, 37));
    scrollBox_->setWidget(form_);
    // The focus also comes in from the title bar's close button and from the OK bar below.
    KeepFocusInView(*scrollBox_);

    QLabel* typeLabel = GreyLabel(kTypeLabel, {kLabelLeft, 21});
    QLabel* approverLabel = GreyLabel(kApproverLabel, {kLabelLeft, 58});
    QLabel* reasonLabel = GreyLabel(kReasonLabel, {kLabelLeft, 96});
    // A language whose labels are wider than their column moves the inputs right.
    int inputLeft = kInputLeft;
    // With a label 90 wide the inputs start at 34 + 90 + 8 = 132 instead of 116. The memo then
    // shrinks to 657 - 132 = 525, so its right edge stays where it was.
    for (const QLabel* label : std::as_const(greyLabels_))
        inputLeft = std::max(inputLeft, kLabelLeft + label->width() + kLabelGap);

    typeCombo_ = new QComboBox(form_);
    typeCombo_->setAccessibleName(LoadResText(kTypeLabel));
    typeCombo_->setGeometry(QRect(QPoint(inputLeft, 18), kComboSize));
    connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this] { ShowTypeFields(); });
    // A screen reader on this desktop calls a list box by its value; its label comes from here.
    typeLabel->setBuddy(typeCombo_);

    approverButton_ = new TButtonLabel(form_);
    approverButton_->setGeometry(inputLeft, 55, 68, kApproverHeight);
    approverButton_->setCursor(Qt::PointingHandCursor);
    approverButton_->SetMinWidth(68);
    approverButton_->SetAutoSizeEx(true);
    approverButton_->SetCaption(LoadResText(kApproverText));
    approverButton_->SetEnabledEx(true);
    connect(approverButton_, &TButtonLabel::OnClick, this, &TfmComdocAdd::ApproverClick);
    approverLabel->setBuddy(approverButton_);

    reasonEdit_ = new TFramedMemo(form_);
    reasonEdit_->setAccessibleName(LoadResText(kReasonLabel));
    reasonEdit_->setGeometry(inputLeft, 93, std::min(kMemoSize.width(), kFormRight - inputLeft), kMemoSize.height());
    // Tab goes on to the next field, as in every text field of a document.
    reasonEdit_->setTabChangesFocus(true);
    reasonLabel->setBuddy(reasonEdit_);

    itemAutoGen_ = new TfmComdocItemAutoGen(form_);
    itemAutoGen_->setGeometry(QRect(kFieldsAt, QSize(kFieldsWidth, 0)));
    itemAutoGen_->hide();

    attachPanel_ = new QWidget(form_);
    boxlook::Paint(attachPanel_, kLine);
    auto* bar = new QWidget(attachPanel_);
    boxlook::Paint(bar, Qt::white);
    bar->setGeometry(1, 1, kAttachWidth - 2, kAttachBar);
    const QString addPicture = QStringLiteral("IDB_PNG_ADDATTACHDEF");
    addPictureButton_ = new TImageButton({addPicture, addPicture, addPicture, {}, 0}, bar);
    addPictureButton_->setGeometry(10, 5, 30, kAttachBar - 10);
    // The link beside it is the same action and takes the focus for both.
    addPictureButton_->setFocusPolicy(Qt::NoFocus);
    connect(addPictureButton_, &QAbstractButton::clicked, this, [this] { AddAttachmentsClick(); });
    addAttachmentLink_ = new TUnderlineLink(LoadResText(kAddAttachmentText), bar);
    addAttachmentLink_->setFont(boxlook::YaHei(15));
    SetTextColour(addAttachmentLink_, bar->palette().color(QPalette::WindowText));
    addAttachmentLink_->SetHoverColour(bar->palette().color(QPalette::WindowText));
    addAttachmentLink_->resize(addAttachmentLink_->sizeHint());
    // The text sits where a plain label's would; the link's margin holds its focus frame.
    const QSize frameRoom = (addAttachmentLink_->size()
                             - addAttachmentLink_->fontMetrics().size(Qt::TextSingleLine, addAttachmentLink_->text()))
        / 2;
    // QRect::right() is the last pixel inside the picture, so the 1 added gives the edge itself:
    // 10 + 30 = 40. The frame room is then taken off, which puts the text, not the link's margin,
    // at that edge.
    addAttachmentLink_->move(addPictureButton_->geometry().right() + 1 - frameRoom.width(),
                             (kAttachBar - addAttachmentLink_->fontMetrics().height()) / 2 - frameRoom.height());
    connect(addAttachmentLink_, &QAbstractButton::clicked, this, [this] { AddAttachmentsClick(); });
    rowsBox_ = new QWidget(attachPanel_);
    boxlook::Paint(rowsBox_, Qt::white);
    rowsBox_->setGeometry(1, 1 + kAttachBar, kAttachWidth - 2, 0);
    attachPanel_->move(kAttachAt);
    rowWindow_ = new TRowWindow(scrollBox_, rowsBox_, {1, tagAttPanelDataParam::kHeight, 0},
                                [this](int index) { return MakeRow(index); });
    rowWindow_->SetPageEitherSide(true);
    rowWindow_->SetAnchor(addAttachmentLink_);
    rowWindow_->SetStops([](QWidget* row) { return TabStopsIn(row); });
    PlaceAttachPanel();

    buttonStrip_ = new QWidget(this);
    buttonStrip_->setObjectName(QStringLiteral("ButtonStrip"));
    buttonStrip_->setFixedHeight(kBarHeight);
    boxlook::Paint(buttonStrip_, kBarColour);
    column->addWidget(buttonStrip_);
    auto* strip = new QHBoxLayout(buttonStrip_);
    // The bottom margin is what the bar has left: 41 - 7 - 26 = 8.
    strip->setContentsMargins(0, kOkTop, 0, kBarHeight - kOkTop - kOkHeight);
    okButton_ = new TButtonLabel(buttonStrip_);
    okButton_->setFixedHeight(kOkHeight);
    strip->addWidget(okButton_, 0, Qt::AlignHCenter);
    okButton_->setCursor(Qt::PointingHandCursor);
    okButton_->SetMinWidth(100);
    okButton_->SetAutoSizeEx(true);
    okButton_->SetCaption(LoadResText(kOkText));
    okButton_->SetEnabledEx(true);
    connect(okButton_, &TButtonLabel::OnClick, this, &TfmComdocAdd::OkClick);
}

// Sizes are worked out from the inside: rows, panel, form. Without rows the box at y 33 has its
// bottom() at 32, so the panel is 34 high: a line, the bar of 32 and a line. The caller must have
// moved the panel to its place first, because the form's height is measured from the panel's lower
// edge.
void TfmComdocAdd::PlaceAttachPanel()
{
    rowsBox_->resize(rowsBox_->width(), int(rows_.size()) * tagAttPanelDataParam::kHeight);
    attachPanel_->resize(kAttachWidth, rowsBox_->geometry().bottom() + 2);
    const QSize formSize(kFormRight + kFormRightMargin, attachPanel_->geometry().bottom() + 1 + kFormBottomMargin);
    // An unchanged size ends here, so the owner is not asked to lay out again for nothing.
    if (formSize == form_->size())
        return;
    form_->resize(formSize);
    updateGeometry();
    if (OnContentResized)
        OnContentResized();
}

QSize TfmComdocAdd::sizeHint() const
{
    return {form_->width(), form_->height() + kBarHeight};
}

// Links neighbours pairwise in the order of the chain, so the chain must be complete before the
// loop. Only attachment rows whose controls exist now can take part; the row window was given
// TabStopsIn for those it makes later.
void TfmComdocAdd::KeepReadingOrder()
{
    if (!okButton_)
        return;
    QList<QWidget*> chain{typeCombo_, approverButton_, reasonEdit_};
    chain += TabStopsIn(itemAutoGen_);
    chain.append(addAttachmentLink_);
    for (QWidget* row : rowWindow_->Live())
        chain += TabStopsIn(row);
    chain.append(okButton_);
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TfmComdocAdd::ScrollFormTo(bool bottom)
{
    QScrollBar* bar = scrollBox_->verticalScrollBar();
    bar->setValue(bottom ? bar->maximum() : 0);
}

// Fills the form in a fixed order: types, chosen type, its fields, their values, then reason and
// attachments. The values must follow ShowTypeFields, which builds the fields they go into. The
// approver is not set from the document here.
void TfmComdocAdd::SetDoc(const tagEnumcompanydocResults& doc)
{
    // The copy is taken before the wait in LoadDocTypes, during which the caller's record may go.
    doc_ = doc;
    const QPointer<TfmComdocAdd> self(this);
    LoadDocTypes();
    if (!self)
        return;
    // `doc` may be the dialog's, or the caller's, and either may be gone after the wait.
    const tagEnumcompanydocResults& own = *doc_;
    // There is no break, so of two types with the same number the later one wins. If none matches,
    // -1 clears the choice: no fields are shown, and OkClick stops at the missing type.
    int match = -1;
    for (size_t i = 0; i < docTypes_.size(); ++i)
        if (docTypes_[i]->doctype == own.doctype)
            match = int(i);
    {
        // setCurrentIndex signals only when the index really changes. Blocking the signal and
        // calling ShowTypeFields by hand makes the fields come exactly once in both cases.
        const QSignalBlocker quiet(typeCombo_);
        typeCombo_->setCurrentIndex(match);
    }
    ShowTypeFields();
    itemAutoGen_->SetValues(own.data);
    reasonEdit_->setPlainText(own.remark);
    // The 1 marks a file the document already has. It keeps the row out of the list of new
    // attachments and makes RemoveRow note its resid for detaching.
    for (const tagChatAttachment& a : own.attachfiles)
        AddRow(a.filename, a.resid, 1);
    RowsAdded();
    KeepReadingOrder();
    // Taken once everything is in place, so the document's own content does not count as unsaved.
    // Anything put into the form after this line does.
    filled_ = Input();
    if (!draft_)
        JoinDrafts(own.docid);
    draft_->Filled();
}

// The company and the document make up the key, so drafts of different documents stay apart. A new
// document has an empty docid: for company 7 the key is "companydocument/7/".
void TfmComdocAdd::JoinDrafts(const QString& docid)
{
    // The attachments stay files to pick again.
    draft_ = new TFormDraft(this, QStringLiteral("companydocument/%1/%2").arg(companyId_, docid),
                            TFormDraft::Offer::WhenFilled);
    draft_->AddValue(
        QStringLiteral("approver"),
        [this] {
            return QVariant(QStringList{approverId_, approverButton_->Caption()});
        },
        [this](const QVariant& kept) {
            const QStringList approver = kept.toStringList();
            // When no approver had been chosen, the kept pair starts with an empty id. It is
            // passed over, so the button keeps its caption and approverId_ its value.
            if (approver.size() != 2 || approver[0].isEmpty())
                return;
            approverId_ = approver[0];
            approverButton_->SetCaption(approver[1]);
        });
}

// The texts are compared as one list, in order and length. Removing an attachment makes it differ
// from filled_, while typing a word and deleting it again makes it equal.
QStringList TfmComdocAdd::Input() const
{
    QStringList input{reasonEdit_->toPlainText(), approverId_};
    input += itemAutoGen_->TypedTexts();
    for (const auto& row : rows_)
        input << row->path;
    return input;
}

bool TfmComdocAdd::HasUnsavedInput() const
{
    return Input() != filled_;
}

// Fetches the types, shows a failure if there was one, and refills the combo. After a failure the
// list is emptied, so types from an earlier load cannot be chosen. SetDoc calls this directly, the
// timer calls it for a new document.
void TfmComdocAdd::LoadDocTypes()
{
    // A direct call while the timer is still pending would otherwise be followed by a second load.
    firstLoadTimer_->stop();
    auto record = std::make_shared<tagEnumDocTypes>();
    record->companyId = companyId_;
    auto thread = ComdocOps::EnumDocTypes(record);
    const QPointer<TfmComdocAdd> self(this);
    const bool ended = RunCompanyOp(*this, thread);
    if (!self)
        return;
    auto* list = ended && record->result ? &*record->result : nullptr;
    // Told now: "确定" would otherwise blame the user for choosing no type.
    if (!list)
        ReportFailure(this, thread->ResultCode());
    if (!self)
        return;
    // The list is moved out of the record, which is not read again. The previous types are
    // destroyed here, so a pointer that SelectedType gave earlier is dead from this line on.
    docTypes_ = list ? std::move(*list) : std::vector<std::unique_ptr<tagSetdoctypeParam>>();
    {
        // Qt makes the first item added to an empty combo box current and signals it. Unblocked,
        // ShowTypeFields would run while the list is half filled, and again for the index set at
        // the end.
        const QSignalBlocker quiet(typeCombo_);
        typeCombo_->clear();
        for (const auto& t : docTypes_)
            typeCombo_->addItem(t->name);
        typeCombo_->setCurrentIndex(docTypes_.empty() ? -1 : 0);
    }
    ShowTypeFields();
    reasonEdit_->setFocus();
    // A new document stands as it opens once its types are there to choose from.
    if (list && edit_ == DocumentEdit::New)
        draft_->Filled();
}

// The pointer belongs to docTypes_ and lasts until the next LoadDocTypes. The index fits the
// vector because the combo is filled from it in the same order; -1 gives null.
const tagSetdoctypeParam* TfmComdocAdd::SelectedType() const
{
    const int i = typeCombo_->currentIndex();
    return i >= 0 && i < int(docTypes_.size()) ? docTypes_[size_t(i)].get() : nullptr;
}

void TfmComdocAdd::ShowTypeFields()
{
    // Without a type no fields are shown: those of another type would be taken for its own.
    const tagSetdoctypeParam* type = SelectedType();
    itemAutoGen_->BuildFields(type ? type->tempdata : QString(), false);
    itemAutoGen_->resize(kFieldsWidth, itemAutoGen_->BuiltHeight());
    itemAutoGen_->setVisible(itemAutoGen_->BuiltHeight() > 0);
    // The panel follows the fields: 100 pixels of them put it at 170 + 100 + 10 = 280, none at
    // 180. The move comes before PlaceAttachPanel, which measures the form from here.
    attachPanel_->move(kFieldsAt.x(), kFieldsAt.y() + itemAutoGen_->BuiltHeight() + kBelowFields);
    PlaceAttachPanel();
    KeepReadingOrder();
    ScrollFormTo(false);
}

// Runs the picker and takes over its choice only when it ended with 1 and an id. Cancelling leaves
// the earlier approver as he was.
void TfmComdocAdd::ApproverClick()
{
    // Owned by the frame: should the frame go while the picker runs, Qt takes it along.
    QPointer<TfrmComdocCheckUserlist> picker = new TfrmComdocCheckUserlist(this);
    picker->SetRoot(companyId_, companyName_);
    const int result = picker->exec();
    // Null means the picker was destroyed along with this frame during exec, so neither may be
    // touched.
    if (!picker)
        return;
    if (result == 1 && !picker->ChosenId.isEmpty()) {
        approverButton_->SetCaption(picker->ChosenName);
        approverId_ = picker->ChosenId;
    }
    // As a child of the frame, the picker would otherwise stay until the frame closes, one more
    // for each click.
    delete picker;
}

void TfmComdocAdd::AddAttachmentsClick()
{
    const QStringList paths = Prompter().OpenFileNames(this, TFileKind::Documents, LoadResText(kChooseFilesTitle),
                                                       LoadResText(kAllFilesFilter));
    // The count from before the batch tells whether any file was accepted. If all were refused,
    // the form keeps its scroll position.
    const size_t before = rows_.size();
    for (const QString& path : paths) {
        switch (CheckAttachment(path)) {
        case AttachmentCheck::Invalid: ShowInfoBox(this, QString(), InvalidAttachmentText(), 0); break;
        case AttachmentCheck::TooLarge: ShowInfoBox(this, QString(), TooLargeAttachmentText(), 0); break;
        // The empty resid and the 0 mark a file still to be uploaded.
        case AttachmentCheck::Accepted: AddRow(path, QString(), 0); break;
        }
    }
    // The batch is shown once, scrolled to its last row.
    if (rows_.size() > before) {
        RowsAdded();
        ScrollFormTo(true);
    }
    KeepReadingOrder();
}

void TfmComdocAdd::AddRow(const QString& path, const QString& resid, int existing)
{
    // Each record is allocated on its own, so its address holds when the vector grows or an
    // earlier row is erased.
    auto row = std::make_unique<tagAttPanelDataParam>();
    row->path = path;
    row->resid = resid;
    row->existing = existing;
    rows_.push_back(std::move(row));
}

// The box gets its full height before the row window hears of the rows. Grow is given the new
// total, not the number added.
void TfmComdocAdd::RowsAdded()
{
    PlaceAttachPanel();
    rowWindow_->Grow(int(rows_.size()));
}

QWidget* TfmComdocAdd::MakeRow(int index)
{
    tagAttPanelDataParam& row = *rows_[size_t(index)];
    BuildAttachRow(row, rowsBox_, index * tagAttPanelDataParam::kHeight, rowsBox_->width());
    // The click is tied to the button, not to the index: after row 1 of 4 is removed, the row
    // built as 3 stands at 2, and a captured index would point past it.
    connect(row.deleteImage, &QAbstractButton::clicked, this,
            [this, button = row.deleteImage.data()] { RemoveRow(button); });
    return row.outer;
}

bool TfmComdocAdd::RemoveRow(const TImageButton* deleteImage)
{
    const auto it = std::find_if(rows_.begin(), rows_.end(),
                                 [deleteImage](const auto& r) { return r->deleteImage == deleteImage; });
    if (it == rows_.end())
        return false;
    // A file uploaded for this document is attached to it already, as an existing one is.
    const tagAttPanelDataParam& row = **it;
    // In a new document an uploaded file needs no detaching: OkClick gathers the resids from
    // rows_, so a row that is gone is simply not sent. A file without a resid was never uploaded
    // and is not noted in either case.
    if (!row.resid.isEmpty() && (row.existing == 1 || edit_ == DocumentEdit::Change))
        removed_.append(row.resid);
    // The index is taken before the erase, which invalidates the iterator and destroys the record
    // behind `row`. The record goes before the window hears of it, so a row made from then on
    // finds its record under the new index.
    const int index = int(it - rows_.begin());
    rows_.erase(it);
    rowWindow_->Remove(index);
    PlaceAttachPanel();
    KeepReadingOrder();
    return true;
}

// The checks run from cheap to costly: type, reason, approver, fields. Files are uploaded only
// once these have passed, and the document is saved only once the upload has succeeded.
void TfmComdocAdd::OkClick()
{
    const QString reason = reasonEdit_->toPlainText().trimmed();
    // The trimmed text goes back into the memo, so the user sees exactly what is saved.
    reasonEdit_->setPlainText(reason);
    const tagSetdoctypeParam* type = SelectedType();
    if (!type) {
        ShowInfoBox(this, QString(), LoadResText(kTypeMissingText), 0);
        return;
    }
    if (reason.isEmpty()) {
        reasonEdit_->setFocus();
        ShowInfoBox(this, QString(), LoadResText(kReasonMissingText), 0);
        return;
    }
    const QPointer<TfmComdocAdd> self(this);
    if (approverId_.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kApproverText), 0);
        // Choosing an approver here does not go on to the save; the user presses the button again.
        if (self)
            ApproverClick();
        return;
    }
    QString values;
    if (!itemAutoGen_->CollectValues(&values))
        return;
    const QString docid = edit_ == DocumentEdit::Change && doc_ ? doc_->docid : QString();
    // The type list may be reloaded under a nested box: keep what the save needs.
    const int doctype = type->doctype;
    // The docid is empty for a new document, whose files are named in the save request instead.
    // With a change they are uploaded for that document, which is why no resids are gathered for
    // it below.
    if (!UploadNewAttachments(*this, rows_, docid))
        return;

    tagAddcompanydocParam doc;
    doc.companyid = companyId_;
    doc.doctype = doctype;
    doc.remark = reason;
    doc.data = values;
    doc.docid = docid;
    QString savedId;
    int code = 0;
    if (edit_ == DocumentEdit::Change) {
        savedId = SaveChanged(doc, code);
    } else {
        QStringList resids;
        // Only rows picked in this form count, and those have a resid only after their upload.
        for (const auto& row : rows_)
            if (row->existing == 0 && !row->resid.isEmpty())
                resids.append(row->resid);
        if (!resids.isEmpty())
            doc.attaches = resids;
        savedId = SaveNew(doc, code);
    }
    if (!self)
        return;
    // A second "确定" could save the document a second time: the caller reads the list again.
    if (savedId.isEmpty() && IsOutcomeUnknown(code)) {
        unknownOutcome_ = code;
        // The answer was lost, not the input, so the draft is told to keep it before the owner
        // hears of the outcome and may close the form.
        if (draft_)
            draft_->Keep();
        RaiseRequestText(DocumentSaveRequest::OutcomeUnknown, this, QString());
        return;
    }
    if (savedId.isEmpty()) {
        ReportFailure(this, code);
        return;
    }
    RaiseRequestText(DocumentSaveRequest::Saved, this, savedId);
}

// An empty id is returned both when the operation did not end properly and when it ended without
// naming the document. The code is set in either case, and OkClick uses it to tell a refusal from
// an unknown outcome.
QString TfmComdocAdd::SaveNew(const tagAddcompanydocParam& doc, int& code)
{
    auto record = std::make_shared<tagAddDoc>();
    record->request = doc;
    auto thread = ComdocOps::AddDoc(record);
    const bool ended = RunOperation(thread, Submitting());
    code = thread->ResultCode();
    return ended ? record->result : QString();
}

// Saves in two steps: first the document's content, then the removal of the attachments in
// removed_. The id comes back only if both succeed, and `code` holds the result of the step that
// ran last.
QString TfmComdocAdd::SaveChanged(const tagAddcompanydocParam& doc, int& code)
{
    auto record = std::make_shared<tagUpdateDoc>();
    record->request = doc;
    auto update = ComdocOps::UpdateDoc(record);
    const QPointer<TfmComdocAdd> self(this);
    const bool updated = RunOperation(update, Submitting());
    code = update->ResultCode();
    // Only a result of 1 counts as saved. `self` is tested before removed_ is read, since the form
    // may have gone during the wait.
    if (!updated || !self || record->result != 1)
        return QString();
    if (removed_.isEmpty())
        return doc.docid;
    // The removal is an operation of its own: its refusal is the user's to see.
    auto detach = std::make_shared<tagDelDocAttach>();
    detach->request = tagDeldocattachParam{removed_, doc.docid};
    auto removal = ComdocOps::DelDocAttach(detach);
    const bool detached = RunOperation(removal, Submitting());
    code = removal->ResultCode();
    // The content is already saved when the removal fails. removed_ stays as it is, so pressing
    // the button again repeats the update and then asks for the same removal.
    if (!detached || !self || detach->result != 1)
        return QString();
    // Cleared once the service has confirmed, so a later save does not ask to detach the same
    // files again.
    removed_.clear();
    return doc.docid;
}
