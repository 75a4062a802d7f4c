/*
 * Lets the user pick one folder from a list read from the service, or create a folder and read the
 * list again. A timer started in the constructor leads to LoadFolds, which refills folds_ and
 * resets the row window; MakeRadio then builds the buttons that window asks for. Since a button
 * need not exist for every folder, the choice is kept in marked_, an index into folds_, and
 * OkClick reads it from there. Each new reading puts the mark back on the first folder.
 */
#include "cards/collection/frmfold.h"

#include "card/cardvalues.h"
#include "cards/collection/foldcalls.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/rowwindow.h"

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
constexpr int kChoiceRowHeight = 41;
constexpr int kChoiceIndent = 10;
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
    folderScroll->setWidget(list_);
    rowWindow_ =
        new TRowWindow(folderScroll, list_, {1, kChoiceRowHeight, 0}, [this](int index) { return MakeRadio(index); });
    // A list filled before the dialog shows makes what its first view will hold.
    rowWindow_->SetViewFloor(height());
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
    // Auto-size may have changed the width with the caption, so the button is centred only now; at
    // 76 px wide it lands at x = 112.
    okButton_->move((300 - okButton_->width()) / 2, 6);
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { OkClick(); });
    SetDefaultButton(okButton_);
    column->addWidget(buttonBar);

    // The first read waits for the event loop, because it puts up a wait box and the dialog cannot
    // be on screen while its constructor runs.
    loadTimer_.setSingleShot(true);
    loadTimer_.setInterval(10);
    connect(&loadTimer_, &QTimer::timeout, this, [this] { LoadFolds(); });
    loadTimer_.start();
}

TfrmFold::~TfrmFold() = default;

QList<QRadioButton*> TfrmFold::RadioButtons() const
{
    QList<QRadioButton*> radios;
    for (QWidget* row : rowWindow_->Live())
        radios.append(static_cast<QRadioButton*>(row));
    return radios;
}

// `index` must lie within folds_. The button is placed by its index alone, so folder 3 sits at y =
// 123 whether or not its neighbours have been made.
QWidget* TfrmFold::MakeRadio(int index)
{
    auto* radio = new QRadioButton(folds_[index].foldname, list_);
    radio->setGeometry(kChoiceIndent, index * kChoiceRowHeight, list_->width() - kChoiceIndent, kChoiceRowHeight);
    // Set before the signal is connected, so that restoring the mark on a newly made button does
    // not run the handler.
    radio->setChecked(index == marked_);
    connect(radio, &QAbstractButton::toggled, this, [this, index](bool on) {
        // The button that loses its mark emits toggled as well, with false; acting on that could
        // overwrite the index just chosen.
        if (on)
            marked_ = index;
    });
    return radio;
}

void TfrmFold::LoadFolds()
{
    // A direct call made before the timer fires takes the place of the first read instead of
    // adding a second one.
    loadTimer_.stop();
    auto record = std::make_shared<tagEnumFolds>();
    int code = 0;
    const bool ended = foldcalls::Run(*this, CardOps::EnumFolds(record), kFoldTitleText, code);
    if (code != 0)
        foldcalls::ReportFailure(this, code);
    // The window goes down to no rows before folds_ is cleared, so no button is left standing for
    // an entry that is gone. After a failed read the dialog stays like this, empty and without a
    // mark.
    rowWindow_->Reset(0);
    folds_.clear();
    marked_ = -1;
    list_->setMinimumHeight(0);
    if (!ended || !record->result)
        return;
    for (const auto& f : *record->result)
        folds_.append(*f);
    // Marked before the Reset below, because MakeRadio looks at marked_ to decide which button
    // starts checked.
    marked_ = folds_.isEmpty() ? -1 : 0;
    // The height covers the rows without a button too, so the scroll range fits the whole list: 20
    // folders need 820 px.
    list_->setMinimumHeight(int(folds_.size()) * kChoiceRowHeight);
    rowWindow_->Reset(int(folds_.size()));
}

void TfrmFold::OkClick()
{
    chosenId_.clear();
    // No mark and a folder with an empty id end the same way: the user is asked to choose and the
    // dialog stays open.
    const QString id = marked_ >= 0 && marked_ < folds_.size() ? folds_[marked_].foldid : QString();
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
        // The folder may or may not have been created, so the list is read again before the user
        // is told. LoadFolds leaves folds_ empty when its read fails, so a list with entries shows
        // that the new reading worked.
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
