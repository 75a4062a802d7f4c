/*
 * Edits text items, either one shown item or a selection on a card. LoadItem puts the item in
 * item_, fills the controls and hooks OnMoved so that ItemMoved refreshes the geometry fields;
 * LoadSelection remembers the card and shows the values its texts share. The handlers for font,
 * size, colour and bold ask Targets at the time of the change which texts to write to, and then
 * invalidate their sides. The hook sits on the item, so Unsubscribe has to run before item_ is
 * replaced or the panel goes away.
 */
#include "cards/panels/fmtext.h"

#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/cardvalues.h"
#include "card/ecard.h"
#include "core/text/restext.h"
#include "shell/controls/colorgrid.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/numberedit.h"
#include "work/facades/installedfonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

const char* const kSizes[] = {"2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                              "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// A list box reads out its value as its name; what it is for reaches a screen reader only as
// the caption that labels it.
QComboBox* ListBox(QWidget* parent, const QString& name, QPoint at, QLabel* caption)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    caption->setBuddy(box);
    box->setGeometry(at.x(), at.y(), 150, box->sizeHint().height());
    return box;
}

template <class Value>
bool AllSame(const std::vector<TCardText*>& items, Value value)
{
    // Compares the items with the first one. An empty list gives true without touching front(),
    // but a caller that then reads front() itself must rule out the empty list before.
    return std::all_of(items.begin(), items.end(),
                       [&](const TCardText* t) { return value(*t) == value(*items.front()); });
}

}  // namespace

TfmText::TfmText(QWidget* owner) : TfmP(owner, {245, 535})
{
    // The written return type turns the QPointer to a text into a plain TCardItem*, which is null
    // once the item is gone.
    fields_ = AddGeometryFields(10004, {2, 30, 58, 86}, [this]() -> TCardItem* { return item_; });
    fontBox_ = ListBox(Content(), QStringLiteral("fontBox"), {kGridX, 145},
                       AddCaption(QStringLiteral("fontCaption"), 10008, {16, 148}, kGridX));
    sizeBox_ = ListBox(Content(), QStringLiteral("sizeBox"), {kGridX, 176},
                       AddCaption(QStringLiteral("sizeCaption"), 10009, {16, 179}, kGridX));
    for (const char* size : kSizes)
        sizeBox_->addItem(QString::fromLatin1(size));
    SelectComboText(sizeBox_, QStringLiteral("9"));
    AddCaption(QStringLiteral("colourCaption"), 10010, {16, 209}, kGridX);
    colorGrid_ = AddColorGrid({kGridX, 209}, [this](const QColor& colour) { ColourPicked(colour); });
    boldBox_ = new QCheckBox(LoadCardResText(10011), Content());
    boldBox_->setObjectName(QStringLiteral("boldBox"));
    boldBox_->move(16, 325);
    boldBox_->adjustSize();
    AddCaption(QStringLiteral("kindCaption"), 10012, {16, 359}, 58);
    kindLabel_ = new QLabel(Content());
    kindLabel_->setObjectName(QStringLiteral("kindLabel"));
    QFont bold = kindLabel_->font();
    bold.setBold(true);
    kindLabel_->setFont(bold);
    SetTextColour(kindLabel_, QColor(62, 58, 57));
    kindLabel_->setGeometry(58, 359, 245 - 58 - 8, kindLabel_->sizeHint().height());
    PlaceNote(393);

    FillFonts();
    if (fontBox_->count() > 0)
        fontBox_->setCurrentIndex(0);
    // activated and clicked fire for the user's actions, not for setCurrentIndex or setChecked, so
    // filling the controls does not write to items.
    connect(fontBox_, &QComboBox::activated, this, [this] { FontChosen(); });
    connect(sizeBox_, &QComboBox::activated, this, [this] { SizeChosen(); });
    connect(boldBox_, &QCheckBox::clicked, this, [this](bool on) { BoldClicked(on); });
}

TfmText::~TfmText()
{
    Unsubscribe();
}

void TfmText::FillFonts()
{
    const QSignalBlocker block(fontBox_);
    fontBox_->clear();
    fontBox_->addItems(InstalledFonts());
    // Adding fonts to an empty box selects the first one by itself; -1 undoes that, so the box
    // stays blank until a name is chosen.
    fontBox_->setCurrentIndex(-1);
}

void TfmText::ShowFontName(const QString& name)
{
    // If the name is listed, currentText now equals it and nothing is added. Otherwise it goes in
    // at row 0; both loaders call FillFonts first, so names added for earlier items do not pile
    // up.
    SelectComboText(fontBox_, name);
    if (name.isEmpty() || fontBox_->currentText() == name)
        return;
    // A font the program stands in for (the card's default 微软雅黑) is in no installed list;
    // the box names it all the same, or a new text would show an empty font.
    const QSignalBlocker block(fontBox_);
    fontBox_->insertItem(0, name);
    fontBox_->setCurrentIndex(0);
}

void TfmText::LoadItem(TCardItem* item, TECard*)
{
    // Must come before item_ changes, or the old item would keep its hook and go on calling this
    // panel.
    Unsubscribe();
    // Null for an item that is no text; the controls then keep what they showed.
    item_ = dynamic_cast<TCardText*>(item);
    if (!item_)
        return;
    FillFonts();
    const QSignalBlocker blockSize(sizeBox_);
    const QSignalBlocker blockGrid(colorGrid_);
    const QSignalBlocker blockBold(boldBox_);
    ShowFontName(item_->FontName);
    SelectComboText(sizeBox_, QString::number(item_->FontSize));
    colorGrid_->SetColor(ColorFromBgr(item_->FontColor));
    ItemMoved();
    boldBox_->setChecked(item_->Bold == 1);
    // A hidden text has font, size, colour and bold locked, while its geometry fields are left as
    // they are.
    const bool shown = item_->Hidden == 0;
    for (QWidget* control : {static_cast<QWidget*>(fontBox_), static_cast<QWidget*>(sizeBox_),
                             static_cast<QWidget*>(colorGrid_), static_cast<QWidget*>(boldBox_)})
        control->setEnabled(shown);
    kindLabel_->setText(GetItemKindName(item_->Kind));
    // The guard covers a panel deleted while the hook is still set. The item holds a single
    // OnMoved, so this assignment replaces a former listener.
    item_->OnMoved = [panel = QPointer<TfmText>(this)](QObject*) {
        if (panel)
            panel->ItemMoved();
    };
}

void TfmText::LoadSelection(const std::vector<TCardItem*>& selection, TECard* card)
{
    selectionCard_ = card;
    FillFonts();
    std::vector<TCardText*> texts;
    for (TCardItem* item : selection) {
        if (auto* text = dynamic_cast<TCardText*>(item))
            texts.push_back(text);
    }
    if (texts.empty())
        return;
    const QSignalBlocker blockSize(sizeBox_);
    const QSignalBlocker blockGrid(colorGrid_);
    // FillFonts left the font box blank, so differing fonts show as no font. The size box is not
    // refilled and needs its -1 set explicitly when the sizes differ.
    if (AllSame(texts, [](const TCardText& t) { return t.FontName; }))
        ShowFontName(texts.front()->FontName);
    if (AllSame(texts, [](const TCardText& t) { return t.FontSize; }))
        SelectComboText(sizeBox_, QString::number(texts.front()->FontSize));
    else
        sizeBox_->setCurrentIndex(-1);
    if (AllSame(texts, [](const TCardText& t) { return t.FontColor; }))
        colorGrid_->SetColor(ColorFromBgr(texts.front()->FontColor));
    const bool sameKind = AllSame(texts, [](const TCardText& t) { return int(t.Kind); });
    kindLabel_->setText(sameKind ? GetItemKindName(texts.front()->Kind) : QString());
}

void TfmText::Reset()
{
    Unsubscribe();
    item_.clear();
    selectionCard_.clear();
}

void TfmText::ItemMoved()
{
    if (item_)
        ShowGeometry(fields_, *item_);
}

// With A shown and A and B selected, the result is A, B: A goes in first and the search in add
// drops its repeat. Selected items that are no texts come out of the cast as null and are dropped
// too.
std::vector<TCardText*> TfmText::Targets(bool withShown) const
{
    std::vector<TCardText*> targets;
    auto add = [&targets](TCardText* t) {
        if (t && std::find(targets.begin(), targets.end(), t) == targets.end())
            targets.push_back(t);
    };
    if (withShown)
        add(item_);
    if (selectionCard_) {
        for (TCardItem* item : selectionCard_->SelectedItems)
            add(dynamic_cast<TCardText*>(item));
    }
    return targets;
}

void TfmText::FontChosen()
{
    const QString name = fontBox_->currentText();
    for (TCardText* text : Targets(true)) {
        text->SetFontName(name);
        text->InvalidateSide();
    }
}

void TfmText::SizeChosen()
{
    const int size = TextToInt(sizeBox_->currentText(), 10);
    for (TCardText* text : Targets(true)) {
        text->SetFontSize(size);
        // Painting from a narrow box lets the box grow back to exactly the text.
        text->SetPixelWidth(10);
        text->Draw();
        text->InvalidateSide();
    }
}

void TfmText::ColourPicked(const QColor& colour)
{
    for (TCardText* text : Targets(true)) {
        text->SetFontColor(BgrOf(colour));
        text->InvalidateSide();
    }
}

void TfmText::BoldClicked(bool on)
{
    // With a selection the shown item is one of it; without one the shown item alone.
    for (TCardText* text : Targets(!selectionCard_)) {
        text->Bold = on ? 1 : 0;
        text->InvalidateSide();
    }
}

void TfmText::Unsubscribe()
{
    // An item already destroyed has made item_ null, so there is nothing left to unhook.
    if (item_)
        item_->OnMoved = nullptr;
}
