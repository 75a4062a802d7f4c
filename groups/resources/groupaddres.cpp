#include "groups/resources/groupaddres.h"

#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "groups/grouptext.h"
#include "groups/resources/attachmentupload.h"
#include "groups/resources/resourcekinds.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/richtext/guardedtext.h"
#include "work/operations/groupops.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr QColor kBack{240, 240, 240};
constexpr QColor kListBack{255, 255, 225};
constexpr int kTitleMax = 200;
constexpr int kGroupResourceCaption = 597;
constexpr int kGroupAddResNoticeCaption = 628;
constexpr int kGroupAddResShareCaption = 606;
constexpr int kFieldTexts[3] = {598, 599, 600};
constexpr int kGroupAddResAttachText = 601;
constexpr int kClearText = 602;
constexpr int kSubmitText = 604;
constexpr int kDeleteText = 113;
constexpr int kGroupAddResFileDialogTitle = 705;
constexpr int kGroupAddResAllFilesFilter = 703;
constexpr int kListHint = 5531;
constexpr int kNoTitleText = 608;
constexpr int kGroupAddResSubmittingText = 110;
constexpr int kGroupAddResDoneText = 146;
constexpr int kGroupAddResAddFailedText = 609;

QString GroupAddResCaptionFor(int restype)
{
    if (restype == resourcekind::kNotice)
        return LoadResText(kGroupAddResNoticeCaption);
    if (restype == resourcekind::kShare)
        return LoadResText(kGroupAddResShareCaption);
    return LoadResText(kGroupResourceCaption);
}

QFont Tahoma(int pixels)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    return f;
}

// A button at least `width` wide, wider when its text needs it.
QPushButton* Button(QWidget* parent, int text, int x, int y, int width, int height)
{
    auto* b = new QPushButton(LoadResText(text), parent);
    b->setGeometry(x, y, std::max(width, b->fontMetrics().horizontalAdvance(b->text()) + 16), height);
    return b;
}

}  // namespace

TfrmGroupAddRes::TfrmGroupAddRes(QWidget* owner, const QString& ownerId, int restype, int ownerKind)
    : TBaseForm(owner), ownerId_(ownerId), restype_(restype), ownerKind_(ownerKind)
{
    resize(kClientSize);
    setFont(boxlook::YaHei(13));
    const QString caption = GroupAddResCaptionFor(restype);
    setWindowTitle(caption);
    SetTitle(caption);

    const int labelTops[3][2] = {{13, 30}, {55, 42}, {248, 43}};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(LoadResText(kFieldTexts[i]), this);
        labels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels_[i]->setGeometry(4, labelTops[i][0], 78, labelTops[i][1]);
    }

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(87, 16, 429, 24);
    edit1_->setFont(Tahoma(13));
    edit1_->setMaxLength(kTitleMax);

    richEdit1_ = new TGuardedTextEdit(this);
    richEdit1_->setObjectName(QStringLiteral("RichEdit1"));
    richEdit1_->setGeometry(87, 46, 429, 196);
    richEdit1_->setFont(Tahoma(13));
    richEdit1_->setAcceptRichText(false);
    richEdit1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    button1_ = Button(this, kGroupAddResAttachText, 87, 255, 110, 27);
    button3_ = Button(this, kClearText, std::max(206, button1_->geometry().right() + 10), 255, 110, 27);
    connect(button1_, &QPushButton::clicked, this, &TfrmGroupAddRes::Button1Click);
    connect(button3_, &QPushButton::clicked, this, &TfrmGroupAddRes::Button3Click);

    listView1_ = new QListWidget(this);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setGeometry(87, 284, 429, 100);
    listView1_->setFocusPolicy(Qt::NoFocus);
    listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView1_->setTextElideMode(Qt::ElideMiddle);
    listView1_->setFont(Tahoma(11));
    listView1_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(255,255,225); color: blue; }"
                                             "QListWidget::item { border-bottom: 1px solid rgb(220,220,200); }"));
    listView1_->setToolTip(LoadResText(kListHint));
    listView1_->setContextMenuPolicy(Qt::CustomContextMenu);

    popupMenu1_ = new QMenu(this);
    popmnudelsel_ = popupMenu1_->addAction(LoadResText(kDeleteText));
    connect(popmnudelsel_, &QAction::triggered, this, &TfrmGroupAddRes::popmnudelselClick);
    connect(listView1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1Popup();
        popupMenu1_->popup(listView1_->viewport()->mapToGlobal(at));
    });

    panel1_ = new QWidget(this);
    panel1_->setAutoFillBackground(true);
    SetBackgroundColour(panel1_, boxlook::kButtonPanel);
    panel1_->setGeometry(0, kClientSize.height() - 41, kClientSize.width(), 41);
    button2_ = Button(panel1_, kSubmitText, 227, 6, 89, 25);
    connect(button2_, &QPushButton::clicked, this, &TfrmGroupAddRes::Button2Click);
    BuildTitleBar();
    SetBackgroundColour(ContentArea(), kBack);
}

QStringList TfrmGroupAddRes::Paths() const
{
    QStringList paths;
    for (int i = 0; i < listView1_->count(); ++i)
        paths.append(listView1_->item(i)->text());
    return paths;
}

void TfrmGroupAddRes::Button1Click()
{
    const QStringList picked = Prompter().OpenFileNames(
        this, TFileKind::Documents, LoadResText(kGroupAddResFileDialogTitle), LoadResText(kGroupAddResAllFilesFilter));
    bool tooLarge = false;
    bool invalid = false;
    for (const QString& path : picked) {
        switch (CheckAttachment(path)) {
        case AttachmentCheck::Invalid: invalid = true; break;
        case AttachmentCheck::TooLarge: tooLarge = true; break;
        case AttachmentCheck::Accepted: {
            auto* row = new QListWidgetItem(path, listView1_);
            row->setToolTip(PlainToolTip(path));
            break;
        }
        }
    }
    if (tooLarge)
        ShowInfoBox(this, QString(), TooLargeAttachmentText(), 0);
    if (invalid)
        ShowInfoBox(this, QString(), InvalidAttachmentText(), 0);
}

void TfrmGroupAddRes::Button3Click()
{
    listView1_->clear();
}

void TfrmGroupAddRes::PopupMenu1Popup()
{
    popmnudelsel_->setVisible(!listView1_->selectedItems().isEmpty());
}

void TfrmGroupAddRes::popmnudelselClick()
{
    const auto selected = listView1_->selectedItems();
    if (!selected.isEmpty())
        delete selected.first();
}

void TfrmGroupAddRes::Button2Click()
{
    if (edit1_->text().isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kNoTitleText), 0);
        edit1_->setFocus();
        return;
    }
    auto record = std::make_shared<tagSubmitResource>();
    record->ownerId = ownerId_;
    record->title = edit1_->text();
    record->remark = WireText(richEdit1_->toPlainText());
    record->restype = restype_;
    const QStringList paths = Paths();
    if (!paths.isEmpty()) {
        auto ids = UploadAttachments(*this, paths, UploadCaption::FullPath);
        if (!ids)
            return;
        record->attaches = std::move(*ids);
    }
    const auto publish =
        ownerKind_ == resourcekind::kOwnerGroup ? GroupOps::AddResource : GroupOps::AddFixedGroupResource;
    WaitBoxRun run;
    run.text = LoadResText(kGroupAddResSubmittingText);
    // Publishing creates the resource: its box waits for the real answer.
    run.mode = 1;
    auto thread = publish(record);
    if (RunOperation(thread, run) && !record->resultId.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kGroupAddResDoneText), 0);
        done(1);
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(kGroupAddResAddFailedText), 0);
}
