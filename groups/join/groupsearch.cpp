/*
 * Searches for groups by name and lets the user apply to join one of them. A search empties the
 * model, swaps the opening picture for the header and list, and fills the model if a result comes
 * back. The delegate paints the rows with their join spot, so moves and clicks are tested here
 * against the rectangle it reports. A click on the spot and Enter both end in JoinSelectedGroup,
 * which works on the list's current row. Dragged header splitters set the delegate's column
 * widths.
 */
#include "groups/join/groupsearch.h"

#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/join/groupjoinmessage.h"
#include "groups/join/groupsearchdelegate.h"
#include "groups/join/groupsearchmodel.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/hotrow.h"
#include "shell/controls/viewportclicks.h"
#include "work/operations/groupops.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>

namespace {

constexpr int kGroupsFoundText = 5302;
constexpr int kClientWidth = 782;
constexpr int kClientHeight = 460;
constexpr int kTopHeight = 60;
constexpr int kHeaderHeight = 30;
constexpr int kFirstSplitter = 20;
const QColor kSearchButtonInitial(79, 192, 81);
const QColor kSearchButtonDown(65, 154, 66);
const QColor kSearchButtonEnter(106, 202, 108);

QLabel* MakeSplitter(QWidget* parent, int x)
{
    auto* s = new QLabel(parent);
    LoadPngResource(s, QStringLiteral("IDB_PNG_ICON_PUBSPLITTER"));
    s->setGeometry(x, (kHeaderHeight - 27) / 2, 3, 27);
    s->setCursor(Qt::SplitHCursor);
    return s;
}

WaitBoxRun Waiting(int text)
{
    WaitBoxRun run;
    run.text = LoadResText(text);
    return run;
}

// An empty key also gives true, since all_of holds for no characters; SearchClick therefore tests
// for it first. "%%" is refused, while "a%" passes.
bool OnlyPercent(const QString& key)
{
    return std::all_of(key.begin(), key.end(), [](QChar c) { return c == u'%'; });
}

}  // namespace

TfrmGroupSearch::TfrmGroupSearch(QWidget* owner) : TBaseForm(owner)
{
    resize(kClientWidth, kClientHeight);
    SetTitle(LoadResText(425));
    setWindowTitle(LoadResText(425));

    auto* top = new QWidget(this);
    top->setGeometry(0, 0, kClientWidth, kTopHeight);
    boxlook::Paint(top, Qt::white);
    auto* editFrame = new QFrame(top);
    editFrame->setGeometry(23, 10, 432, 41);
    editFrame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(16,137,227); background: white; }"));
    keyEdit_ = new QLineEdit(editFrame);
    keyEdit_->setGeometry(1, 1, 430, 39);
    keyEdit_->setFrame(false);
    keyEdit_->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding-left: 6px; }"));
    keyEdit_->setFont(boxlook::Font(QStringLiteral("Microsoft YaHei"), 13));
    QPalette editPalette = keyEdit_->palette();
    editPalette.setColor(QPalette::PlaceholderText, QColor(153, 153, 153));
    editPalette.setColor(QPalette::Text, Qt::black);
    keyEdit_->setPalette(editPalette);
    keyEdit_->setPlaceholderText(LoadResText(653));
    keyEdit_->setAccessibleName(keyEdit_->placeholderText());
    connect(keyEdit_, &QLineEdit::returnPressed, this, &TfrmGroupSearch::SearchClick);

    searchButton_ = new TImageButton(top);
    searchButton_->setGeometry(455, 10, 70, 41);
    searchButton_->SetBackgrounds({kSearchButtonEnter, kSearchButtonInitial, kSearchButtonDown});
    searchButton_->setAccessibleName(LoadResText(425));
    connect(searchButton_, &QAbstractButton::clicked, this, &TfrmGroupSearch::SearchClick);
    searchIcon_ = new QLabel(searchButton_);
    LoadPngResource(searchIcon_, QStringLiteral("IDP_PNG_SEARCHDEF"));
    searchIcon_->setScaledContents(true);
    searchIcon_->setGeometry((70 - 22) / 2, (41 - 22) / 2, 22, 22);
    // The icon lies on top of the button, so without this it would take the clicks and hover meant
    // for the button.
    searchIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);

    emptyPicture_ = new QLabel(this);
    emptyPicture_->setGeometry(0, kTopHeight, kClientWidth, kClientHeight - kTopHeight);
    boxlook::Paint(emptyPicture_, QColor(246, 249, 252));
    LoadPngResource(emptyPicture_, QStringLiteral("IDB_PNG_GROUP"));
    emptyPicture_->setAlignment(Qt::AlignCenter);

    resultHeader_ = new QWidget(this);
    resultHeader_->setGeometry(0, kTopHeight, kClientWidth, kHeaderHeight);
    boxlook::Paint(resultHeader_, QColor(245, 245, 245));
    resultHeader_->hide();
    firstSplitter_ = MakeSplitter(resultHeader_, kFirstSplitter);
    // This one marks the fixed left edge from which column 0 is measured. It gets no event filter
    // and cannot be dragged, so it drops the split cursor.
    firstSplitter_->setCursor(Qt::ArrowCursor);
    const int texts[] = {650, 651, 652};
    const int widths[] = {125, 183, 336};
    int x = kFirstSplitter;
    // x runs through 20, 145 and 328, which puts the draggable splitters at 145, 328 and 664. Each
    // caption starts 6 pixels after its column's left edge and ends 3 before the next splitter;
    // the first spans 26 to 142.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(LoadResText(texts[i]), resultHeader_);
        label->setFont(boxlook::YaHei(12));
        label->setStyleSheet(QStringLiteral("color: rgb(88,88,88);"));
        label->setGeometry(x + 6, 0, widths[i] - 9, kHeaderHeight);
        headers_[size_t(i)] = label;
        x += widths[i];
        splitters_[size_t(i)] = MakeSplitter(resultHeader_, x);
        splitters_[size_t(i)]->installEventFilter(this);
    }

    model_ = new TGroupSearchModel(this);
    resultList_ = new QListView(this);
    resultList_->setGeometry(0, kTopHeight + kHeaderHeight, kClientWidth, kClientHeight - kTopHeight - kHeaderHeight);
    resultList_->setAccessibleName(LoadResText(kGroupsFoundText));
    resultList_->setFrameShape(QFrame::NoFrame);
    resultList_->setUniformItemSizes(true);
    resultList_->setSelectionMode(QAbstractItemView::SingleSelection);
    resultList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves would arrive only while a button is held and the join spot could not
    // react to hovering.
    resultList_->setMouseTracking(true);
    resultList_->setModel(model_);
    delegate_ = new TGroupSearchDelegate(*model_, resultList_);
    resultList_->setItemDelegate(delegate_);
    boxlook::Paint(resultList_->viewport(), Qt::white);
    // The point (-1, -1) lies on no row, so passing it to the move handler clears the hover state
    // by the usual path.
    new TViewportClicks(resultList_,
                        {[this](const QPoint& pos) { ResultListMouseMove(pos); },
                         [this] { ResultListMouseMove(QPoint(-1, -1)); },
                         [this](const QPoint& pos) { ResultListClick(pos); }});
    resultList_->installEventFilter(this);
    hot_ = new THotRow(resultList_);
    resultList_->hide();

    boxlook::CentreOn(this, owner, QSize(kClientWidth + 2, kClientHeight + 42));
}

TfrmGroupSearch::~TfrmGroupSearch() = default;

void TfrmGroupSearch::RefuseKey()
{
    ShowInfoBox(this, QString(), LoadResText(654), 0);
    keyEdit_->setFocus();
}

// The old rows go first, so a refused key or a failed search leaves an empty list and not the
// previous results.
void TfrmGroupSearch::SearchClick()
{
    model_->Clear();
    emptyPicture_->hide();
    resultHeader_->show();
    resultList_->show();

    const QString key = keyEdit_->text();
    if (key.isEmpty()) {
        RefuseKey();
        keyEdit_->clear();
        return;
    }
    if (OnlyPercent(key)) {
        RefuseKey();
        return;
    }
    auto record = std::make_shared<tagSearchGroups>();
    // The request goes in and the result comes back through the same record.
    record->request.groupname = key;
    auto thread = GroupOps::Search(record);
    const bool ended = RunOperation(thread, Waiting(109));
    // Checked before the early return, so an expired session is acted on even when the run did not
    // end.
    ReloginIfSessionExpired(thread->ResultCode());
    if (!ended)
        return;
    // Without a result the list simply stays empty.
    if (record->result)
        model_->SetRows(std::move(*record->result));
}

// Asks for a message and applies to join the current row's group. It returns without sending when
// the row has no record or the message dialog ends with anything but 1.
void TfrmGroupSearch::JoinSelectedGroup()
{
    const tagSearchGroupParam* group = model_->Record(resultList_->currentIndex().row());
    if (!group)
        return;
    // The id is copied because group points at the model's record, and the dialog below runs an
    // event loop before the id is used.
    const QString groupid = group->groupid;
    QString message;
    {
        // The scope closes off the message dialog before the wait starts, so its text has to be
        // taken out within it.
        TfrmGroupjoinmessage ask(this);
        if (ask.exec() != 1)
            return;
        message = ask.Message();
    }
    auto record = std::make_shared<tagJointoGroup>();
    record->request.groupid = groupid;
    record->request.remark = message;
    auto thread = GroupOps::Join(record);
    const bool ended = RunOperation(thread, Waiting(110));
    // The record's result counts only when the run ended; otherwise the operation's own code
    // decides.
    const int code = ended ? record->result : thread->ResultCode();
    if (code == 0) {
        ShowInfoBox(this, QString(), LoadResText(656), 0);
        // Set only for an immediate join; an application that awaits approval leaves it alone.
        joined_ = 1;
    } else if (code == kJoinAwaitsApproval) {
        ShowInfoBox(this, QString(), LoadResText(618), 0);
    } else {
        ShowInfoBox(this, QString(), ErrorCodeText(thread->ResultCode()), 0);
        ReloginIfSessionExpired(thread->ResultCode());
    }
}

// Moves a splitter, the caption to its right and the width of the column to its left. Positions
// below kSplitterMin or beyond the header are ignored, so the splitter stays where it last was.
// Dragging splitter 0 from 145 to 200 puts the next caption at 206 and makes column 0 200 - 20 =
// 180 wide.
void TfrmGroupSearch::DragSplitter(int splitter, int x)
{
    if (splitter < 0 || splitter > 2 || x < kSplitterMin || x > resultHeader_->width())
        return;
    QLabel* s = splitters_[size_t(splitter)];
    s->move(x, s->y());
    // The last splitter has no caption to its right.
    if (splitter < 2)
        headers_[size_t(splitter) + 1]->move(x + 6, 0);
    const QLabel* left = splitter == 0 ? firstSplitter_ : splitters_[size_t(splitter) - 1];
    // A splitter dragged left of its neighbour closes its column rather than giving it a
    // negative width.
    delegate_->SetColumnWidth(splitter, std::max(0, x - left->x()));
    resultList_->viewport()->update();
}

// dragging_ holds the pressed splitter's index until the release and -1 otherwise, so plain
// hovering moves nothing. Returning true keeps these mouse events from the label itself.
bool TfrmGroupSearch::SplitterEvent(int splitter, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: dragging_ = splitter; return true;
    case QEvent::MouseButtonRelease: dragging_ = -1; return true;
    case QEvent::MouseMove:
        if (dragging_ == splitter) {
            const auto* me = static_cast<QMouseEvent*>(e);
            // The event's position is relative to the splitter, which moves during the drag, so it
            // is mapped to the header: 4 on a splitter at 145 gives 149.
            DragSplitter(splitter, splitters_[size_t(splitter)]->mapTo(resultHeader_, me->position().toPoint()).x());
        }
        return true;
    default: return false;
    }
}

void TfrmGroupSearch::ResultListMouseMove(const QPoint& pos)
{
    const QModelIndex index = resultList_->indexAt(pos);
    const bool over = index.isValid() && delegate_->ButtonRect(resultList_->visualRect(index)).contains(pos);
    // Read before Set overwrites it; the cursor is then changed only when the pointer enters or
    // leaves the spot.
    const bool wasOver = hot_->Spot() != 0;
    hot_->Set(index, over);
    delegate_->SetMouse(pos, hot_->Row());
    if (over != wasOver)
        resultList_->viewport()->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfrmGroupSearch::ResultListClick(const QPoint& pos)
{
    const QModelIndex index = resultList_->indexAt(pos);
    if (!index.isValid())
        return;
    // A click anywhere in the row makes it current, and this must come before the join, which
    // reads the current row.
    resultList_->setCurrentIndex(index);
    if (delegate_->ButtonRect(resultList_->visualRect(index)).contains(pos))
        JoinSelectedGroup();
}

// What no button reports: the splitters dragged by the mouse and Enter on the current row of
// the list a delegate paints, which joins as the row's spot does.
bool TfrmGroupSearch::eventFilter(QObject* obj, QEvent* e)
{
    for (int i = 0; i < 3; ++i)
        if (obj == splitters_[size_t(i)])
            return SplitterEvent(i, e);
    if (obj == resultList_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Takes both the main and the keypad Enter key; returning true keeps the list from
        // handling the key as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && resultList_->currentIndex().isValid()) {
            JoinSelectedGroup();
            return true;
        }
    }
    return TBaseForm::eventFilter(obj, e);
}
