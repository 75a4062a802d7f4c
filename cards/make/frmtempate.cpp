/*
 * Lists the service's templates and previews the selected one, fetching its XML when the row has
 * none yet. The timer's first tick loads the list, and selecting row 0 there leads through
 * currentRowChanged into TemplateSelected and the first download. List row n and rows_[n] must
 * stay the same template, because the row number is the only link between them. TemplateXml
 * follows the selection, and the opener reads it after the dialog has ended.
 */
#include "cards/make/frmtempate.h"

#include "cards/view/viewcard.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/namedrows.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/templatedoc.h"

#include <QListWidget>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTemplateWidth = 713;
constexpr int kTemplateHeight = 436;
constexpr int kStrip = 41;
constexpr double kZoom = 1.2;
constexpr int kTemplateLoadingText = 109;
const QColor kBackColour(0xE8, 0xE8, 0xE8);
const QColor kStripColour(0xD4, 0xD8, 0xD4);

}  // namespace

TfrmTempate::TfrmTempate(QWidget* owner) : TBaseForm(owner)
{
    resize(kTemplateWidth, kTemplateHeight);
    setMinimumSize(130, 50);
    setFont(boxlook::YaHei(13));

    auto* body = new QWidget(this);
    // The body gets 436 - 41 = 395 pixels of height and the button bar starts at y 395, so the two
    // meet without overlapping.
    body->setGeometry(0, 0, kTemplateWidth, kTemplateHeight - kStrip);
    boxlook::Paint(body, kBackColour);

    templateList_ = new QListWidget(body);
    templateList_->setGeometry(14, 15, 177, 363);
    templateList_->setSelectionMode(QAbstractItemView::SingleSelection);
    templateList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    templateList_->setUniformItemSizes(true);
    templateList_->setTextElideMode(Qt::ElideRight);
    // Grid lines, and the selection kept visible while the focus is elsewhere. The focus frame of
    // the current row is a dotted line rather than the style's tinted box, so the chosen row
    // keeps its own blue whether the list has the focus or not.
    templateList_->setStyleSheet(
        QStringLiteral("QListWidget { outline: 1px dotted white; }"
                       "QListWidget::item { border-bottom: 1px solid #f0f0f0; padding: 2px; color: black; }"
                       "QListWidget::item:selected { background: #3399ff; color: white; }"));
    connect(templateList_, &QListWidget::currentRowChanged, this, &TfrmTempate::TemplateSelected);

    auto* previewFrame = new QWidget(body);
    previewFrame->setGeometry(203, 15, 494, 363);
    boxlook::Paint(previewFrame, QColor(0xA0, 0xA0, 0xA0));
    auto* inner = new QVBoxLayout(previewFrame);
    inner->setContentsMargins(1, 1, 1, 1);
    preview_ = new TfmViewCard(previewFrame);
    inner->addWidget(preview_);
    preview_->SetZoom(kZoom);

    auto* buttonBar = new QWidget(this);
    buttonBar->setGeometry(0, kTemplateHeight - kStrip, kTemplateWidth, kStrip);
    boxlook::Paint(buttonBar, kStripColour);
    okButton_ = new TButtonLabel(buttonBar);
    okButton_->setGeometry(128, 6, 80, 25);
    cancelButton_ = new TButtonLabel(buttonBar);
    cancelButton_->setGeometry(520, 6, 80, 25);
    for (auto* button : {okButton_, cancelButton_}) {
        button->SetMinWidth(80);
        button->SetAutoSizeEx(true);
    }
    // 1 is the result on which the openers read the XML; the 2 of the cancel button only has to
    // differ from it.
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { done(1); });
    connect(cancelButton_, &TButtonLabel::OnClick, this, [this] { done(2); });
    SetDefaultButton(okButton_);
    SetCancelButton(cancelButton_);
    SetButtonStrip(buttonBar);

    LoadTexts();
    // Centres the outer window: border and title strip turn 713 x 436 into 715 x 478.
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));

    // Ticks need a running event loop, so the constructor returns before any request is made.
    loadTimer_ = new QTimer(this);
    loadTimer_->setInterval(10);
    connect(loadTimer_, &QTimer::timeout, this, &TfrmTempate::LoadTimeout);
    loadTimer_->start();
}

TfrmTempate::~TfrmTempate() = default;

void TfrmTempate::LoadTexts()
{
    setWindowTitle(LoadResText(673));
    SetTitle(windowTitle());
    templateList_->setAccessibleName(LoadResText(674));
    okButton_->SetCaption(LoadResText(100));
    cancelButton_->SetCaption(LoadResText(101));
}

void TfrmTempate::LoadTimeout()
{
    TemplateXml.clear();
    // The timer repeats every 10 ms. It is stopped before the request, since a tick handled during
    // the wait would load the list again and append every row twice.
    loadTimer_->stop();
    ReloginIfSessionExpired(LoadTemplateList());
}

int TfrmTempate::LoadTemplateList()
{
    FacadeList<tagBrowTempParam> list;
    // Starts as a failure, so a request that sets no code does not pass for a success.
    int code = kResultRequestFailed;
    RunBehindWait(
        this, LoadResText(kTemplateLoadingText), [&list] { list = CtrlBrowTemp(); }, &code);
    if (!list)
        return code;
    QStringList names;
    names.reserve(qsizetype(list->size()));
    for (auto& temp : *list) {
        // The name is copied before the record is moved into rows_ on the next line, which may
        // leave the record's strings empty.
        names.append(temp->name);
        rows_.push_back({std::move(*temp), QString()});
    }
    AppendNamedRows(templateList_, names);
    // Selecting the row calls TemplateSelected from within this call, so rows_ must be filled by
    // now. The code returned below is still the list request's, not the download's.
    if (!rows_.empty())
        templateList_->setCurrentRow(0);
    return code;
}

void TfrmTempate::TemplateSelected(int row)
{
    // The list reports row -1 when it has no current row.
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    // This reference is used again after the download's wait, so rows_ must not grow or be cleared
    // meanwhile.
    TemplateRow& selected = rows_[size_t(row)];
    selected.content = selected.content.trimmed();
    // Empty content means not downloaded yet. A row whose download brought nothing stays empty and
    // is asked for again the next time it is selected.
    if (selected.content.isEmpty()) {
        ReloginIfSessionExpired(DownloadTemplate(selected));
    }
    // Set even when the content is empty, so that the XML of the row selected before is not handed
    // out for this one.
    TemplateXml = selected.content;
    preview_->ClearCard();
    preview_->SetZoom(kZoom);
    if (!selected.content.isEmpty())
        preview_->ShowXml(selected.content, CardSideLayout::Stacked);
    templateList_->setFocus();
}

int TfrmTempate::DownloadTemplate(TemplateRow& row)
{
    const QString tempid = row.temp.tempid;
    QString content;
    int code = kResultRequestFailed;
    RunBehindWait(
        this, LoadResText(kTemplateLoadingText), [&content, &tempid] { content = CtrlDownloadTemp(tempid); }, &code);
    // The row is written only after the wait is over; if the request never ran, it gets an empty
    // string.
    row.content = content;
    return code;
}
