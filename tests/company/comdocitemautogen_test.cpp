// The generated form of a company document: its controls and their places, the read-only
// rows, what the inputs accept, the refusals and a round trip of every data type.
#include "company/documents/comdocitemautogen.h"
#include "core/text/restext.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/company/companyfixture.h"
#include "work/operations/comdocops.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kComDocFormEveryType =
    R"([{"id":"t","datatype":10,"prefix":"事由","suffix":"请写清楚","must":1,"length":8,"sort":1},)"
    R"({"id":"d","datatype":11,"prefix":"开始日期","sort":2},)"
    R"({"id":"h","datatype":12,"suffix":"点","sort":3},)"
    R"({"id":"dt","datatype":13,"prefix":"一个很长很长很长很长的字段说明","sort":4},)"
    R"({"id":"i","datatype":14,"prefix":"天数","suffix":"天","must":1,"sort":5},)"
    R"({"id":"n","datatype":15,"prefix":"系数","sort":6},)"
    R"({"id":"m","datatype":16,"prefix":"金额","suffix":"元","must":1,"sort":7},)"
    R"({"id":"c","datatype":17,"prefix":"类型","sort":8,"option":[{"id":"o1","text":"事假"},{"id":"o2","text":"病假"}]},)"
    R"({"id":"u","datatype":99,"prefix":"未知","sort":9}])";

using ComdocForm = CompanyFixture;

TEST_F(ComdocForm, EachDataTypeGetsItsControlInItsPlace)
{
    TfmComdocItemAutoGen form;
    form.resize(800, 600);
    form.show();
    form.BuildFields(kComDocFormEveryType, false);
    const struct {
        int field;
        const char* cls;
        QRect geometry;
    } cases[] = {
        {0, "TFramedMemo", {83, 0, 540, 66}},  // memo: 66, and 30 more for its suffix
        {1, "QDateTimeEdit", {83, 96, 216, 27}},
        {2, "QDateTimeEdit", {0, 136, 216, 27}},  // no prefix: the input starts at 0
        {3, "QDateTimeEdit", {83, 176, 216, 27}},
        {4, "QLineEdit", {83, 216, 216, 27}},
        {5, "QLineEdit", {83, 256, 216, 27}},
        {6, "QLineEdit", {83, 296, 216, 27}},
        {7, "QComboBox", {83, 336, 216, 27}},
    };
    for (const auto& c : cases) {
        QWidget* input = form.InputOf(c.field);
        ASSERT_NE(input, nullptr) << c.field;
        EXPECT_STREQ(input->metaObject()->className(), c.cls) << c.field;
        EXPECT_EQ(input->geometry(), c.geometry) << c.field;
    }
    EXPECT_EQ(form.InputOf(8), nullptr) << "an unknown data type gets no control";
    EXPECT_EQ(form.PrefixOf(8), nullptr);
    EXPECT_EQ(form.BuiltHeight(), 376);

    ASSERT_NE(form.CurrencyListOf(6), nullptr);
    EXPECT_EQ(form.CurrencyListOf(6)->geometry(), QRect(83 + 220, 296, 100, 27));
    EXPECT_EQ(form.CurrencyListOf(6)->count(), 3);
    EXPECT_EQ(form.CurrencyListOf(6)->currentText(), "人民币");
    EXPECT_FALSE(form.CurrencyListOf(6)->isEditable());
    EXPECT_EQ(static_cast<QComboBox*>(form.InputOf(7))->currentText(), "事假");

    EXPECT_EQ(form.SuffixOf(0)->pos(), QPoint(83, 66));
    EXPECT_EQ(form.SuffixOf(2)->pos(), QPoint(0 + 220, 136 + 3));
    EXPECT_EQ(form.SuffixOf(4)->pos(), QPoint(83 + 220, 216 + 3));
    EXPECT_EQ(form.SuffixOf(6)->pos(), QPoint(83 + 330, 296 + 3));
    EXPECT_EQ(form.PrefixOf(1)->pos(), QPoint(0, 96 + 3));
    EXPECT_EQ(form.PrefixOf(2), nullptr);

    // A long prefix is cut to 80 px and whole in its hint.
    QLabel* longPrefix = form.PrefixOf(3);
    EXPECT_LE(longPrefix->fontMetrics().horizontalAdvance(longPrefix->text()), 80);
    EXPECT_TRUE(longPrefix->text().endsWith("..."));
    EXPECT_EQ(longPrefix->toolTip(), "一个很长很长很长很长的字段说明");

    EXPECT_EQ(static_cast<QDateTimeEdit*>(form.InputOf(1))->displayFormat(), "yyyy-MM-dd");
    EXPECT_EQ(static_cast<QDateTimeEdit*>(form.InputOf(2))->displayFormat(), "HH:mm");
    EXPECT_EQ(static_cast<QDateTimeEdit*>(form.InputOf(1))->date(), QDate::currentDate());
    EXPECT_EQ(static_cast<QDateTimeEdit*>(form.InputOf(2))->dateTime(), QDateTime(QDate::currentDate(), QTime(9, 0)));
    EXPECT_EQ(static_cast<QDateTimeEdit*>(form.InputOf(3))->displayFormat(), "yyyy-MM-dd HH:mm");
    EXPECT_EQ(static_cast<QDateTimeEdit*>(form.InputOf(3))->dateTime(), QDateTime(QDate::currentDate(), QTime(9, 0)));
    EXPECT_EQ(Bodies("enummoneytype").size(), 1) << "one request per amount field";

    form.BuildFields(kComDocFormEveryType, false);
    EXPECT_EQ(Bodies("enummoneytype").size(), 2) << "and again at every build";
    form.BuildFields("not a list", false);
    EXPECT_EQ(form.BuiltHeight(), 0);
    EXPECT_EQ(form.InputOf(0), nullptr);
}

// A template of a hundred amount fields against a service of ten thousand currencies, opened
// twice, editable and read-only: one currency read each time, one list of names behind every
// currency box (each box keeps its own choice), and the list gone with the form.
TEST_F(ComdocForm, AmountFieldsShareOneCurrencyReadAndItGoesWithTheForm)
{
    constexpr int kFields = 100;
    constexpr int kCurrencies = 10000;
    QStringList currencies;
    for (int i = 0; i < kCurrencies; ++i)
        currencies << QStringLiteral(R"({"code":"C%1","name":"币种%1"})").arg(i);
    const QByteArray currencyReply =
        R"({"returnCode":0,"returnValue":{"moneytypes":[)" + currencies.join(',').toUtf8() + "]}}";
    QStringList fields;
    QStringList values;
    for (int i = 0; i < kFields; ++i) {
        fields << QStringLiteral(R"({"id":"m%1","datatype":16,"prefix":"金额%1","sort":%1})").arg(i);
        values << QStringLiteral(R"({"id":"m%1","value":%1,"additional":"C%2"})").arg(i).arg(i * 3);
    }
    const QString fieldList = '[' + fields.join(',') + ']';
    const QString valueList = '[' + values.join(',') + ']';

    int reads = 0;
    for (const bool readOnly : {false, false, true, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        standin.Script("enummoneytype", currencyReply);
        QPointer<QAbstractItemModel> names;
        {
            TfmComdocItemAutoGen form;
            form.resize(800, 600);
            form.show();
            if (readOnly)
                form.ShowReadOnly(fieldList, valueList);
            else
                form.BuildFields(fieldList, false);
            EXPECT_EQ(Bodies("enummoneytype").size(), ++reads) << "one read for the whole form";
            const std::vector<tagComDocTypeDataParam>& read = form.Model().Fields();
            ASSERT_EQ(int(read.size()), kFields);
            EXPECT_EQ(read.front().currencies.size(), kCurrencies);
            for (const tagComDocTypeDataParam& f : read)
                EXPECT_TRUE(f.currencies.SharesWith(read.front().currencies)) << f.id.toStdString();
            if (readOnly) {
                EXPECT_EQ(static_cast<QLabel*>(form.InputOf(7))->text(), "7 币种21");
                continue;
            }
            names = form.CurrencyListOf(0)->model();
            for (int i = 0; i < kFields; ++i) {
                ASSERT_EQ(form.CurrencyListOf(i)->model(), names.data()) << i;
                EXPECT_EQ(form.CurrencyListOf(i)->currentText(), "币种0");
            }
            EXPECT_EQ(names->rowCount(), kCurrencies);
            form.CurrencyListOf(5)->setCurrentIndex(7);
            EXPECT_EQ(form.CurrencyListOf(6)->currentIndex(), 0);
            QString out;
            ASSERT_TRUE(form.CollectValues(&out));
            EXPECT_TRUE(out.contains(R"({"additional":"C7","id":"m5")")) << out.left(400).toStdString();
            EXPECT_TRUE(out.contains(R"({"additional":"C0","id":"m6")")) << out.left(400).toStdString();
        }
        if (!readOnly) {
            EXPECT_TRUE(names.isNull()) << "the currencies go with the form";
        }
    }
}

TEST_F(ComdocForm, TheMemoKeepsItsLimitAgainstAPasteAndWholeNumbersTakeDigitsOnly)
{
    TfmComdocItemAutoGen form;
    form.show();
    form.BuildFields(kComDocFormEveryType, false);
    auto* memo = static_cast<QPlainTextEdit*>(form.InputOf(0));
    QTest::keyClicks(memo, "abcdefghij");
    EXPECT_EQ(memo->toPlainText(), "abcdefgh");
    memo->clear();
    QApplication::clipboard()->setText("一二三四五六七八九十");
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), "一二三四五六七八") << "a paste is cut, not refused";

    auto* days = static_cast<QLineEdit*>(form.InputOf(4));
    QTest::keyClicks(days, "1a2-3.4");
    EXPECT_EQ(days->text(), "1234");
}

TEST_F(ComdocForm, ARefusedFieldTakesTheFocusAndTheUserIsTold)
{
    TfmComdocItemAutoGen form;
    form.show();
    form.BuildFields(kComDocFormEveryType, false);
    static_cast<QPlainTextEdit*>(form.InputOf(0))->setPlainText("回家");
    static_cast<QLineEdit*>(form.InputOf(4))->setText("2");
    static_cast<QLineEdit*>(form.InputOf(6))->setText("12.5");
    const struct {
        const char* name;
        std::function<void()> spoil;
        std::function<QWidget*()> focus;
        int message;
    } cases[] = {
        {"required whole number", [&] { static_cast<QLineEdit*>(form.InputOf(4))->clear(); },
         [&] { return form.InputOf(4); }, 939},
        {"no currency", [&] { form.CurrencyListOf(6)->setCurrentIndex(-1); }, [&] { return form.CurrencyListOf(6); },
         940},
        {"no choice", [&] { static_cast<QComboBox*>(form.InputOf(7))->setCurrentIndex(-1); },
         [&] { return form.InputOf(7); }, 939},
    };
    for (const auto& c : cases) {
        form.BuildFields(kComDocFormEveryType, false);
        static_cast<QPlainTextEdit*>(form.InputOf(0))->setPlainText("回家");
        static_cast<QLineEdit*>(form.InputOf(4))->setText("2");
        static_cast<QLineEdit*>(form.InputOf(6))->setText("12.5");
        c.spoil();
        prompter.asked.clear();
        QString out = "unchanged";
        EXPECT_FALSE(form.CollectValues(&out)) << c.name;
        EXPECT_EQ(out, "unchanged") << c.name;
        ASSERT_EQ(prompter.asked.size(), 1u) << c.name;
        EXPECT_EQ(prompter.asked[0].text, LoadResText(c.message)) << c.name;
        EXPECT_EQ(prompter.asked[0].title, "") << c.name;
        EXPECT_EQ(form.window()->focusWidget(), c.focus()) << c.name;
    }
}

TEST_F(ComdocForm, ValuesPutBackComeOutTheSame)
{
    const QString values =
        R"([{"id":"t","value":"回家探亲"},{"id":"d","value":1704157200000},{"id":"h","value":1704157200000},)"
        R"({"id":"dt","value":1704157200000},{"id":"i","value":0},{"id":"n","value":0.1},)"
        R"({"additional":"USD","id":"m","value":12.5},{"id":"c","value":"o2"},{"id":"u","value":[1,2]}])"
        "\n";
    TfmComdocItemAutoGen form;
    form.show();
    form.BuildFields(kComDocFormEveryType, false);
    form.SetValues(values);
    EXPECT_EQ(static_cast<QLineEdit*>(form.InputOf(4))->text(), "0") << "a stored 0 goes back into a whole-number edit";
    EXPECT_EQ(form.CurrencyListOf(6)->currentText(), "美元");
    QString out;
    ASSERT_TRUE(form.CollectValues(&out)) << (prompter.asked.empty() ? "" : prompter.asked[0].text.toStdString());
    EXPECT_EQ(out.toStdString(), values.toStdString());
}

TEST_F(ComdocForm, TheReadOnlyFormShowsOneRowPerFieldWithAValue)
{
    const QString values =
        R"([{"id":"t","value":"回家探亲，顺便看望父母，一共三天的时间，第四天回来上班"},)"
        R"({"id":"i","value":3},{"additional":"CNY","id":"m","value":12.5},{"id":"c","value":"o9"}])";
    TfmComdocItemAutoGen form;
    form.resize(700, 400);
    form.show();
    form.ShowReadOnly(kComDocFormEveryType, values);
    ASSERT_NE(form.RowOf(0), nullptr);
    EXPECT_EQ(form.RowOf(0)->y(), 0);
    EXPECT_EQ(form.RowOf(1), nullptr) << "no value, no row";
    EXPECT_EQ(form.RowOf(7), nullptr) << "an option nobody has reads empty";
    EXPECT_EQ(form.RowOf(8), nullptr);
    ASSERT_NE(form.RowOf(4), nullptr);
    ASSERT_NE(form.RowOf(6), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(form.InputOf(4))->text(), "3");
    EXPECT_EQ(static_cast<QLabel*>(form.InputOf(6))->text(), "12.5 人民币");
    EXPECT_EQ(form.RowOf(4)->y(), form.RowOf(0)->height());
    EXPECT_EQ(form.RowOf(4)->height(), 32);
    EXPECT_EQ(form.RowOf(6)->y(), form.RowOf(4)->y() + 32);
    EXPECT_EQ(form.BuiltHeight(), form.RowOf(6)->y() + 32);
    EXPECT_EQ(form.InputOf(4)->x(), 83);
    EXPECT_EQ(form.SuffixOf(4)->x(), form.InputOf(4)->x() + form.InputOf(4)->width() + 10);
    EXPECT_EQ(form.SuffixOf(0)->y(), form.InputOf(0)->height() + 5) << "the memo's suffix sits below its text";
}

// A template of `count` text fields, none of them required, and a value for each.
struct Template {
    QString fields;
    QString values;
};

Template TextTemplate(int count)
{
    QStringList fields;
    QStringList values;
    for (int i = 0; i < count; ++i) {
        fields << QStringLiteral(R"({"id":"f%1","datatype":10,"prefix":"第%1项","sort":%1})").arg(i);
        values << QStringLiteral(R"({"id":"f%1","value":"内容%1"})").arg(i);
    }
    return {u'[' + fields.join(u',') + u']', u'[' + values.join(u',') + u']'};
}

QString TooManyFieldsText(int id)
{
    return LoadResText(id).replace("%d", QString::number(ComdocFormModel::kMaxFields));
}

// A template of over the most fields a form shows is refused whole, editable or read-only: one
// line in place of its fields says why, no field's control is made, and the form gives no
// values; the next template is built as ever.
TEST_F(ComdocForm, ATemplateOfTooManyFieldsShowsWhyInPlaceOfItsFields)
{
    const int most = ComdocFormModel::kMaxFields;
    const struct {
        int count;
        bool readOnly;
    } cases[] = {{most, false}, {most, true}, {most + 1, false}, {most + 1, true}, {10 * most, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.readOnly ? " read-only" : " editable"));
        prompter.asked.clear();
        TfmComdocItemAutoGen form;
        form.resize(700, 400);
        form.show();
        const Template t = TextTemplate(c.count);
        if (c.readOnly)
            form.ShowReadOnly(t.fields, t.values);
        else
            form.BuildFields(t.fields, false);
        QWidget* last = c.readOnly ? form.RowOf(c.count - 1) : form.InputOf(c.count - 1);
        QString out = "unchanged";
        const bool collected = !c.readOnly && form.CollectValues(&out);
        if (c.count <= most) {
            EXPECT_NE(last, nullptr);
            EXPECT_EQ(form.RefusalLabel(), nullptr);
            EXPECT_TRUE(c.readOnly || collected);
            continue;
        }
        EXPECT_EQ(last, nullptr);
        EXPECT_EQ(form.InputOf(0), nullptr);
        EXPECT_EQ(form.RowOf(0), nullptr);
        ASSERT_NE(form.RefusalLabel(), nullptr);
        EXPECT_TRUE(form.RefusalLabel()->isVisible());
        EXPECT_EQ(form.RefusalLabel()->text(), TooManyFieldsText(5410));
        EXPECT_EQ(form.Content()->findChildren<QWidget*>().size(), 1) << "the line alone, whatever the count";
        EXPECT_EQ(form.BuiltHeight(), form.RefusalLabel()->height() + 5);
        if (!c.readOnly) {
            EXPECT_FALSE(collected);
            EXPECT_EQ(out, "unchanged");
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].text, TooManyFieldsText(5411));
        }

        const QPointer<QLabel> refusal = form.RefusalLabel();
        form.BuildFields(kComDocFormEveryType, c.readOnly);
        EXPECT_EQ(form.RefusalLabel(), nullptr);
        EXPECT_TRUE(refusal.isNull());
        EXPECT_EQ(form.Model().Fields().size(), 9u);
        EXPECT_EQ(form.InputOf(0) != nullptr, !c.readOnly);
    }
}

// The line is read whole in each language, in the editor's width and in a narrower pane.
TEST_F(ComdocForm, TheRefusalReadsWholeInEachLanguage)
{
    const QString fields = TextTemplate(ComdocFormModel::kMaxFields + 1).fields;
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        for (const int width : {623, 400}) {
            TfmComdocItemAutoGen form;
            form.resize(width, 200);
            form.show();
            form.BuildFields(fields, false);
            const QLabel* line = form.RefusalLabel();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text(), TooManyFieldsText(5410));
            EXPECT_GE(line->height(), line->heightForWidth(line->width())) << language.toStdString() << " " << width;
            EXPECT_EQ(line->width(), width) << "it wraps in the frame's width";
            testsupport::Screenshot(form, QStringLiteral("comdoc_form_refused_%1_%2").arg(language).arg(width));
        }
    }
}

TEST_F(ComdocForm, BothFormsInPictures)
{
    TfmComdocItemAutoGen editable;
    editable.resize(760, 420);
    editable.BuildFields(kComDocFormEveryType, false);
    const QImage edit = testsupport::Screenshot(editable, "comdoc_form_editable");
    const QRect memo = editable.InputOf(0)->geometry().translated(editable.Content()->mapTo(&editable, QPoint()));
    EXPECT_GT(testsupport::ColourShare(edit, QRect(memo.right() + 5, 5, 20, 20), Qt::white), 0.99);
    EXPECT_LT(testsupport::ColourShare(edit, QRect(0, 3, 40, 15), Qt::white), 0.99) << "the prefix is drawn";

    TfmComdocItemAutoGen readOnly;
    readOnly.resize(760, 300);
    readOnly.ShowReadOnly(kComDocFormEveryType,
                          R"([{"id":"t","value":"回家探亲"},{"id":"d","value":1704157200000},)"
                          R"({"id":"i","value":3},{"additional":"CNY","id":"m","value":12.5}])");
    const QImage shot = testsupport::Screenshot(readOnly, "comdoc_form_readonly");
    EXPECT_EQ(shot.pixelColor(700, readOnly.BuiltHeight() + 20), QColor(Qt::white));
    EXPECT_LT(testsupport::ColourShare(shot, QRect(83, 0, 60, 20), Qt::white), 0.99) << "the text is drawn";
}

}  // namespace

namespace {

// The service's own document types and document, through the document thread as a window
// would fetch them.
QString FormOfType(int doctype)
{
    auto record = std::make_shared<tagGetDocTypeInfo>();
    record->request = tagGetdoctypeinfoParam{"CO1", doctype, 0, {}, {}};
    auto thread = ComdocOps::GetDocTypeInfo(record);
    TfmBaseP owner;
    owner.show();
    EXPECT_TRUE(owner.RunOperation(thread, {}));
    return record->result;
}

TEST_F(ComdocForm, TheServicesTypesAndDocumentBuildTheirForms)
{
    const QString leave = FormOfType(1);
    const QString expense = FormOfType(2);
    ASSERT_FALSE(leave.isEmpty());
    ASSERT_FALSE(expense.isEmpty());

    auto detail = std::make_shared<tagViewDocDetail>();
    detail->request.companyid = "CO1";
    detail->request.docid = "DOC1";
    TfmBaseP owner;
    owner.show();
    ASSERT_TRUE(owner.RunOperation(ComdocOps::ViewDocDetail(detail), {}));
    const std::unique_ptr<tagEnumcompanydocResults>& doc = detail->result;
    ASSERT_TRUE(doc);

    TfmComdocItemAutoGen form;
    form.resize(760, 400);
    form.ShowReadOnly(leave, doc->data);
    QStringList texts;
    for (int i = 0; i < int(form.Model().Fields().size()); ++i)
        if (auto* label = qobject_cast<QLabel*>(form.InputOf(i)))
            texts << label->text();
    EXPECT_EQ(texts.size(), 6);
    EXPECT_EQ(texts.first(), "事假");
    EXPECT_EQ(texts.last(), "回家");

    // The amount type: its currency list, the field the client does not know, and its values.
    ClearRequests();
    form.BuildFields(expense, false);
    EXPECT_EQ(Bodies("enummoneytype").size(), 1);
    EXPECT_EQ(form.InputOf(3), nullptr);
    static_cast<QLineEdit*>(form.InputOf(0))->setText("88");
    QString out;
    ASSERT_TRUE(form.CollectValues(&out));
    EXPECT_EQ(out.toStdString(),
              R"([{"additional":"CNY","id":"E1","value":88.0},{"id":"E2","value":0.0},)"
              R"({"id":"E3","value":""},{"id":"E5","value":"K1"}])"
              "\n");
}

}  // namespace
