/*
 * Fetches folders and pages of cards, and gathers the cards the user ticks until they are
 * confirmed. Making a folder row current or starting a search ends in LoadCards, which requests
 * one page behind the wait box and fills the card model. The model holds ticks only for the page
 * on show, while chosen_ holds the choice across pages. SyncChosen carries ticks from the first to
 * the second and has to run before the model is emptied and before the choice is read.
 */
#include "cards/pickers/selcard.h"

#include "cards/pickers/selcardlists.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/liststate.h"
#include "shell/tabs/pagebar.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/cards.h"
#include "work/facades/folders.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr QColor kSelCardBackColour{199, 200, 202};
constexpr QColor kTextColour{62, 58, 57};
constexpr QColor kFolderSelected{235, 241, 245};
constexpr QColor kCardSelected{204, 220, 231};
constexpr QColor kSearchText{128, 128, 128};
constexpr int kFolderListWidth = 100;

// Builds a list view with the row look shared by both lists. The view takes ownership of neither
// model nor delegate, so the delegate is parented to the view here and the caller must keep the
// model alive.
QListView* PickList(QWidget* parent, QAbstractItemModel* model, const QColor& selected, int fontPixels)
{
    auto* view = new QListView(parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setModel(model);
    view->setItemDelegate(new TPickRowDelegate(selected, view));
    // Qt then measures one row and uses its size for the others, which holds because
    // TPickRowDelegate::sizeHint gives each row the same height.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFont(boxlook::YaHei(fontPixels));
    SetTextColour(view, kTextColour);
    return view;
}

}  // namespace

// Builds the controls and wires them, but requests nothing. The lists stay empty until the owner
// calls LoadFolders.
TfmSelCard::TfmSelCard(QWidget* owner) : TfmBaseP(owner)
{
    resize(276, 433);
    setAutoFillBackground(true);
    SetBackgroundColour(this, kSelCardBackColour);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Search: a thin black frame round a white field with the search button at its right.
    auto* searchHolder = new QWidget(this);
    auto* holderRow = new QVBoxLayout(searchHolder);
    holderRow->setContentsMargins(3, 6, 6, 0);
    auto* searchFrame = ColourPanel(searchHolder, Qt::black);
    searchFrame->setFixedHeight(29);
    holderRow->addWidget(searchFrame);
    auto* frameRow = new QHBoxLayout(searchFrame);
    // The one pixel margin is what leaves the black panel visible as a frame. It also sets the
    // button height below: 29 less 1 above and 1 below leaves 27.
    frameRow->setContentsMargins(1, 1, 1, 1);
    auto* searchField = ColourPanel(searchFrame, Qt::white);
    frameRow->addWidget(searchField);
    auto* searchRow = new QHBoxLayout(searchField);
    searchRow->setContentsMargins(2, 0, 0, 0);
    searchRow->setSpacing(0);
    searchEdit_ = new QLineEdit(searchField);
    searchEdit_->setObjectName(QStringLiteral("searchEdit"));
    searchEdit_->setAccessibleName(LoadResText(429));
    searchEdit_->setFrame(false);
    searchEdit_->setFont(boxlook::Font(QStringLiteral("Tahoma"), 13));
    SetTextColour(searchEdit_, kSearchText);
    searchEdit_->setPlaceholderText(LoadResText(377));
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { SearchClick(); });
    searchButton_ = new TImageButton({QStringLiteral("IDP_PNG_SEARCHON"), QStringLiteral("IDP_PNG_SEARCHDEF"),
                                      QStringLiteral("IDP_PNG_SEARCHDOWN"), QString(), 0},
                                     searchField);
    searchButton_->setObjectName(QStringLiteral("searchButton"));
    searchButton_->setFixedSize(24, 27);
    searchButton_->setAccessibleName(searchEdit_->placeholderText());
    connect(searchButton_, &QAbstractButton::clicked, this, [this] { SearchClick(); });
    searchRow->addWidget(searchEdit_, 1);
    searchRow->addWidget(searchButton_);
    column->addWidget(searchHolder);

    // Folder caption, select-all and confirm.
    auto* captionBar = ColourPanel(this, Qt::white);
    captionBar->setFixedHeight(32);
    captionBar->setFont(boxlook::YaHei(13));
    SetTextColour(captionBar, kTextColour);
    // The label and the tick box are placed by hand. Only the confirm button is in captionRow, so
    // a longer caption in either does not move the other controls.
    folderLabel_ = new QLabel(LoadResText(563), captionBar);
    folderLabel_->move(7, 5);
    folderLabel_->adjustSize();
    folderLabel_->setFixedHeight(22);
    selectAllBox_ = new QCheckBox(LoadResText(126), captionBar);
    selectAllBox_->setObjectName(QStringLiteral("selectAllBox"));
    selectAllBox_->move(104, 7);
    selectAllBox_->adjustSize();
    connect(selectAllBox_, &QCheckBox::clicked, this, [this] { SelectAllClick(); });
    okButton_ = new TButtonLabel(captionBar);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setCursor(Qt::PointingHandCursor);
    okButton_->SetMinWidth(68);
    okButton_->SetAutoSizeEx(true);
    okButton_->SetCaption(LoadResText(100));
    // Read after the caption is set, so the button can grow with its text but not shrink below 68:
    // a width of 90 stays 90, a width of 60 becomes 68.
    okButton_->setFixedSize(std::max(68, okButton_->width()), 24);
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { OkClick(); });
    auto* captionRow = new QHBoxLayout(captionBar);
    captionRow->setContentsMargins(0, 4, 6, 4);
    captionRow->addStretch(1);
    captionRow->addWidget(okButton_);
    column->addWidget(captionBar);

    // Folders and cards.
    auto* listsPanel = ColourPanel(this, kSelCardBackColour);
    auto* lists = new QHBoxLayout(listsPanel);
    // The one pixel margins and spacing let the panel's grey show as thin lines above, below and
    // between the lists.
    lists->setContentsMargins(0, 1, 0, 1);
    lists->setSpacing(1);
    folders_ = new TFolderListModel(this);
    cards_ = new TCardPickModel(this);
    folderList_ = PickList(listsPanel, folders_, kFolderSelected, 12);
    folderList_->setObjectName(QStringLiteral("folderList"));
    folderList_->setAccessibleName(LoadResText(5199));
    folderList_->setFixedWidth(kFolderListWidth);
    // The selection model exists only once PickList has set the model. Giving the view another
    // model later would replace it and lose this connection.
    connect(folderList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    ShowFolderCards(current.row());
            });
    cardList_ = PickList(listsPanel, cards_, kCardSelected, 13);
    cardList_->setObjectName(QStringLiteral("cardList"));
    cardList_->setAccessibleName(LoadResText(672));
    // A click anywhere on a row toggles its tick. The row highlight is separate and plays no part
    // in what is chosen.
    connect(cardList_, &QAbstractItemView::clicked, this, &TfmSelCard::CardRowClick);
    folderState_ = new TListState(folderList_);
    connect(folderState_, &TListState::RetryClicked, this, &TfmSelCard::LoadFolders);
    cardState_ = new TListState(cardList_);
    // failedPage_ is read when Retry is clicked, so the request repeats the page that failed last,
    // with the folder and search words held at that moment.
    connect(cardState_, &TListState::RetryClicked, this, [this] { LoadCards(failedPage_); });
    lists->addWidget(folderList_);
    lists->addWidget(cardList_, 1);
    column->addWidget(listsPanel, 1);

    auto* pageBarHolder = new QWidget(this);
    pageBarHolder->setFixedHeight(46);
    auto* barRow = new QHBoxLayout(pageBarHolder);
    barRow->setContentsMargins(6, 0, 6, 0);
    pageBar_ = new Tfmpagebar(pageBarHolder);
    pageBar_->PageSize = kPageSize;
    pageBar_->OnPageRequest = [this](int page) { PageChanged(page); };
    barRow->addStretch(1);
    barRow->addWidget(pageBar_, 0, Qt::AlignVCenter);
    barRow->addStretch(1);
    column->addWidget(pageBarHolder);
}

TfmSelCard::~TfmSelCard() = default;

// A code of 0 can arrive here when the call succeeded but brought no data. The user is then shown
// kResultRequestFailed, while the session check still gets the code as it came.
void TfmSelCard::ShowFailure(TListState& state, int code)
{
    state.ShowFailed(code == 0 ? kResultRequestFailed : code);
    ReloginIfSessionExpired(code);
}

void TfmSelCard::ShowPages(int pageCount, int page)
{
    pageBar_->SetPageCount(pageCount);
    pageBar_->SetCurrentPage(page);
}

void TfmSelCard::LoadFolders()
{
    {
        const QSignalBlocker quiet(selectAllBox_);
        selectAllBox_->setChecked(false);
    }
    folders_->Clear();
    // Emptying the card model before the next LoadCards is what drops the ticks not yet carried
    // over: SyncChosen then finds no rows and leaves chosen_ as it was.
    cards_->Clear();
    cardState_->ShowRows();

    FacadeList<tagEnumfoldParam> folds;
    int code = kResultRequestFailed;
    const bool returned = RunBehindWait(
        this, LoadResText(109), [&folds] { folds = CtrlEnumfold(); }, &code);
    if (!returned || code != 0 || !folds) {
        ShowFailure(*folderState_, code);
        return;
    }
    folderState_->ShowRows();

    // The extra first row stands for all folders. It keeps the default foldid of a new record, and
    // its count is the sum of the others: folders of 3 and 5 cards give 8.
    auto all = std::make_unique<tagEnumfoldParam>();
    all->foldname = LoadResText(564);
    // Must come before the loop that moves the records out, since that leaves null pointers behind
    // in folds.
    for (const auto& f : *folds)
        all->cardcount += f->cardcount;
    std::vector<std::unique_ptr<tagEnumfoldParam>> rows;
    rows.push_back(std::move(all));
    for (auto& f : *folds)
        rows.push_back(std::move(f));
    folders_->SetFolders(std::move(rows));
    // Making the first row current fires currentRowChanged, which runs ShowFolderCards(0) and so
    // loads the first page of cards. No separate call is needed.
    folderList_->setCurrentIndex(folders_->index(0));
}

// Choosing a folder ends a search: the words are cleared before loading, so the page shows the
// folder unfiltered. The text in the search field stays.
void TfmSelCard::ShowFolderCards(int row)
{
    if (row < 0 || row >= folders_->rowCount())
        return;
    foldid_ = folders_->Folder(row).foldid;
    searchWords_.clear();
    LoadCards(1);
}

// foldid_ is left alone, so the request carries the current folder together with the trimmed
// words.
void TfmSelCard::SearchClick()
{
    searchWords_ = searchEdit_->text().trimmed();
    LoadCards(1);
}

void TfmSelCard::PageChanged(int page)
{
    searchWords_.clear();
    LoadCards(page);
}

// Brings chosen_ in line with the page on show, matching by cardid. A newly ticked card is
// appended in row order, an unticked one is removed, and one already present is not added twice.
// Chosen cards that are not on this page are left alone, and with an empty model nothing changes.
void TfmSelCard::SyncChosen()
{
    for (int row = 0; row < cards_->rowCount(); ++row) {
        const tagBrowcard_oParam& card = cards_->Card(row);
        // Looked up afresh for each row, because the append and erase below invalidate iterators
        // into chosen_.
        const auto it = std::find_if(chosen_.begin(), chosen_.end(),
                                     [&card](const tagSelCardChoice& c) { return c.cardid == card.cardid; });
        if (cards_->Ticked(row) && it == chosen_.end())
            chosen_.append({card.cardid, card.name101});
        else if (!cards_->Ticked(row) && it != chosen_.end())
            chosen_.erase(it);
    }
}

// Replaces the page on show with the given one, counted from 1, for the current folder and search
// words. On failure the card model stays empty, but the choice has already been saved in chosen_.
void TfmSelCard::LoadCards(int page)
{
    // Has to come before Clear, which discards the tick marks of the page being left.
    SyncChosen();
    cards_->Clear();

    int total = 0;
    FacadeList<tagBrowcard_oParam> list;
    // The request works on copies, so a later change of the members cannot alter a call already
    // made.
    const QString foldid = foldid_;
    const QString like = searchWords_;
    int code = kResultRequestFailed;
    const bool returned = RunBehindWait(
        this, LoadResText(109),
        [&list, &total, page, foldid, like] { list = CtrlBrowseCards_o(&total, page, kPageSize, 1, foldid, like, 0); },
        &code);

    // A page that did not come is not a folder without cards: the list says so, with Retry.
    if (!returned || code != 0) {
        ShowPages(1, 1);
        failedPage_ = page;
        ShowFailure(*cardState_, code);
        return;
    }
    // The call succeeded here, so a missing list or a total of 0 is shown as empty, without Retry.
    if (!list || total <= 0) {
        ShowPages(1, 1);
        cardState_->ShowEmpty(QString());
    } else {
        cardState_->ShowRows();
        // Rounds up to whole pages: 20 cards give (20 + 19) / 20 = 1 page, 41 give (41 + 19) / 20
        // = 3. Fewer than 20 give 1.
        ShowPages(total < kPageSize ? 1 : (total + kPageSize - 1) / kPageSize, page);
        // One flag per card in list order, so that cards chosen earlier come back ticked. It must
        // be built before the list is moved into the model.
        std::vector<bool> ticked;
        for (const auto& card : *list)
            ticked.push_back(std::any_of(chosen_.begin(), chosen_.end(),
                                         [&card](const tagSelCardChoice& c) { return c.cardid == card->cardid; }));
        cards_->SetCards(std::move(*list), ticked);
    }
}

// Reads chosen_ only and does not look at the ticks on show. Call it after SyncChosen, as happens
// when it is used from OnConfirmed.
std::optional<QStringList> TfmSelCard::GetSelectedCards() const
{
    if (chosen_.isEmpty())
        return std::nullopt;
    QStringList lines;
    for (const tagSelCardChoice& c : chosen_)
        lines.append(c.cardid + u'=' + c.name);
    return lines;
}

// Takes over the ticks of the current page first, so that the empty check and the listener both
// see them. With nothing chosen it shows a message and OnConfirmed is not called.
void TfmSelCard::OkClick()
{
    SyncChosen();
    if (chosen_.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(124), 0);
        return;
    }
    if (OnConfirmed)
        OnConfirmed();
}

// Affects only the rows of the page on show. Like single ticks, the change reaches chosen_ at the
// next SyncChosen.
void TfmSelCard::SelectAllClick()
{
    cards_->TickAll(selectAllBox_->isChecked());
}

void TfmSelCard::CardRowClick(const QModelIndex& index)
{
    if (index.isValid())
        cards_->Toggle(index.row());
}
