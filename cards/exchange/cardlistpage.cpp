/*
 * Joins a list of cards to a viewer with arrows and runs service operations on the chosen card.
 * Mouse, arrows and ChooseFirstRow all work through the list's selection, whose change signal
 * calls the derived page's RowChosen. That page can then use StartRow, DownloadCard and ShowCard
 * to fill the viewer. MakeList and MakeViewerRow have to run before the other methods, which use
 * their widgets without a null check.
 */
#include "cards/exchange/cardlistpage.h"

#include "card/cardvalues.h"
#include "card/imagecard.h"
#include "cards/exchange/exchangelook.h"
#include "cards/exchange/symbolrowdelegate.h"
#include "cards/view/viewcarddetail.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "work/operations/cardops.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>

namespace {
constexpr int kCardListPageLoadingText = 109;
constexpr int kCardListPageSubmittingText = 110;
constexpr int kCardListPageDoneText = 146;
// A bit within the card type, so it is tested with a mask and other bits may be set beside it.
constexpr int kPictureCard = 0x10;
const QColor kListColour = ColorFromBgr(16118251);
}  // namespace

TfmCardListPage::TfmCardListPage(QWidget* owner) : TfmBaseP(owner)
{}

TfmCardListPage::~TfmCardListPage() = default;

QListView* TfmCardListPage::MakeList(QWidget* parent, QAbstractItemModel* model, QList<QImage> symbols, int rowHeight,
                                     int textLeft)
{
    rowList_ = new QListView(parent);
    rowList_->setObjectName(QStringLiteral("rowList"));
    rowList_->setAccessibleName(LoadResText(672));
    rowList_->setModel(model);
    rowList_->setItemDelegate(new TSymbolRowDelegate(std::move(symbols), rowHeight, textLeft, rowList_));
    rowList_->setUniformItemSizes(true);
    rowList_->setSelectionMode(QAbstractItemView::SingleSelection);
    rowList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowList_->setFrameShape(QFrame::NoFrame);
    rowList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowList_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    rowList_->setFont(TSymbolRowDelegate::RowFont());
    QPalette pal = rowList_->palette();
    pal.setColor(QPalette::Base, kListColour);
    rowList_->setPalette(pal);
    // The selection model exists only once setModel has run, so this follows it. The connection
    // belongs to that selection model: giving the list another model later would need a new one.
    connect(rowList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A cleared selection arrives here with nothing selected and is not passed on, so
                // RowChosen always gets a real row.
                if (!selected.indexes().isEmpty())
                    RowChosen(selected.indexes().first().row());
            });
    return rowList_;
}

QHBoxLayout* TfmCardListPage::MakeViewerRow(QWidget* parent)
{
    using namespace exchangelook;
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* left = new QWidget(parent);
    previousButton_ = MakeArrow(left, false);
    connect(previousButton_, &QAbstractButton::clicked, this, [this] { ShowPreviousRow(); });
    row->addWidget(left);
    cardView_ = new TfmViewCardDetail(parent);
    cardView_->setObjectName(QStringLiteral("cardView"));
    cardView_->SetZoom(kZoom);
    row->addWidget(cardView_, 1);
    auto* right = new QWidget(parent);
    nextButton_ = MakeArrow(right, true);
    connect(nextButton_, &QAbstractButton::clicked, this, [this] { ShowNextRow(); });
    row->addWidget(right);
    return row;
}

bool TfmCardListPage::StartRow(int row)
{
    const int count = rowList_->model()->rowCount();
    if (row < 0 || row >= count)
        return false;
    // Both the list and the viewer row must exist by now. Emptying the viewer keeps the previous
    // row's card from standing beside the new selection while the new card loads or if it fails
    // to.
    exchangelook::ShowArrows(previousButton_, nextButton_, row, count);
    cardView_->ClearCard();
    return true;
}

void TfmCardListPage::HideArrows()
{
    // A count of 0 hides both arrows whatever the row is.
    exchangelook::ShowArrows(previousButton_, nextButton_, -1, 0);
}

void TfmCardListPage::ChooseFirstRow()
{
    // Making the row current also selects it, which leads to RowChosen. If row 0 is already
    // selected, nothing changes and RowChosen is not called again.
    if (rowList_->model()->rowCount() > 0)
        rowList_->setCurrentIndex(rowList_->model()->index(0, 0));
}

int TfmCardListPage::SelectedRow() const
{
    const QModelIndexList rows = rowList_->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TfmCardListPage::ShowNextRow()
{
    const int row = SelectedRow();
    // With three rows, row 1 moves on to row 2 and row 2 stays put. Without a selection the row is
    // -1, and the first test stops it from moving to row 0.
    if (row >= 0 && row + 1 < rowList_->model()->rowCount())
        rowList_->setCurrentIndex(rowList_->model()->index(row + 1, 0));
}

void TfmCardListPage::ShowPreviousRow()
{
    const int row = SelectedRow();
    if (row > 0)
        rowList_->setCurrentIndex(rowList_->model()->index(row - 1, 0));
}

void TfmCardListPage::ShowFailure(int code)
{
    ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
    ReloginIfSessionExpired(code);
}

std::unique_ptr<tagDownCardNewParam> TfmCardListPage::DownloadCard(const QString& cardId)
{
    // Shared with the operation, which receives the card id in it and leaves the card there as
    // `result`.
    auto record = std::make_shared<tagDownloadCard>();
    record->cardId = cardId;
    auto thread = CardOps::Download(record);
    const bool done = RunOperation(thread, {LoadResText(kCardListPageLoadingText), false, WaitLimit::TimesOut, {}});
    if (const int code = thread->ResultCode(); code != 0)
        ShowFailure(code);
    // The result is taken out of the record only when the wait reports the thread as ended; before
    // that the thread could still be writing it.
    return done ? std::move(record->result) : nullptr;
}

QString TfmCardListPage::ShowCard(const QString& cardId, const QString& xml, int cardType)
{
    if (xml.isEmpty())
        return xml;
    // A type of 0x12 has the picture bit and is converted, while 0x02 is drawn as it came. The
    // caller gets the converted XML back, not the stored one. Empty XML has already returned above
    // and leaves the viewer as it was.
    const QString shown = (cardType & kPictureCard) ? ConvertImageCardXml(xml) : xml;
    cardView_->ShowCardXml(shown, kZoom, CardSideLayout::SideBySide);
    cardView_->SetCardId(cardId);
    return shown;
}

bool TfmCardListPage::RunExchange(const std::shared_ptr<TThreadBase>& thread, int text, int& code, WaitLimit limit)
{
    const bool ended = RunOperation(thread, {LoadResText(text), false, limit, {}});
    // Set even when the wait did not end normally, so callers check both the code and the returned
    // flag.
    code = thread->ResultCode();
    return ended;
}

std::optional<QString> TfmCardListPage::ChosenCardId() const
{
    const int row = SelectedRow();
    if (row < 0)
        return std::nullopt;
    return CardIdOfRow(row);
}

// `accepted` is a reference because the operation sets it while it runs; a copy would hold the
// value from before the start. The caller must keep what it refers to alive until this returns.
bool TfmCardListPage::Submit(const std::shared_ptr<TThreadBase>& thread, const int& accepted,
                             const std::function<void(bool)>& setEnabled)
{
    setEnabled(false);
    int code = 0;
    const bool done = RunExchange(thread, kCardListPageSubmittingText, code);
    if (code != 0)
        ShowFailure(code);
    if (!done || !accepted) {
        setEnabled(true);
        return false;
    }
    ShowInfoBox(this, QString(), LoadResText(kCardListPageDoneText), 0);
    // The buttons are not enabled again on this path, so that is left to Reload or to the row
    // choice that follows it.
    Reload();
    return true;
}
