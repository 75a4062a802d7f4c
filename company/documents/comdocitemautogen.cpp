/*
 * Builds a company document's form inside a scrolling frame, either as input controls or as
 * read-only text rows, and turns what the user entered back into a values text. BuildFields and
 * ShowReadOnly both drop the old controls, load the model and run BuildControls, which stacks the
 * fields downwards from height_ and then sizes the content to fit. SetValues carries stored values
 * from the model into the controls, so it comes after BuildFields, and CollectValues reads them
 * back through InputIn and lets the model accept or refuse them. controls_ runs parallel to the
 * model's fields: index i means the same field in both, even when that field has no control.
 */
#include "company/documents/comdocitemautogen.h"

#include "company/companyops.h"
#include "core/base/timeutil.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/plainlabel.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/framedmemo.h"
#include "work/operations/comdocops.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr QSize kComDocItemAutoGenMemoSize{540, 66};
constexpr int kReadOnlyValueWidth = 240;
constexpr QSize kInputSize{216, 27};
constexpr QSize kCurrencySize{100, 27};
// Left offsets are counted from the input's own left edge. With a caption the input starts at 83
// and ends at 299, the currency box runs from 303 to 403, and an amount's suffix starts at 413.
constexpr int kCurrencyLeft = 220;
constexpr int kSuffixLeft = 220;
constexpr int kAmountSuffixLeft = 330;
constexpr int kComDocItemAutoGenLabelTop = 3;
constexpr int kSuffixStep = 30;
constexpr int kFieldStep = 40;
constexpr int kRowHeight = 32;
constexpr int kTextGap = 5;
constexpr int kSuffixGap = 10;
constexpr int kSmallPoints = 10;
constexpr int kCurrencyName = 5405;
constexpr int kFieldName = 5406;
constexpr int kTooManyToShowText = 5410;    // "这类单据的填写项超过 %d 项，无法显示。"
constexpr int kTooManyToSubmitText = 5411;  // "这类单据的填写项超过 %d 项，无法提交。..."

// The resource text carries a printf-style %d, which QString::arg would not fill, so the mark is
// replaced by hand; with the limit at 100 the line reads "超过 100 项".
QString TooManyFieldsText(int id)
{
    return LoadResText(id).replace(QStringLiteral("%d"), QString::number(ComdocFormModel::kMaxFields));
}

QFont SmallFont()
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(kSmallPoints);
    return f;
}

// The palette colour alone paints nothing on a plain child widget; autoFillBackground makes Qt
// fill it with the Window colour.
void White(QWidget* w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}

// A memo that takes at most `limit` characters: typing stops there and a paste is cut.
void LimitLength(QPlainTextEdit* memo, int limit)
{
    // A length of 0, the default of a field, means no limit, so nothing is connected.
    if (limit <= 0)
        return;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
        const QString text = memo->toPlainText();
        if (text.size() <= limit)
            return;
        QTextCursor cursor = memo->textCursor();
        // The cut drops the end of the text, not what was just typed, and setPlainText sends the
        // cursor to the start, so its place is saved first. With a limit of 5 and 8 characters
        // pasted into an empty memo, the cursor goes from 8 to 5.
        const int at = std::min(cursor.position(), limit);
        // This emits textChanged again; the nested call finds the text within the limit and
        // returns, so the recursion ends there.
        memo->setPlainText(text.left(limit));
        cursor = memo->textCursor();
        cursor.setPosition(at);
        memo->setTextCursor(cursor);
    });
}

// What a screen reader calls a field: its caption, else the text after it, else "填写项".
QString FieldName(const tagComDocTypeDataParam& field)
{
    // Trimming serves the test only: a caption of nothing but spaces would leave the field
    // nameless to a screen reader, so the suffix is tried next.
    if (!field.prefix.trimmed().isEmpty())
        return BoundedName(field.prefix);
    if (!field.suffix.trimmed().isEmpty())
        return BoundedName(field.suffix);
    return LoadResText(kFieldName);
}

QDateTime TodayAt9()
{
    return QDateTime(QDate::currentDate(), QTime(9, 0));
}

QString MomentFormat(int datatype)
{
    // Only the three moment types are passed in, so the default case is the combined date and
    // time.
    switch (datatype) {
    case fieldtype::kDate: return QStringLiteral("yyyy-MM-dd");
    case fieldtype::kTime: return QStringLiteral("HH:mm");
    default: return QStringLiteral("yyyy-MM-dd HH:mm");
    }
}
}  // namespace

TfmComdocItemAutoGen::TfmComdocItemAutoGen(QWidget* owner) : TfmBaseP(owner)
{
    White(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area leaves the content's size alone; FitContent has to set it after each build
    // and each resize of the view.
    scroll_->setWidgetResizable(false);
    // A frame: the fields in it take the focus, and Tab scrolls to each.
    scroll_->setFocusPolicy(Qt::NoFocus);
    White(scroll_->viewport());
    content_ = new QWidget;
    White(content_);
    content_->setFont(boxlook::YaHei(13));
    scroll_->setWidget(content_);
    layout->addWidget(scroll_);
    // A form filled before its page had its width (the system message box fills its pane
    // first) would leave the rest of a wider view bare.
    scroll_->viewport()->installEventFilter(this);
}

TfmComdocItemAutoGen::~TfmComdocItemAutoGen()
{
    // The currency boxes go before the list whose names they show.
    Clear();
}

// Returns the form to its empty state, and must run before the model's fields are replaced, since
// the currency boxes show names out of lists kept in those fields. Resetting currencies_ makes the
// next build read the list afresh.
void TfmComdocItemAutoGen::Clear()
{
    for (Controls& c : controls_) {
        if (c.row) {
            delete c.row;  // with the labels in it
            continue;
        }
        // Editable controls sit directly in content_ with no row to own them, so each is deleted
        // by itself; deleting a null one does nothing.
        for (QWidget* w : {c.input, static_cast<QWidget*>(c.currencies), static_cast<QWidget*>(c.prefix),
                           static_cast<QWidget*>(c.suffix)})
            delete w;
    }
    controls_.clear();
    delete refusal_;
    refusal_ = nullptr;
    height_ = 0;
    currencies_.reset();
}

void TfmComdocItemAutoGen::BuildFields(const QString& fieldList, bool readOnly)
{
    readOnly_ = readOnly;
    Clear();
    model_.SetFields(fieldList);
    BuildControls();
}

// Expects Clear to have run and the model to be loaded. A refused template has no fields, so the
// loop adds nothing under the refusal line.
void TfmComdocItemAutoGen::BuildControls()
{
    if (model_.Refused())
        BuildRefusal();
    // One entry per field, all pointers null at first; a field that gets no control keeps its
    // empty entry, which holds the later indexes in step.
    controls_.resize(model_.Fields().size());
    for (int i = 0; i < int(model_.Fields().size()); ++i) {
        if (readOnly_)
            BuildRow(i);
        else
            BuildEditable(i);
    }
    FitContent();
}

void TfmComdocItemAutoGen::FitContent()
{
    // childrenRect leaves out hidden children, which is why the builders call show() on what they
    // add before this runs. QRect::right() is left + width - 1, hence the + 1: a child at 83 that
    // is 216 wide has right() 298 and needs 299.
    content_->setFixedSize(std::max(content_->childrenRect().right() + 1, scroll_->viewport()->width()), height_);
}

bool TfmComdocItemAutoGen::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize)
        FitContent();
    // The resize is only observed here; passing it on lets the view handle it as usual.
    return TfmBaseP::eventFilter(watched, e);
}

// The values have to be in the model before BuildControls, because BuildRow asks it for each
// field's text and skips the fields that have none.
void TfmComdocItemAutoGen::ShowReadOnly(const QString& fieldList, const QString& values)
{
    readOnly_ = true;
    Clear();
    model_.SetFields(fieldList);
    // A refused template shows no values, so they are not read.
    model_.SetValues(model_.Refused() ? QString() : values);
    BuildControls();
}

QLabel* TfmComdocItemAutoGen::MakeGrey(QWidget* parent, const QString& text, const QPoint& at)
{
    QLabel* label = NewPlainLabel(parent, text);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(kSecondaryTextColour.name()));
    label->move(at);
    label->adjustSize();
    label->show();
    return label;
}

// Returns null for a field without a caption, so callers test the result before using it. The text
// is cut to 80 pixels, which keeps it clear of the value at 83, and the tooltip holds the full
// caption.
QLabel* TfmComdocItemAutoGen::MakePrefix(QWidget* parent, const tagComDocTypeDataParam& field, int y)
{
    if (field.prefix.isEmpty())
        return nullptr;
    QLabel* label = MakeGrey(parent, QString(), QPoint(0, y));
    // The font is chosen before the text is set, since the cut below is measured with the label's
    // own font. Only the caption of an editable text field keeps the larger one.
    if (field.datatype != fieldtype::kText || readOnly_)
        label->setFont(SmallFont());
    label->setText(EllipsizeTextForFont(field.prefix, kPrefixWidth, label->font()));
    label->setToolTip(PlainToolTip(field.prefix));
    // Read whole, as the field it names is.
    label->setAccessibleName(FieldName(field));
    // MakeGrey sized the label for an empty text, so it is sized again now that it has its own.
    label->adjustSize();
    return label;
}

// The reference holds until Clear resets currencies_; both callers assign the list to their field
// at once.
const TCurrencyList& TfmComdocItemAutoGen::Currencies()
{
    if (currencies_)
        return *currencies_;
    // Read once for the form and shared by its amount fields: a field asking for itself made a
    // form of a hundred of them ask a hundred times and hold a hundred copies. A read that
    // failed leaves the form's lists empty and is not asked again for this form.
    QList<tagEnummoneytypeParam> read;
    auto record = std::make_shared<tagEnumMoneyTypes>();
    auto thread = ComdocOps::EnumMoneyTypes(record);
    if (RunCompanyOp(*this, thread) && record->result) {
        read.reserve(qsizetype(record->result->size()));
        // The record is local to this call, so its entries are moved out instead of copied.
        for (const auto& c : *record->result)
            read.append(std::move(*c));
    }
    currencies_ = TCurrencyList(std::move(read));
    return *currencies_;
}

// Adds one field's controls at height_ and moves height_ below them: 40 for a one-line field, 66
// for a memo, 96 for a memo with a suffix under it.
void TfmComdocItemAutoGen::BuildEditable(int index)
{
    tagComDocTypeDataParam& f = model_.Fields()[size_t(index)];
    Controls& c = controls_[size_t(index)];
    // An unknown type gets no control and takes no height. InputIn then gives an empty input for
    // it, and Collect passes its stored value through.
    if (!fieldtype::IsKnown(f.datatype))
        return;
    int y = height_;
    const int x = f.prefix.isEmpty() ? 0 : kPrefixIndent;
    c.prefix = MakePrefix(content_, f, y + kComDocItemAutoGenLabelTop);
    // Captures y by reference, so a control lands at the value y has when place is called; the
    // memo is placed before y moves on to the suffix.
    const auto place = [&](QWidget* w, const QSize& size, int left) {
        w->setGeometry(left, y, size.width(), size.height());
        w->show();
    };
    switch (f.datatype) {
    case fieldtype::kText: {
        auto* memo = new TFramedMemo(content_);
        LimitLength(memo, f.length);
        // Tab goes on to the next field: a tab character would trap the keyboard here.
        memo->setTabChangesFocus(true);
        place(memo, kComDocItemAutoGenMemoSize, x);
        memo->setAccessibleName(FieldName(f));
        if (c.prefix)
            c.prefix->setBuddy(memo);
        c.input = memo;
        y += kComDocItemAutoGenMemoSize.height();
        if (!f.suffix.isEmpty()) {
            c.suffix = MakeGrey(content_, f.suffix, QPoint(x, y));
            y += kSuffixStep;
        }
        height_ = y;
        return;
    }
    case fieldtype::kDate:
    case fieldtype::kTime:
    case fieldtype::kDateTime: {
        // One editor class for the three: the value is the whole moment, whatever part shows.
        auto* edit =
            new QDateTimeEdit(f.datatype == fieldtype::kDate ? QDateTime::currentDateTime() : TodayAt9(), content_);
        edit->setDisplayFormat(MomentFormat(f.datatype));
        c.input = edit;
        break;
    }
    case fieldtype::kInteger:
    case fieldtype::kNumber:
    case fieldtype::kAmount: {
        auto* edit = new QLineEdit(content_);
        if (f.datatype == fieldtype::kInteger)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        c.input = edit;
        if (f.datatype == fieldtype::kAmount) {
            // The list is stored in the model's field, not in a local, because the box below shows
            // names from it and the model gets the field when it reads or collects values.
            f.currencies = Currencies();
            c.currencies = new QComboBox(content_);
            c.currencies->setAccessibleName(LoadResText(kCurrencyName));
            c.currencies->setModel(f.currencies.Names());
            c.currencies->setCurrentIndex(f.currencies.isEmpty() ? -1 : 0);
            place(c.currencies, kCurrencySize, x + kCurrencyLeft);
        }
        break;
    }
    case fieldtype::kChoice: {
        auto* list = new QComboBox(content_);
        for (const tagComDocTypeDataOptionsParam& o : f.options)
            list->addItem(o.text);
        // -1 is what TFieldInput uses for no entry chosen, so an empty list collects as none.
        list->setCurrentIndex(f.options.isEmpty() ? -1 : 0);
        c.input = list;
        break;
    }
    default: break;
    }
    place(c.input, kInputSize, x);
    c.input->setAccessibleName(FieldName(f));
    // A screen reader on this desktop calls a list box by its value; its caption comes from here.
    if (c.prefix)
        c.prefix->setBuddy(c.input);
    if (!f.suffix.isEmpty()) {
        const int left = x + (f.datatype == fieldtype::kAmount ? kAmountSuffixLeft : kSuffixLeft);
        c.suffix = MakeGrey(content_, f.suffix, QPoint(left, y + kComDocItemAutoGenLabelTop));
    }
    height_ = y + kFieldStep;
}

// Adds a read-only row at height_. A field with no text to show gets no row and no height, so the
// rows after it close up.
void TfmComdocItemAutoGen::BuildRow(int index)
{
    tagComDocTypeDataParam& f = model_.Fields()[size_t(index)];
    Controls& c = controls_[size_t(index)];
    // The list is loaded only when an amount has a value, which spares the request otherwise. It
    // has to be in the field before ReadOnlyText, which is handed nothing but the field.
    if (f.datatype == fieldtype::kAmount && model_.ValueOf(f))
        f.currencies = Currencies();
    const QString text = model_.ReadOnlyText(f);
    if (text.isEmpty())
        return;
    const int x = f.prefix.isEmpty() ? 0 : kPrefixIndent;
    // Read-only values wrap, so they take the width they are shown in; the floor only keeps a
    // form built before its first layout readable.
    const int width = std::max(scroll_->viewport()->width(), kPrefixIndent + kReadOnlyValueWidth);
    auto* row = new QWidget(content_);
    c.row = row;
    c.prefix = MakePrefix(row, f, 0);
    QLabel* value = NewPlainLabel(row, text);
    value->setFont(SmallFont());
    value->setStyleSheet(QStringLiteral("color: black;"));
    c.input = value;
    int rowHeight = kRowHeight;
    if (f.datatype == fieldtype::kText) {
        // Font and wrapping must be set before heightForWidth, which measures with both. In a view
        // 400 wide, a captioned value gets 400 - 83 = 317 to wrap in.
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setGeometry(x, 0, width - x, value->heightForWidth(width - x));
        // For a value 40 high the row is 45; a suffix then goes at 45 and makes the row 75.
        rowHeight = value->height() + kTextGap;
        if (!f.suffix.isEmpty()) {
            c.suffix = MakeGrey(row, f.suffix, QPoint(x, rowHeight));
            rowHeight += kSuffixStep;
        }
    } else {
        value->move(x, 0);
        // The suffix is placed by the value's final width, so the size is settled first: a value
        // 50 wide at 83 puts its suffix at 83 + 50 + 10 = 143.
        value->adjustSize();
        if (!f.suffix.isEmpty())
            c.suffix = MakeGrey(row, f.suffix, QPoint(x + value->width() + kSuffixGap, 0));
    }
    row->setGeometry(0, height_, width, rowHeight);
    row->show();
    height_ += rowHeight;
}

void TfmComdocItemAutoGen::BuildRefusal()
{
    // The frame has its width from its host before it is filled (the view inside it may not);
    // the floor keeps the line readable in a frame not sized yet.
    const int width = std::max(this->width(), kPrefixIndent + kReadOnlyValueWidth);
    refusal_ = NewPlainLabel(content_, TooManyFieldsText(kTooManyToShowText));
    refusal_->setStyleSheet(QStringLiteral("color: %1;").arg(kSecondaryTextColour.name()));
    refusal_->setWordWrap(true);
    refusal_->setGeometry(0, 0, width, refusal_->heightForWidth(width));
    refusal_->show();
    height_ = refusal_->height() + kTextGap;
}

// Fields for which the model has no stored input keep the start BuildEditable gave them, such as
// today at 9:00 for a time.
void TfmComdocItemAutoGen::SetValues(const QString& values)
{
    if (model_.Fields().empty())
        return;
    model_.SetValues(values);
    for (int i = 0; i < int(model_.Fields().size()); ++i) {
        TFieldInput input;
        if (model_.StoredInput(model_.Fields()[size_t(i)], &input))
            PutInput(i, input);
    }
}

// The control's class decides which part of the input is used; qobject_cast gives null for a null
// control, so a field without one is passed over. Text put into a limited memo is cut like a
// paste.
void TfmComdocItemAutoGen::PutInput(int index, const TFieldInput& input)
{
    const Controls& c = controls_[size_t(index)];
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c.input))
        memo->setPlainText(input.text);
    else if (auto* moment = qobject_cast<QDateTimeEdit*>(c.input))
        moment->setDateTime(UnixMsToDateTime(input.moment));
    else if (auto* edit = qobject_cast<QLineEdit*>(c.input))
        edit->setText(input.text);
    else if (auto* list = qobject_cast<QComboBox*>(c.input))
        list->setCurrentIndex(input.choice);
    // Outside the chain because an amount has two controls: its line edit takes the text and this
    // box takes the choice.
    if (c.currencies)
        c.currencies->setCurrentIndex(input.choice);
}

// The reverse of PutInput, with the same order of casts; the two must change together when a new
// kind of control is added. Parts the field does not use keep their defaults: empty text, moment
// 0, choice -1.
TFieldInput TfmComdocItemAutoGen::InputIn(int index) const
{
    TFieldInput in;
    const Controls& c = controls_[size_t(index)];
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c.input))
        in.text = memo->toPlainText();
    else if (auto* moment = qobject_cast<QDateTimeEdit*>(c.input))
        in.moment = DateTimeToUnixMs(moment->dateTime());
    else if (auto* edit = qobject_cast<QLineEdit*>(c.input))
        in.text = edit->text();
    else if (auto* list = qobject_cast<QComboBox*>(c.input))
        in.choice = list->currentIndex();
    if (c.currencies)
        in.choice = c.currencies->currentIndex();
    return in;
}

// On a read-only form the inputs are labels, which match neither cast, so the list is empty; dates
// and choices are left out the same way.
QStringList TfmComdocItemAutoGen::TypedTexts() const
{
    QStringList typed;
    for (size_t i = 0; i < controls_.size() && i < model_.Fields().size(); ++i) {
        QString text;
        if (const auto* memo = qobject_cast<const QPlainTextEdit*>(controls_[i].input))
            text = memo->toPlainText();
        else if (const auto* edit = qobject_cast<const QLineEdit*>(controls_[i].input))
            text = edit->text();
        if (!text.isEmpty())
            typed << model_.Fields()[i].id + u'=' + text;
    }
    return typed;
}

bool TfmComdocItemAutoGen::CollectValues(QString* out)
{
    // Checked before collecting because a refused template names no failed field, and the code
    // below indexes controls_ with r.failed.
    if (model_.Refused()) {
        ShowInfoBox(this, QString(), TooManyFieldsText(kTooManyToSubmitText), 0);
        return false;
    }
    const TCollectResult r = model_.Collect([this](int field) { return InputIn(field); });
    if (r.ok) {
        *out = r.text;
        return true;
    }
    const Controls& c = controls_[size_t(r.failed)];
    // An amount can be refused for its number or for its currency; failedChoice sends the focus to
    // the currency box. A choice field has no such box, so its own list, the input, gets it.
    QWidget* focus = r.failedChoice && c.currencies ? c.currencies : c.input;
    if (focus)
        focus->setFocus();
    if (r.message != 0)
        ShowInfoBox(this, QString(), LoadResText(r.message), 0);
    return false;
}

// Here and in the four lookups below, the sign is tested before the cast to size_t, which would
// turn -1 into a huge index.
QWidget* TfmComdocItemAutoGen::InputOf(int field) const
{
    return field >= 0 && field < int(controls_.size()) ? controls_[size_t(field)].input : nullptr;
}

QComboBox* TfmComdocItemAutoGen::CurrencyListOf(int field) const
{
    return field >= 0 && field < int(controls_.size()) ? controls_[size_t(field)].currencies : nullptr;
}

QLabel* TfmComdocItemAutoGen::PrefixOf(int field) const
{
    return field >= 0 && field < int(controls_.size()) ? controls_[size_t(field)].prefix : nullptr;
}

QLabel* TfmComdocItemAutoGen::SuffixOf(int field) const
{
    return field >= 0 && field < int(controls_.size()) ? controls_[size_t(field)].suffix : nullptr;
}

QWidget* TfmComdocItemAutoGen::RowOf(int field) const
{
    return field >= 0 && field < int(controls_.size()) ? controls_[size_t(field)].row : nullptr;
}
