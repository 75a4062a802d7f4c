/*
 * Runs the client pool frame: a bar with upload, view menu and refresh above three stacked views,
 * which are read from the service when first shown. It also sends uploads and merges to the
 * service for the upload flow, which is registered from outside as a function and shared by the
 * live pools. Both calls wait in a box during which the pool itself may be destroyed, so they hold
 * a guarded pointer and check it before touching a member again. After a change on the service,
 * ReloadAfterUpload marks the views stale and reads the visible one.
 */
#include "company/clientpool/compubclient.h"

#include "company/clientpool/compubcard.h"
#include "company/clientpool/mergesummary.h"
#include "company/clientpool/pubcard.h"
#include "company/clientpool/stepstop.h"
#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/companylook.h"
#include "company/companyops.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "work/operations/orgops.h"
#include "work/threads/cardmergesthread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
constexpr int kUploadText = 781;
constexpr int kFilterHint = 810;
constexpr int kRefreshHint = 860;
constexpr int kStoppingMergesText = 5435;
constexpr int kViewTexts[3] = {791, 790, 792};  // by view number
constexpr int kComPubClientBarHeight = 41;
constexpr QSize kUploadSize{70, 26};
constexpr QPoint kUploadAt{18, 8};
constexpr int kPictureSize = 24;
constexpr QColor kComPubClientBarColour{240, 244, 246};
constexpr QColor kComPubClientLineColour{199, 201, 202};

TClientCardUpload& Upload()
{
    // Built on first use, so a registration works however early it comes. Until then the function
    // is empty and tests as false, which keeps the upload buttons disabled.
    static TClientCardUpload upload;
    return upload;
}

// Live pools, so that registering an upload enables their buttons at once.
std::vector<TfmComPubClient*>& Pools()
{
    static std::vector<TfmComPubClient*> pools;
    return pools;
}

TImageButton* BarPicture(TImageButton* image, const char* name, int hint)
{
    image->setObjectName(QLatin1String(name));
    image->setFixedSize(kPictureSize, kPictureSize);
    image->setToolTip(LoadResText(hint));
    return image;
}

}  // namespace

TfmComPubClient::TfmComPubClient(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmComPubClient"));
    setFont(boxlook::YaHei(13));
    boxlook::Paint(this, kComPubClientLineColour);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelTop"));
    bar->setFixedHeight(kComPubClientBarHeight);
    boxlook::Paint(bar, kComPubClientBarColour);
    uploadButton_ = new TButtonLabel(bar);
    uploadButton_->setObjectName(QStringLiteral("UploadButton"));
    uploadButton_->SetMinWidth(kUploadSize.width());
    uploadButton_->SetAutoSizeEx(true);
    uploadButton_->setFixedHeight(kUploadSize.height());
    uploadButton_->SetCaption(LoadResText(kUploadText));
    uploadButton_->move(kUploadAt);
    uploadButton_->SetEnabledEx(bool(Upload()));
    // The list holds plain pointers; the destructor takes this one out again, so
    // RegisterClientCardUpload never reaches a destroyed pool.
    Pools().push_back(this);
    connect(uploadButton_, &TButtonLabel::OnClick, this, &TfmComPubClient::UploadClick);

    auto* right = new QHBoxLayout(bar);
    right->setContentsMargins(0, 8, 15, 8);
    right->setSpacing(12);
    right->addStretch(1);
    filterButton_ = BarPicture(
        new TImageButton({QStringLiteral("IDB_PNG_COMCARDDEFON"), QStringLiteral("IDB_PNG_COMCARDDEF"),
                          QStringLiteral("IDB_PNG_COMCARDDEFDOWN"), QStringLiteral("IDB_PNG_COMCARDDEFDOWN"), 0},
                         bar),
        "FilterButton", kFilterHint);
    connect(filterButton_, &QAbstractButton::clicked, this, [this] { FilterClick(); });
    right->addWidget(filterButton_);
    refreshButton_ = BarPicture(MakeRefreshButton(bar), "RefreshButton", kRefreshHint);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    right->addWidget(refreshButton_);
    column->addWidget(bar);

    views_ = new QStackedWidget(this);
    views_->setObjectName(QStringLiteral("Views"));
    boxlook::Paint(views_, kComPubClientBarColour);
    byClient_ = new TfmPubcard(views_);
    allCards_ = new Tfmcompubcard(views_);
    allCards_->setObjectName(QStringLiteral("fmAllCards"));
    auto* myPanel = new QWidget(views_);
    auto* myLayout = new QVBoxLayout(myPanel);
    myLayout->setContentsMargins(0, 0, 0, 0);
    myCards_ = new Tfmcompubcard(myPanel);
    myCards_->setObjectName(QStringLiteral("fmMyCards"));
    myLayout->addWidget(myCards_);
    // Stacked in view-number order.
    views_->addWidget(byClient_);
    views_->addWidget(allCards_);
    views_->addWidget(myPanel);
    column->addWidget(views_, 1);

    viewMenu_ = new QMenu(this);
    viewMenu_->setObjectName(QStringLiteral("ViewMenu"));
    const char* names[3] = {"ByClientItem", "AllCardsItem", "MyUploadsItem"};
    // The menu reads all cards, by client, my uploads.
    for (int view : {int(kAllCards), int(kByClient), int(kMyUploads)}) {
        QAction* item = viewMenu_->addAction(LoadResText(kViewTexts[view]));
        item->setObjectName(QLatin1String(names[view]));
        connect(item, &QAction::triggered, this, [this, view] { SwitchView(view); });
        items_[size_t(view)] = item;
    }
    connect(viewMenu_, &QMenu::aboutToShow, this, &TfmComPubClient::PrepareViewMenu);
}

TfmComPubClient::~TfmComPubClient()
{
    std::erase(Pools(), this);
}

void TfmComPubClient::SetCompany(const QString& companyId, const QString& departId)
{
    companyId_ = companyId;
    departId_ = departId;
    view_ = kAllCards;
    // Both lists need the ids before LoadList, which puts CompanyId into its request. Only the
    // all-cards list is read here; the other views wait until SwitchView first shows them.
    for (Tfmcompubcard* list : {allCards_, myCards_}) {
        list->CompanyId = companyId;
        list->DepartmentId = departId;
    }
    byClient_->SetCompanyId(companyId);
    byClient_->SetDepartId(departId);
    views_->setCurrentIndex(kAllCards);
    loaded_[kAllCards] = true;
    allCards_->LoadList(1);
}

void TfmComPubClient::LoadView(int view)
{
    // Marked whether or not the read succeeds, so switching back to a view that failed does not
    // ask again by itself; the refresh button does.
    loaded_[size_t(view)] = true;
    switch (view) {
    // 1 and 2 are passed on as the flag of the list request and are what sets the two card lists
    // apart.
    case kAllCards: allCards_->LoadList(1); break;
    case kMyUploads: myCards_->LoadList(2); break;
    default: byClient_->Reset(); break;
    }
}

void TfmComPubClient::SwitchView(int view)
{
    // Choosing the current view does nothing, not even a reload; that is left to RefreshClick.
    if (view < 0 || view > 2 || view == view_)
        return;
    view_ = view;
    views_->setCurrentIndex(view);
    if (!loaded_[size_t(view)])
        LoadView(view);
}

void TfmComPubClient::PrepareViewMenu()
{
    // Runs each time the menu is about to open, so the item of the view on show is greyed out
    // without SwitchView having to keep the menu up to date.
    for (size_t v = 0; v < items_.size(); ++v)
        items_[v]->setEnabled(int(v) != view_);
}

void TfmComPubClient::FilterClick()
{
    viewMenu_->popup(filterButton_->mapToGlobal(QPoint(0, filterButton_->height())));
}

void TfmComPubClient::RefreshClick()
{
    LoadView(view_);
}

void TfmComPubClient::ReloadAfterUpload()
{
    // Only the visible view is read now. The others lose their mark and are read when SwitchView
    // next shows them, which saves requests for views nobody opens.
    loaded_.fill(false);
    RefreshClick();
}

void TfmComPubClient::UploadClick()
{
    // A copy: the upload may register another while it runs.
    const TClientCardUpload upload = Upload();
    // The upload must return false if the pool was destroyed while it ran, because a true result
    // leads straight to a call on this object.
    if (upload && upload(*this))
        ReloadAfterUpload();
}

namespace {
// Uploads and merges create things on the service: their box waits for the real answer.
WaitBoxRun ComPubClientSubmitting()
{
    return {LoadResText(kSubmittingTextId), false, WaitLimit::WhileRunning, {}};
}
}  // namespace

// Returns the pairs the service reports as the same card, for the merge step. An empty result can
// mean a clean upload or a failure, so the caller has to look at `code`: the thread's result if
// the operation failed, otherwise the code in the service's answer.
TSameCardPairs TfmComPubClient::UploadCards(const QString& companyId, const QString& departId, const QString& folderId,
                                            const QStringList& cardIds, int& code)
{
    auto record = std::make_shared<tagAddCardsToPool>();
    record->request = tagAddcardtopubParam{companyId, folderId, cardIds, departId};
    auto thread = OrgOps::AddCardsToPool(record);
    const QPointer<TfmComPubClient> self(this);
    const bool ended = RunOperation(thread, ComPubClientSubmitting());
    // Nothing of the pool may be used from here on if it is gone, not even as parent of a failure
    // box, so the caller gets only a failure code.
    if (!self) {
        code = kResultRequestFailed;
        return {};
    }
    if (!ended || thread->ResultCode() != 0) {
        code = thread->ResultCode();
        ReportFailure(this, code);
        return {};
    }
    code = record->code;
    TSameCardPairs pairs;
    if (FacadeList<tagSamecardsParam>* same = &record->result; *same) {
        for (auto& s : **same) {
            TSameCardPair pair;
            // The entry is moved out of the record, which is not read again afterwards.
            pair.same = std::move(*s);
            pairs.push_back(std::move(pair));
        }
    }
    return pairs;
}

// Sends the chosen merges in one run, sorts their results and tells the user about those that did
// not succeed. The returned outcome holds the pairs to offer again and whether the pool's views
// have already been reread.
TfmComPubClient::TMergeOutcome TfmComPubClient::MergeCards(const TSameCardPairs& pairs)
{
    auto record = std::make_shared<tagCardMerges>();
    // Pairs without a merge are skipped, so positions in the two lists drift apart. If the second
    // of three pairs is skipped, pairOf is {0, 2}, and a failure of merge 1 puts pair 2 back on
    // offer.
    std::vector<size_t> pairOf;  // by merge
    for (size_t i = 0; i < pairs.size(); ++i) {
        const TSameCardPair& pair = pairs[i];
        if (pair.choice == TSameCardPair::kNoMerge)
            continue;
        const bool keepUploaded = pair.choice == TSameCardPair::kKeepUploaded;
        // The kept card's id goes first and the other one into the list. For an uploaded card A
        // and a pool card B, kKeepUploaded sends A with {B}; any other choice that reaches this
        // line sends B with {A}.
        record->merges.push_back({tagUnitecompanycardParam{companyId_,
                                                           keepUploaded ? pair.same.cardid : pair.same.scardid,
                                                           {keepUploaded ? pair.same.scardid : pair.same.cardid}},
                                  std::nullopt});
        pairOf.push_back(i);
    }
    if (pairOf.empty())
        return {};
    auto thread = std::make_shared<TCardMergesThread>(record);
    // The callbacks hold the record itself through the shared pointer, not this pool, so they stay
    // usable even if the pool is destroyed while the box is up. A stop is only noted in stopAsked;
    // the merge under way is not cut off here.
    const WaitBoxRun run{LoadResText(kSubmittingTextId), true, WaitLimit::WhileRunning, [record](TfrmShowInfo& box) {
                             record->progress = box.ProgressSink();
                             OfferStopBetweenSteps(box, LoadResText(kStoppingMergesText),
                                                   [record] { record->stopAsked = true; });
                         }};
    const QPointer<TfmComPubClient> self(this);
    const bool ended = RunOperation(thread, run);
    if (!self)
        return {};
    TMergeOutcome outcome;
    TMergeTally tally;
    if (!ended) {
        // Only the pool going away closes the box early; whatever was under way is not known.
        tally.unknown = int(pairOf.size());
    }
    // Skipped when the run did not end, as all merges are then already counted as unknown. A merge
    // without any code was not carried out: it counts as not merged and is offered again, but adds
    // no cause. Codes 0, f, f and none, where f is an ordinary failure, give 1 merged, 3 not
    // merged and f once among the causes.
    for (size_t m = 0; ended && m < record->merges.size(); ++m) {
        const std::optional<int> code = record->merges[m].code;
        if (code == 0) {
            ++tally.merged;
        } else if (code == kResultOutcomeUnknown) {
            ++tally.unknown;
        } else {
            ++tally.notMerged;
            outcome.again.push_back(pairs[pairOf[m]]);
            if (code && std::find(tally.causes.begin(), tally.causes.end(), *code) == tally.causes.end())
                tally.causes.push_back(*code);
        }
    }
    // When everything was merged there is no message, and rereading the views is left to the
    // caller.
    if (tally.notMerged == 0 && tally.unknown == 0)
        return outcome;
    // An unknown merge may have gone through, so it is not offered again. The pool is read anew
    // before the message, so the user can see the real state behind it, and `reread` tells the
    // caller about it. That read waits as well, hence the second check of `self`.
    if (tally.unknown > 0) {
        ReloadAfterUpload();
        outcome.reread = true;
        if (!self)
            return {};
    }
    tally.stoppedByUser = record->stopped;
    tally.offeredAgain = !outcome.again.empty();
    ShowInfoBox(this, QString(), MergeSummaryText(tally), 0);
    // The pool may also have gone while the message was open. The outcome is a local value and can
    // be returned either way.
    if (self)
        ReloginIfSessionExpired(record->stopCode);
    return outcome;
}

void RegisterClientCardUpload(TClientCardUpload upload)
{
    Upload() = std::move(upload);
    // Pools already open follow at once, and registering an empty function disables their buttons
    // again.
    for (TfmComPubClient* pool : Pools())
        pool->UploadButton()->SetEnabledEx(bool(Upload()));
}

void RegisterClientPoolFrame()
{
    // The host becomes the new pool's parent and so its owner. SetCompany starts reading the first
    // page before the frame is returned. A company without departments gets an empty department
    // id, since first() must not be called on an empty list.
    RegisterCompanyFrame(rowkind::kClientPool, [](QWidget* host, const TCompanyFrameContext& context) -> TfmBaseP* {
        if (!context.company)
            return nullptr;
        auto* pool = new TfmComPubClient(host);
        const QString depart =
            context.company->departs.isEmpty() ? QString() : context.company->departs.first().departid;
        pool->SetCompany(context.company->companyid, depart);
        return pool;
    });
}
