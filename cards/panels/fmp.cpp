/*
 * Builds the common frame of the property panels and turns typed numbers into changes of the card.
 * Derived panels make a caption first and then its field, since AddCaption leaves the caption in
 * lastCaption_ for the next field or grid to take as its name. AddNumberField stores one apply
 * function per field in fields_; eventFilter watches those fields and, on Enter or loss of focus,
 * ApplyField reads the text, runs the function and shows the number it returns. AddGeometryFields
 * builds on this for the four measures of an item.
 */
#include "cards/panels/fmp.h"

#include "card/carditem.h"
#include "core/text/restext.h"
#include "shell/controls/colorgrid.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/numberedit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNoteWidth = 215;
constexpr int kNoteHeight = 81;
constexpr int kNoteTextId = 5101;
constexpr int kMillimetreTextId = 5112;  // "毫米"
constexpr int kUnitGap = 4;
constexpr QSize kFieldSize(121, 19);
constexpr QSize kGridSize(150, 100);
constexpr QColor kNoteInk(0x55, 0x55, 0x55);

}  // namespace

TfmP::TfmP(QWidget* owner, QSize size) : QFrame(owner)
{
    setFrameShape(QFrame::NoFrame);
    setFixedSize(size);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topStrip_ = new QWidget(body_);
    topStrip_->setObjectName(QStringLiteral("topStrip"));
    topStrip_->setFixedHeight(kStripHeight);
    content_ = new QWidget(body_);
    content_->setObjectName(QStringLiteral("content"));
    column->addWidget(topStrip_);
    column->addWidget(content_, 1);
    // body_ is in no layout of the frame, so it is sized by hand; once is enough because the
    // frame's size is fixed above. By default the content gets 368 - 35 = 333 px of height.
    body_->setGeometry(rect());

    note_ = new QLabel(LoadResText(kNoteTextId), content_);
    note_->setObjectName(QStringLiteral("note"));
    QFont noteFont(QStringLiteral("微软雅黑"));
    noteFont.setPixelSize(13);
    note_->setFont(noteFont);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A hint, not a fault: the ink of the panel's other words, a shade lighter.
    SetTextColour(note_, kNoteInk);
}

void TfmP::SelectComboText(QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == text) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

double TfmP::FieldNumber(const QString& text)
{
    return ParseDecimal(text).value_or(0.0);
}

int TfmP::BgrOf(const QColor& colour)
{
    // Red goes to the low byte: red 1, green 2, blue 3 gives 1 + 512 + 196608 = 197121, or
    // 0x030201. Alpha is dropped.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QLabel* TfmP::AddCaption(const QString& name, int textId, QPoint at, int rightEdge)
{
    auto* label = new QLabel(LoadCardResText(textId), content_);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Four pixels stay free before the field: from x 16 to an edge at 110 the caption gets 90 px.
    // Longer text wraps, and the height follows from that width.
    const int width = rightEdge - at.x() - 4;
    label->setGeometry(at.x(), at.y(), width, label->heightForWidth(width));
    lastCaption_ = label;
    return label;
}

TqoNumberEdit* TfmP::AddNumberField(const QString& name, QPoint at, std::function<double(double)> apply)
{
    auto* field = new TqoNumberEdit(content_);
    field->setObjectName(name);
    NameByLastCaption(field);
    field->SetMask(QStringLiteral("0.00"));
    field->SetAutoSelectSigns(2);
    field->installEventFilter(this);
    // The card's sizes and places are millimetres; a bare "90.00" does not say so. The field
    // gives up what the unit needs of its width, so the unit stays whole inside the panel.
    auto* unit = new QLabel(LoadResText(kMillimetreTextId), content_);
    unit->setObjectName(name + QStringLiteral("Unit"));
    unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int unitWidth = unit->fontMetrics().horizontalAdvance(unit->text()) + kUnitGap;
    // In a panel 245 px wide, with the field at 110 and a unit of 30 px, 245 - 110 - 4 - 30 - 4
    // leaves 97 px. At 304 px there is room for 156, so the field keeps its full 121.
    const int fieldWidth = std::min(kFieldSize.width(), width() - at.x() - kUnitGap - unitWidth - kUnitGap);
    field->setGeometry(QRect(at, QSize(fieldWidth, kFieldSize.height())));
    unit->setGeometry(at.x() + fieldWidth + kUnitGap, at.y(), unitWidth, kFieldSize.height());
    fields_[field] = std::move(apply);
    return field;
}

TfmP::TGeometryFields TfmP::AddGeometryFields(int firstTextId, const std::array<int, 4>& captionY,
                                              std::function<TCardItem*()> item)
{
    using Set = void (TCardItem::*)(double);
    using Get = double (TCardControl::*)() const;
    // The pairs stand in the order left, top, width, height, the same as names, the text ids and
    // ShowGeometry; moving one entry alone would tie a field to the wrong measure.
    const std::array<std::pair<Set, Get>, 4> access = {{{&TCardItem::SetLeftMM, &TCardControl::LeftMM},
                                                        {&TCardItem::SetTopMM, &TCardControl::TopMM},
                                                        {&TCardItem::SetWidthMM, &TCardControl::WidthMM},
                                                        {&TCardItem::SetHeightMM, &TCardControl::HeightMM}}};
    TGeometryFields fields{};
    const std::array<QString, 4> names = {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"),
                                          QStringLiteral("height")};
    for (int i = 0; i < 4; ++i) {
        const QString& name = names[size_t(i)];
        AddCaption(name + QStringLiteral("Caption"), firstTextId + i, {16, captionY[size_t(i)]}, kFieldX);
        const auto [set, get] = access[size_t(i)];
        fields[size_t(i)] =
            AddNumberField(name + QStringLiteral("Field"), {kFieldX, 28 * i}, [item, set, get](double mm) {
                // The item is asked for at the time of the change, not when the field is built, so
                // the field follows whatever the panel shows by then. With no item the typed
                // number is echoed; otherwise the getter is read back, since the setter may have
                // kept a different value.
                TCardItem* target = item();
                if (!target)
                    return mm;
                (target->*set)(mm);
                target->InvalidateSide();
                return (target->*get)();
            });
    }
    return fields;
}

void TfmP::ShowGeometry(const TGeometryFields& fields, const TCardItem& item)
{
    fields[0]->SetValue(item.LeftMM());
    fields[1]->SetValue(item.TopMM());
    fields[2]->SetValue(item.WidthMM());
    fields[3]->SetValue(item.HeightMM());
}

// Relies on AddCaption having run just before. A caption that already has a buddy keeps it, so a
// further control made without its own caption does not take the name away.
void TfmP::NameByLastCaption(QWidget* field)
{
    // Each field sits beside or below the caption made just before it: the caption names it to
    // a screen reader.
    if (lastCaption_ && !lastCaption_->buddy())
        lastCaption_->setBuddy(field);
}

TqoColorGrid* TfmP::AddColorGrid(QPoint at, std::function<void(const QColor&)> picked)
{
    auto* grid = new TqoColorGrid(content_);
    grid->setObjectName(QStringLiteral("colourGrid"));
    NameByLastCaption(grid);
    grid->setGeometry(QRect(at, kGridSize));
    // Colours are chosen by keys too.
    grid->SetTabStop(true);
    connect(grid, &TqoColorGrid::OnChange, this, [grid, picked = std::move(picked)] { picked(grid->GetColor()); });
    return grid;
}

void TfmP::PlaceNote(int y)
{
    note_->setGeometry(16, y, kNoteWidth, std::max(kNoteHeight, note_->heightForWidth(kNoteWidth)));
}

bool TfmP::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<TqoNumberEdit*>(watched);
    if (field && fields_.count(field)) {
        // Seen before the field itself handles the event: the field would reformat its text
        // from its own value first.
        if (event->type() == QEvent::FocusOut) {
            // A popup or a switch to another window takes the focus only for a while, so the text
            // stays as typed and is not applied yet.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                ApplyField(field);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ApplyField(field);
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TfmP::ApplyField(TqoNumberEdit* field)
{
    // The field must have an entry in fields_: operator[] would otherwise insert an empty
    // function, and calling that throws. eventFilter checks for the entry first.
    const double shown = fields_[field](FieldNumber(field->text()));
    field->SetValue(shown);
}
