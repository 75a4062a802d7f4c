#include "cards/collection/frmfold.h"

#include "card/cardvalues.h"
#include "cards/collection/foldcalls.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"

#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kFoldTitleText = 594;
constexpr int kChooseOneText = 595;
constexpr int kFoldNewFoldText = 367;
constexpr int kFoldNamePrompt = 368;
constexpr int kOkText = 100;
constexpr int kFoldSubmittingText = 110;
constexpr char kFoldIdProperty[] = "foldid";
}  // namespace

TfrmFold::TfrmFold(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmFold"));
    resize(300, 480);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorFromBgr(9067832));
    setPalette(pal);
    SetTitle(LoadResText(kFoldTitleText));

    auto* body = new QWidget(this);
    body->setGeometry(0, 0, 300, 480);
    body->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, Qt::white);
    body->setPalette(pal);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    body->setFont(f);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* folderScroll = new QScrollArea(body);
    folderScroll->setFrameShape(QFrame::NoFrame);
    // A frame: the rows in it take the focus, and Tab scrolls to each.
    folderScroll->setFocusPolicy(Qt::NoFocus);
    folderScroll->setWidgetResizable(true);
    list_ = new QWidget;
    list_->setAutoFillBackground(true);
    list_->setPalette(pal);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(10, 0, 0, 0);
    listLayout_->setSpacing(0);
    listLayout_->addStretch(1);
    folderScroll->setWidget(list_);
    column->addWidget(folderScroll, 1);

    auto* buttonBar = new QWidget(body);
    buttonBar->setFixedHeight(41);
    buttonBar->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, ColorFromBgr(13948884));
    buttonBar->setPalette(pal);
    const QString newFoldPicture = QStringLiteral("IDB_PNG_ADDATTACHON");
    newFoldButton_ = new TImageButton({newFoldPicture, newFoldPicture, newFoldPicture, {}, 0}, buttonBar);
    newFoldButton_->setGeometry(11, 6, 30, 30);
    newFoldButton_->setToolTip(LoadResText(kFoldNewFoldText));
    connect(newFoldButton_, &QAbstractButton::clicked, this, [this] { NewFoldClick(); });
    okButton_ = new TButtonLabel(buttonBar);
    okButton_->SetAutoSizeEx(true);
    okButton_->setGeometry(112, 6, 76, 28);
    okButton_->SetCaption(LoadResText(kOkText));
    okButton_->move((300 - okButton_->width()) / 2, 6);
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { OkClick(); });
    SetDefaultButton(okButton_);
    column->addWidget(buttonBar);

    loadTimer_.setSingleShot(true);
    loadTimer_.setInterval(10);
    connect(&loadTimer_, &QTimer::timeout, this, [this] { LoadFolds(); });
    loadTimer_.start();
}

TfrmFold::~TfrmFold() = default;

QList<QRadioButton*> TfrmFold::RadioButtons() const
{
    return list_->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

void TfrmFold::LoadFolds()
{
    loadTimer_.stop();
    auto record = std::make_shared<tagEnumFolds>();
    int code = 0;
    const bool ended = foldcalls::Run(*this, CardOps::EnumFolds(record), kFoldTitleText, code);
    if (code != 0)
        foldcalls::ReportFailure(this, code);
    for (QRadioButton* b : RadioButtons())
        delete b;
    folds_.clear();
    if (!ended || !record->result)
        return;
    for (const auto& f : *record->result)
        folds_.append(*f);
    for (int i = 0; i < folds_.size(); ++i) {
        auto* radio = new QRadioButton(folds_[i].foldname, list_);
        radio->setFixedHeight(41);
        radio->setProperty(kFoldIdProperty, folds_[i].foldid);
        radio->setChecked(i == 0);
        listLayout_->insertWidget(i, radio);
    }
}

void TfrmFold::OkClick()
{
    chosenId_.clear();
    QString id;
    for (QRadioButton* b : RadioButtons())
        if (b->isChecked()) {
            id = b->property(kFoldIdProperty).toString();
            break;
        }
    if (id.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kChooseOneText), 0);
        return;
    }
    confirmed_ = true;
    chosenId_ = id;
    done(1);
}

void TfrmFold::NewFoldClick()
{
    const std::optional<QString> name = foldcalls::AskName(this, kFoldNamePrompt, LoadResText(kFoldNewFoldText));
    if (!name)
        return;
    auto record = std::make_shared<tagCreateFold>();
    record->request.foldname = *name;
    int code = 0;
    const bool ended = foldcalls::Run(*this, CardOps::CreateFold(record), kFoldSubmittingText, code);
    if (IsOutcomeUnknown(code)) {
        LoadFolds();
        foldcalls::ReportUnknownOutcome(this, !folds_.isEmpty(), code);
        return;
    }
    if (!ended || !foldcalls::CreatedId(record->result)) {
        foldcalls::ReportFailure(this, code);
        return;
    }
    foldcalls::ReportDone(this);
    LoadFolds();
}
