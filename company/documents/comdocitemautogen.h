#pragma once
#include "company/documents/comdocformmodel.h"
#include "shell/base/framebase.h"

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;

// The form of a company document, made from its type's field list: one input control per
// field in the editor, one text row per field with a value on the details page. The fields
// and the values live in a ComdocFormModel; this frame only shows them and asks.
class TfmComdocItemAutoGen final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kPrefixIndent = 83;
    static constexpr int kPrefixWidth = 80;

    explicit TfmComdocItemAutoGen(QWidget* owner = nullptr);
    ~TfmComdocItemAutoGen() override;

    // Replaces every field and control with those of `fieldList`, editable or read-only. A
    // template the model refuses shows why in place of its fields.
    void BuildFields(const QString& fieldList, bool readOnly);
    // The read-only form of a document: its type's fields with the document's values.
    void ShowReadOnly(const QString& fieldList, const QString& values);
    // Puts a document's values into the editable controls.
    void SetValues(const QString& values);
    // The values text of what the controls hold; false (out unchanged, the failing control
    // focused and the user told) when the form refuses a field or its template.
    bool CollectValues(QString* out);

    // What was written into the editable text and number fields, as "id=text" for each that
    // holds any; a new form of another type, left blank, gives none.
    QStringList TypedTexts() const;

    const ComdocFormModel& Model() const { return model_; }
    // The height of what was built.
    int BuiltHeight() const { return height_; }
    QWidget* Content() const { return content_; }
    // The input control of a field (by its index in the shown order), its currency list, and
    // its labels; null when it has none.
    QWidget* InputOf(int field) const;
    QComboBox* CurrencyListOf(int field) const;
    QLabel* PrefixOf(int field) const;
    QLabel* SuffixOf(int field) const;
    // The read-only row of a field, null when it has none.
    QWidget* RowOf(int field) const;
    // What shows in place of the fields of a refused template; null otherwise.
    QLabel* RefusalLabel() const { return refusal_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Controls {
        QWidget* input = nullptr;
        QComboBox* currencies = nullptr;
        QLabel* prefix = nullptr;
        QLabel* suffix = nullptr;
        QWidget* row = nullptr;
    };

    void Clear();
    // The controls of the model's fields, or the line that refuses them.
    void BuildControls();
    // The content as wide as what it holds and never narrower than the view it scrolls in.
    void FitContent();
    void BuildEditable(int index);
    void BuildRow(int index);
    void BuildRefusal();
    QLabel* MakePrefix(QWidget* parent, const tagComDocTypeDataParam& field, int y);
    QLabel* MakeGrey(QWidget* parent, const QString& text, const QPoint& at);
    // The currencies of this build's amount fields, read at the first that needs them.
    const TCurrencyList& Currencies();
    TFieldInput InputIn(int index) const;
    void PutInput(int index, const TFieldInput& input);

    ComdocFormModel model_;
    std::optional<TCurrencyList> currencies_;
    std::vector<Controls> controls_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* refusal_ = nullptr;
    bool readOnly_ = false;
    int height_ = 0;
};
