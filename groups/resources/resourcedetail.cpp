/*
 * Lays out a read-only text box above a list of attachments, fills both from one resource record
 * and saves an attachment to a file on request. The constructor builds the widgets, then calls
 * ShowText and ShowAttachments, which read detail_. Each list row carries the index of its
 * attachment, and DownloadSelectedAttachment uses it to find the file again, whether a click or
 * the menu started it. The record is therefore read again at download time, not just while the
 * window is built.
 */
#include "groups/resources/resourcedetail.h"

#include "core/base/timeutil.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "groups/resources/savetarget.h"
#include "shell/controls/controlcolours.h"
#include "shell/links/safelink.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "shell/richtext/shownbody.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/transfer.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

namespace {

constexpr int kResourceDetailWidth = 667;
constexpr int kResourceDetailHeight = 458;
constexpr int kListHeight = 128;
// The list's style sheet writes the same colour out as rgb(255,255,225); change both together.
constexpr QColor kPaper{255, 255, 225};
constexpr int kDetailTitle = 649;
constexpr int kAttachColumn = 433;
constexpr int kDownloadItem = 143;
constexpr int kSaveTitle = 704;
constexpr int kDownloadingText = 646;
constexpr int kDownloadedText = 647;
constexpr int kDownloadFailedText = 648;

}  // namespace

TfrmResourceDetail::TfrmResourceDetail(QWidget* owner, const tagGroupGetResourceInfoParam& detail)
    : TBaseForm(owner), detail_(detail)
{
    resize(kResourceDetailWidth, kResourceDetailHeight);
    SetTitle(LoadResText(kDetailTitle));
    setWindowTitle(LoadResText(kDetailTitle));

    bodyText_ = new TRichEditURL(this);
    bodyText_->setObjectName(QStringLiteral("BodyText"));
    bodyText_->setAccessibleName(LoadResText(599));
    // The text is 458 - 128 - 1 = 329 high and the list starts at y 330, so one pixel row of the
    // form stays visible between them.
    bodyText_->setGeometry(0, 0, kResourceDetailWidth, kResourceDetailHeight - kListHeight - 1);
    bodyText_->setReadOnly(true);
    bodyText_->setFrameShape(QFrame::NoFrame);
    bodyText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette paper = bodyText_->palette();
    paper.setColor(QPalette::Base, kPaper);
    bodyText_->setPalette(paper);
    connect(bodyText_, &TRichEditURL::OnURLClick, this, [](const QString& url) { OpenSafeLink(url); });

    attachmentList_ = new QTreeWidget(this);
    attachmentList_->setObjectName(QStringLiteral("AttachmentList"));
    attachmentList_->setAccessibleName(LoadResText(600));
    attachmentList_->setGeometry(0, kResourceDetailHeight - kListHeight, kResourceDetailWidth, kListHeight);
    attachmentList_->setFrameShape(QFrame::NoFrame);
    attachmentList_->setRootIsDecorated(false);
    attachmentList_->setColumnCount(1);
    attachmentList_->setHeaderLabels({LoadResText(kAttachColumn)});
    attachmentList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    attachmentList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    attachmentList_->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(255,255,225); color: blue; }"
                                                  "QTreeWidget::item { border-bottom: 1px solid rgb(220,220,200); }"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    attachmentList_->setFont(tahoma);
    attachmentList_->setContextMenuPolicy(Qt::CustomContextMenu);

    attachmentMenu_ = new QMenu(this);
    QAction* download = attachmentMenu_->addAction(LoadResText(kDownloadItem));
    connect(download, &QAction::triggered, this, &TfrmResourceDetail::DownloadSelectedAttachment);
    // For a scroll area this position is in viewport coordinates, which is what itemAt expects and
    // why the viewport maps it to the screen. Empty space brings up no menu.
    connect(attachmentList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (attachmentList_->itemAt(at))
            attachmentMenu_->popup(attachmentList_->viewport()->mapToGlobal(at));
    });
    connect(attachmentList_, &QTreeWidget::itemClicked, this, [this] { DownloadSelectedAttachment(); });

    // These come last because they fill the widgets created above, and ShowAttachments may change
    // the height of the text box again.
    ShowText();
    ShowAttachments();
}

// Appends title, time and remark in reading order. Title and remark come from the record and pass
// through ShownBodyText; the time is formatted here from milliseconds.
void TfrmResourceDetail::ShowText()
{
    const QString song = QStringLiteral("宋体");
    AppendRichTextStyled(bodyText_, ShownBodyText(detail_.title) + QStringLiteral("\r\n"), song, 16, Qt::black, true);
    const QString when = UnixMsToDateTime(detail_.uploaddate).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    AppendRichTextStyled(bodyText_, when + QStringLiteral("\r\n"), song, 9, kSecondaryTextColour, false);
    AppendRichTextStyled(bodyText_, ShownBodyText(detail_.remark), song, 11, Qt::black, false);
}

void TfrmResourceDetail::ShowAttachments()
{
    // A missing list and an empty one are treated alike: the text takes the full 458 pixels,
    // including the place of the hidden list.
    if (!detail_.attachfiles || detail_.attachfiles->isEmpty()) {
        attachmentList_->hide();
        bodyText_->setFixedHeight(kResourceDetailHeight);
        return;
    }
    attachmentList_->clear();
    // With the stretch on, the single column would fill the header and ignore the width of 637 set
    // next.
    attachmentList_->header()->setStretchLastSection(false);
    attachmentList_->setColumnWidth(0, kResourceDetailWidth - 30);
    for (qsizetype i = 0; i < detail_.attachfiles->size(); ++i) {
        auto* row = new QTreeWidgetItem(attachmentList_, {IsolatedName(detail_.attachfiles->at(i).filename)});
        // The index identifies the attachment, not the name: the shown name has been through
        // IsolatedName, and two attachments may share one.
        row->setData(0, Qt::UserRole, qlonglong(i));
        row->setToolTip(0, PlainToolTip(detail_.attachfiles->at(i).filename));
    }
}

void TfrmResourceDetail::DownloadSelectedAttachment()
{
    QTreeWidgetItem* row = attachmentList_->currentItem();
    // A current row need not be selected, so both are checked.
    if (!row || !row->isSelected() || !detail_.attachfiles)
        return;
    const qlonglong index = row->data(0, Qt::UserRole).toLongLong();
    if (index < 0 || index >= detail_.attachfiles->size())
        return;
    const tagGroupFileInfoParam file = detail_.attachfiles->at(index);
    const QString path = AskSaveTarget(this, LoadResText(kSaveTitle), file.filename);
    if (path.isEmpty())
        return;
    // Starts at 0, so a download that sets no status is reported as failed; 200 alone counts as
    // success. The lambda writes to this local by reference, which relies on the work being
    // finished when the wait call returns.
    int status = 0;
    RunBehindWaitWithProgress(this, LoadResText(kDownloadingText), [&status, &file, &path](QObject* bar) {
        status = CtrlDownloadResToFile(file.resid, QStringLiteral("0"), path, bar, nullptr, SavedFileAccess::UserUmask);
    });
    ReloginIfSessionExpired();
    ShowInfoBox(this, QString(), LoadResText(status == 200 ? kDownloadedText : kDownloadFailedText), 0);
}
