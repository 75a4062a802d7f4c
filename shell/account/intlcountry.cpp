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

QString CleanHeadCode(const QString& headCode)
{
    const QString trimmed = headCode.trimmed();
    return trimmed.contains(QStringLiteral("null")) ? QString() : trimmed;
}

QPushButton* MakeButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setMinimumSize(80, 29);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return button;
}

}  // namespace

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
    editSearchParam_ = new QLineEdit(panelTop);
    editSearchParam_->setMaxLength(30);
    btnSearchGroup_ = MakeButton(LoadResText(429), panelTop);
    btnSearchGroup_->setDefault(true);
    topRow->addWidget(editSearchParam_, 1);
    topRow->addWidget(btnSearchGroup_);
    column->addWidget(panelTop);

    listView1_ = new QTableWidget(0, 2, this);
    listView1_->horizontalHeader()->hide();
    listView1_->verticalHeader()->hide();
    listView1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listView1_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    listView1_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    listView1_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    listView1_->horizontalHeader()->resizeSection(1, kCodeColumnWidth);
    listView1_->setShowGrid(true);
    listView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the OK button; the arrow keys move between the countries.
    listView1_->setTabKeyNavigation(false);
    listView1_->setWordWrap(false);
    QPalette p = listView1_->palette();
    p.setColor(QPalette::Base, kListColour);
    // The chosen country stays marked while the search edit has the focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    listView1_->setPalette(p);
    column->addWidget(listView1_, 1);

    connect(btnSearchGroup_, &QPushButton::clicked, this, &TfmIntlCountry::BtnSearchGroupClick);
    connect(listView1_, &QTableWidget::itemSelectionChanged, this, &TfmIntlCountry::ListView1SelectItem);
    connect(listView1_, &QTableWidget::cellDoubleClicked, this, &TfmIntlCountry::ListView1DblClick);

    timer1_ = new QTimer(this);
    timer1_->setInterval(10);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, &TfmIntlCountry::Timer1Timer);
    timer1_->start();
}

TfmIntlCountry::~TfmIntlCountry() = default;

void TfmIntlCountry::Search(const QString& text, int languageId)
{
    auto found = store_.Search(text, languageId);
    if (!found)
        return;
    {
        const QSignalBlocker quiet(listView1_);
        listView1_->clearContents();
        listView1_->setRowCount(0);
    }
    countries_ = std::move(*found);
    listView1_->setRowCount(int(countries_.size()));
    for (int row = 0; row < int(countries_.size()); ++row) {
        const tagIntlCountryParam& country = countries_[size_t(row)];
        auto* name = new QTableWidgetItem(country.name);
        name->setToolTip(PlainToolTip(country.name));
        listView1_->setItem(row, 0, name);
        listView1_->setItem(row, 1, new QTableWidgetItem(country.intlCode));
    }
}

void TfmIntlCountry::Timer1Timer()
{
    timer1_->stop();
    Search(QString(), ResLanguageId());
}

void TfmIntlCountry::BtnSearchGroupClick()
{
    Search(editSearchParam_->text().trimmed().remove(QLatin1Char('%')), ResLanguageId());
}

void TfmIntlCountry::ListView1SelectItem()
{
    const QList<QTableWidgetItem*> selected = listView1_->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    if (row < 0 || row >= int(countries_.size()))
        return;
    selectedIntlCode_ = countries_[size_t(row)].intlCode;
    selectedHeadCode_ = CleanHeadCode(countries_[size_t(row)].headCode);
    if (OnSelect)
        OnSelect(this, selectedIntlCode_, selectedHeadCode_);
}

void TfmIntlCountry::ListView1DblClick()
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
    fmIntlCountry1_ = new TfmIntlCountry(content, store);
    column->addWidget(fmIntlCountry1_, 1);

    auto* panel1 = new QFrame(content);
    panel1->setFixedHeight(kBarHeight);
    SetBackgroundColour(panel1, kFrameColour);
    auto* row = new QHBoxLayout(panel1);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    label2_ = new QLabel(LoadResText(710), panel1);
    label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1_ = new QLabel(QStringLiteral("86"), panel1);
    QFont bold = label1_->font();
    bold.setBold(true);
    label1_->setFont(bold);
    SetTextColour(label1_, kChosenCodeColour);
    label1_->setMinimumWidth(label1_->fontMetrics().horizontalAdvance(QStringLiteral("8888")));
    btnSubmit_ = MakeButton(LoadResText(100), panel1);
    btnSubmit_->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(label2_);
    row->addWidget(label1_);
    row->addSpacing(12);
    row->addWidget(btnSubmit_);
    column->addWidget(panel1);

    fmIntlCountry1_->OnSelect = [this](QObject* sender, const QString& code, const QString& head) {
        OnCountrySelect(sender, code, head);
    };
    connect(btnSubmit_, &QPushButton::clicked, this, [this] { done(1); });
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmIntlCountry::~TfrmIntlCountry() = default;

QString TfrmIntlCountry::GetIntlCode() const
{
    return fmIntlCountry1_->SelectedIntlCode();
}

QString TfrmIntlCountry::GetHeadCode() const
{
    return fmIntlCountry1_->SelectedHeadCode();
}

void TfrmIntlCountry::OnCountrySelect(QObject* sender, const QString& intlCode, const QString&)
{
    if (sender)
        label1_->setText(intlCode);
    else
        done(1);
}
