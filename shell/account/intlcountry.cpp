/*
 * Lets the user search a country table and pick a dialling code, first as a frame of its own and
 * then as a dialog around that frame. Each successful search replaces countries_ and the table
 * rows in the same order, so a row number is the link from a selection back to its record.
 * Selecting a row stores its codes in the frame and reports them through OnSelect; a double click
 * reports again with a null sender, which the dialog takes as confirmation. After the dialog
 * closes, its getters read the codes from the frame.
 */
#include "shell/account/intlcountry.h"

#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

constexpr QColor kFrameColour{240, 240, 240};
constexpr QColor kTopColour{153, 180, 209};
constexpr QColor kChosenCodeColour{0, 128, 0};
constexpr int kBarHeight = 41;
constexpr int kCodeColumnWidth = 92;

// Head codes can carry the word "null" as text: any value containing it, in lower case, becomes
// empty, while " 00 " becomes "00".
QString CleanHeadCode(const QString& headCode)
{
    const QString trimmed = headCode.trimmed();
    return trimmed.contains(QStringLiteral("null")) ? QString() : trimmed;
}

// The width may grow with a longer caption from 80 upwards, but the height stays fixed to suit the
// bar.
QPushButton* MakeButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setMinimumSize(80, 29);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return button;
}

}  // namespace

// A null store falls back to IntlMobileStore(). The table is still empty when the constructor
// returns; the timer fills it.
TfmIntlCountry::TfmIntlCountry(QWidget* owner, TIntlMobileStore* store)
    : QFrame(owner), store_(store ? *store : IntlMobileStore())
{
    resize(351, 462);
    SetBackgroundColour(this, kFrameColour);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panelTop = new QFrame(this);
    panelTop->setFixedHeight(kBarHeight);
    SetBackgroundColour(panelTop, kTopColour);
    auto* topRow = new QHBoxLayout(panelTop);
    topRow->setContentsMargins(8, 6, 8, 6);
    topRow->setSpacing(8);
    searchEdit_ = new QLineEdit(panelTop);
    searchEdit_->setMaxLength(30);
    searchEdit_->setAccessibleName(LoadResText(429));
    searchButton_ = MakeButton(LoadResText(429), panelTop);
    // Return in the search edit starts the search in a dialog, because this is its default button.
    searchButton_->setDefault(true);
    topRow->addWidget(searchEdit_, 1);
    topRow->addWidget(searchButton_);
    column->addWidget(panelTop);

    countryList_ = new QTableWidget(0, 2, this);
    countryList_->setAccessibleName(LoadResText(711));
    countryList_->horizontalHeader()->hide();
    countryList_->verticalHeader()->hide();
    countryList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    countryList_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The name column takes the width left over by the fixed code column.
    countryList_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    countryList_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    countryList_->horizontalHeader()->resizeSection(1, kCodeColumnWidth);
    countryList_->setShowGrid(true);
    countryList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    countryList_->setSelectionMode(QAbstractItemView::SingleSelection);
    countryList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the OK button; the arrow keys move between the countries.
    countryList_->setTabKeyNavigation(false);
    countryList_->setWordWrap(false);
    QPalette p = countryList_->palette();
    p.setColor(QPalette::Base, kListColour);
    // The chosen country stays marked while the search edit has the focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    countryList_->setPalette(p);
    column->addWidget(countryList_, 1);

    connect(searchButton_, &QPushButton::clicked, this, &TfmIntlCountry::SearchClick);
    connect(countryList_, &QTableWidget::itemSelectionChanged, this, &TfmIntlCountry::CountrySelectItem);
    connect(countryList_, &QTableWidget::cellDoubleClicked, this, &TfmIntlCountry::CountryDblClick);

    // The first search waits for the event loop, so the owner can finish its own construction and
    // set OnSelect before the list is filled.
    firstSearchTimer_ = new QTimer(this);
    firstSearchTimer_->setInterval(10);
    firstSearchTimer_->setSingleShot(true);
    connect(firstSearchTimer_, &QTimer::timeout, this, &TfmIntlCountry::FirstSearch);
    firstSearchTimer_->start();
}

TfmIntlCountry::~TfmIntlCountry() = default;

void TfmIntlCountry::Search(const QString& text, int languageId)
{
    // An empty result object means the search failed, and the previous list then stays usable. A
    // search that merely finds nothing clears the table.
    auto found = store_.Search(text, languageId);
    if (!found)
        return;
    {
        // Clearing a table with a selected row can raise itemSelectionChanged; the blocker keeps
        // CountrySelectItem from running while table and countries_ are being exchanged. The codes
        // chosen earlier are not reset, so they outlast a new search.
        const QSignalBlocker quiet(countryList_);
        countryList_->clearContents();
        countryList_->setRowCount(0);
    }
    countries_ = std::move(*found);
    countryList_->setRowCount(int(countries_.size()));
    // Sorting is not enabled on the table, so row n keeps showing countries_[n]. The table takes
    // ownership of the items.
    for (int row = 0; row < int(countries_.size()); ++row) {
        const tagIntlCountryParam& country = countries_[size_t(row)];
        auto* name = new QTableWidgetItem(country.name);
        name->setToolTip(PlainToolTip(country.name));
        countryList_->setItem(row, 0, name);
        countryList_->setItem(row, 1, new QTableWidgetItem(country.intlCode));
    }
}

void TfmIntlCountry::FirstSearch()
{
    // Stopping the timer means a call made before the timeout is not followed by a second fill.
    firstSearchTimer_->stop();
    Search(QString(), ResLanguageId());
}

void TfmIntlCountry::SearchClick()
{
    // Percent signs are dropped from the input, so a lone "%" searches like an empty text, the
    // same as the first fill.
    Search(searchEdit_->text().trimmed().remove(QLatin1Char('%')), ResLanguageId());
}

void TfmIntlCountry::CountrySelectItem()
{
    // A selected row yields one item per column, and the first is enough to find the row. An empty
    // selection keeps the codes chosen before.
    const QList<QTableWidgetItem*> selected = countryList_->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    // Guards the lookup in countries_, whose size is set apart from the table's row count.
    if (row < 0 || row >= int(countries_.size()))
        return;
    selectedIntlCode_ = countries_[size_t(row)].intlCode;
    selectedHeadCode_ = CleanHeadCode(countries_[size_t(row)].headCode);
    if (OnSelect)
        OnSelect(this, selectedIntlCode_, selectedHeadCode_);
}

// The press that begins a double click has already selected the row, so the stored codes are
// current. The null sender is the only thing that tells this call from a selection.
void TfmIntlCountry::CountryDblClick()
{
    if (OnSelect)
        OnSelect(nullptr, selectedIntlCode_, selectedHeadCode_);
}

TfrmIntlCountry::TfrmIntlCountry(QWidget* owner, TIntlMobileStore* store) : TBaseForm(owner)
{
    resize(390, 496);
    SetTitle(LoadResText(711));

    auto* content = new QWidget(this);
    content->setGeometry(rect());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    countryFrame_ = new TfmIntlCountry(content, store);
    column->addWidget(countryFrame_, 1);

    auto* chosenBar = new QFrame(content);
    chosenBar->setFixedHeight(kBarHeight);
    SetBackgroundColour(chosenBar, kFrameColour);
    auto* row = new QHBoxLayout(chosenBar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    chosenCaption_ = new QLabel(LoadResText(710), chosenBar);
    chosenCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // This "86" is only the label's starting text; the getters do not read it.
    chosenCodeLabel_ = new QLabel(QStringLiteral("86"), chosenBar);
    QFont bold = chosenCodeLabel_->font();
    bold.setBold(true);
    chosenCodeLabel_->setFont(bold);
    SetTextColour(chosenCodeLabel_, kChosenCodeColour);
    // Room for four digits keeps the caption beside it from moving when a code such as "1" gives
    // way to a longer one.
    chosenCodeLabel_->setMinimumWidth(chosenCodeLabel_->fontMetrics().horizontalAdvance(QStringLiteral("8888")));
    okButton_ = MakeButton(LoadResText(100), chosenBar);
    // An auto-default button becomes the default while it has the focus; switching that off leaves
    // Return with the search button.
    okButton_->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(chosenCaption_);
    row->addWidget(chosenCodeLabel_);
    row->addSpacing(12);
    row->addWidget(okButton_);
    column->addWidget(chosenBar);

    // Capturing this is sound because the frame is a descendant of the dialog and is destroyed
    // with it.
    countryFrame_->OnSelect = [this](QObject* sender, const QString& code, const QString& head) {
        OnCountrySelect(sender, code, head);
    };
    // OK closes with 1 even if no row was picked; the getters then return the frame's initial
    // codes.
    connect(okButton_, &QPushButton::clicked, this, [this] { done(1); });
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmIntlCountry::~TfrmIntlCountry() = default;

QString TfrmIntlCountry::GetIntlCode() const
{
    return countryFrame_->SelectedIntlCode();
}

// Empty when the chosen country has no usable head code, since the frame cleans it on selection.
QString TfrmIntlCountry::GetHeadCode() const
{
    return countryFrame_->SelectedHeadCode();
}

// With a sender the dialog stays open and shows the new code; without one it closes with 1, the
// same result as OK. The head code is not displayed.
void TfrmIntlCountry::OnCountrySelect(QObject* sender, const QString& intlCode, const QString&)
{
    if (sender)
        chosenCodeLabel_->setText(intlCode);
    else
        done(1);
}
