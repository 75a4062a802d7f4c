// The details that list what a service answer holds, each with 10, 1,000 and 10,000 entries: a
// document's details (its attachments), the document form filled from a document to change, a
// resource's modal detail (its attachments), the recipient chips of a picked group, and the
// fields a document type's template makes, in the form and read-only in a document's details.
// Each is built, laid out and painted as it opens; goals and figures as
// `bench/common/rowplaces.h` says.
#include "bench/common/benchmain.h"
#include "bench/common/rowplaces.h"
#include "card/cardfonts.h"
#include "cards/pickers/userlistview.h"
#include "company/documents/comdocadd.h"
#include "company/documents/comdocdetails.h"
#include "company/documents/comdocitemautogen.h"
#include "groups/resources/resourcedetail.h"
#include "tests/common/fakehttptransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString EntryName(int i)
{
    return QStringLiteral("第%1号附件 quarterly report.docx").arg(i);
}

QList<tagChatAttachment> Attachments(int count)
{
    QList<tagChatAttachment> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        tagChatAttachment a;
        a.filename = EntryName(i);
        a.resid = QStringLiteral("R%1").arg(i);
        files.append(a);
    }
    return files;
}

std::shared_ptr<tagEnumcompanydocResults> Document(int attachments)
{
    auto doc = std::make_shared<tagEnumcompanydocResults>();
    doc->docid = QStringLiteral("DOC1");
    doc->doctype = 1;
    doc->doctypename = QStringLiteral("报销单");
    doc->remark = QStringLiteral("出差的费用");
    doc->self = 0;
    doc->status = 1;
    doc->upload101 = QStringLiteral("演示用户");
    doc->companyid = QStringLiteral("CO1");
    doc->attachfiles = Attachments(attachments);
    return doc;
}

// The service every place here asks: the document types (the one type `DocTypes()` holds now)
// and the currencies.
QByteArray& DocTypes()
{
    static QByteArray reply;
    return reply;
}

void InstallService()
{
    static testsupport::FakeHttpTransport http;
    http.SetHandler([](const testsupport::FakeHttpTransport::Call& call) {
        if (call.path == QStringLiteral("enummoneytype"))
            return testsupport::FakeHttpTransport::Reply{
                200, R"({"returnCode":0,"returnValue":{"moneytypes":[{"code":"CNY","name":"人民币"}]}})"};
        return testsupport::FakeHttpTransport::Reply{200, DocTypes()};
    });
}

void SetDocType(const QString& fieldList)
{
    const QJsonObject type{{"name", QStringLiteral("报销单")}, {"doctype", 1}, {"tempdata", fieldList}};
    const QJsonObject value{{"doctypes", QJsonArray{type}}, {"tcount", 1}};
    DocTypes() = QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", value}}).toJson(QJsonDocument::Compact);
}

// A document type's template of `count` fields, every data type in turn, and a document's
// values for each.
struct Template {
    QString fields;
    QString values;
};

Template FieldTemplate(int count)
{
    QJsonArray fields;
    QJsonArray values;
    for (int i = 0; i < count; ++i) {
        const int datatype = 10 + i % 8;
        const QString id = QStringLiteral("f%1").arg(i);
        QJsonObject field{{"id", id},
                          {"datatype", datatype},
                          {"prefix", QStringLiteral("第%1项").arg(i)},
                          {"suffix", QStringLiteral("说明")},
                          {"sort", i}};
        if (datatype == 17)
            field["option"] = QJsonArray{QJsonObject{{"id", "o1"}, {"text", QStringLiteral("事假")}},
                                         QJsonObject{{"id", "o2"}, {"text", QStringLiteral("病假")}}};
        fields.append(field);
        QJsonObject value{{"id", id}};
        switch (datatype) {
        case 10: value["value"] = QStringLiteral("第%1次出差的费用").arg(i); break;
        case 11:
        case 12:
        case 13: value["value"] = qint64(1'700'000'000'000); break;
        case 16:
            value["value"] = 12.5;
            value["additional"] = QStringLiteral("CNY");
            break;
        case 17: value["value"] = QStringLiteral("o1"); break;
        default: value["value"] = i; break;
        }
        values.append(value);
    }
    return {QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)),
            QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))};
}

void RegisterDocumentDetails()
{
    benchrows::RegisterPlace("DocumentDetails", [](int entries) {
        auto frame = std::make_shared<TfmComdocDetails>();
        frame->resize(576, 560);
        frame->show();
        auto doc = Document(entries);
        TfmComdocDetails* shown = frame.get();
        return benchrows::Open{[shown, doc] { shown->ShowDoc(doc); },
                               [shown, entries] { return shown->Document()->attachfiles.size() == entries; }, frame};
    });
}

void RegisterDocumentForm()
{
    benchrows::RegisterPlace("DocumentForm", [](int entries) {
        SetDocType(QString());
        auto frame = std::make_shared<TfmComdocAdd>(nullptr, DocumentEdit::Change, QStringLiteral("演示公司"),
                                                    QStringLiteral("CO1"));
        frame->show();
        auto doc = Document(entries);
        TfmComdocAdd* shown = frame.get();
        return benchrows::Open{[shown, doc] { shown->SetDoc(*doc); },
                               [shown, entries] { return int(shown->Rows().size()) == entries; }, frame};
    });
}

// Whether the form holds every field of a template of `count`, or, past the most a form
// shows, says why in their place.
bool FieldsShown(const TfmComdocItemAutoGen& form, int count)
{
    if (count > ComdocFormModel::kMaxFields)
        return form.RefusalLabel() && form.Model().Refused();
    return int(form.Model().Fields().size()) == count && !form.RefusalLabel();
}

// A new document of a type whose template holds `entries` fields: the form as it opens, once its
// types have come.
void RegisterDocumentTypeFields()
{
    benchrows::RegisterPlace("DocumentTypeFields", [](int entries) {
        SetDocType(FieldTemplate(entries).fields);
        auto frame = std::make_shared<TfmComdocAdd>(nullptr, DocumentEdit::New, QStringLiteral("演示公司"),
                                                    QStringLiteral("CO1"));
        frame->FirstLoadTimer()->stop();
        frame->show();
        TfmComdocAdd* shown = frame.get();
        return benchrows::Open{[shown] { shown->LoadDocTypes(); },
                               [shown, entries] { return FieldsShown(*shown->ItemAutoGen(), entries); }, frame};
    });
}

// A document's details with the values of a template of `entries` fields.
void RegisterDocumentFieldValues()
{
    benchrows::RegisterPlace("DocumentFieldValues", [](int entries) {
        auto frame = std::make_shared<TfmComdocDetails>();
        frame->resize(576, 560);
        frame->show();
        auto doc = Document(1);
        const Template form = FieldTemplate(entries);
        doc->fieldlist = form.fields;
        doc->data = form.values;
        TfmComdocDetails* shown = frame.get();
        return benchrows::Open{[shown, doc] { shown->ShowDoc(doc); },
                               [shown, entries] { return FieldsShown(*shown->Fields(), entries); }, frame};
    });
}

// The dialog keeps a reference to its record: the record lives beside it and goes after it.
struct ResourceOpen {
    tagGroupGetResourceInfoParam detail;
    std::unique_ptr<TfrmResourceDetail> dialog;
};

void RegisterResourceDetail()
{
    benchrows::RegisterPlace("ResourceDetail", [](int entries) {
        auto shown = std::make_shared<ResourceOpen>();
        shown->detail.title = QStringLiteral("季度通知");
        shown->detail.remark = QStringLiteral("正文");
        QList<tagGroupFileInfoParam> files;
        files.reserve(entries);
        for (int i = 0; i < entries; ++i)
            files.append({QStringLiteral("F%1").arg(i), EntryName(i)});
        shown->detail.attachfiles = files;
        ResourceOpen* open = shown.get();
        return benchrows::Open{
            [open] {
                open->dialog = std::make_unique<TfrmResourceDetail>(nullptr, open->detail);
                open->dialog->show();
            },
            [open, entries] { return open->dialog->AttachmentList()->topLevelItemCount() == entries; }, shown};
    });
}

void RegisterRecipientChips()
{
    benchrows::RegisterPlace("RecipientChips", [](int entries) {
        auto view = std::make_shared<TfmUserListView>();
        view->resize(560, 200);
        view->Columns = 3;
        view->show();
        auto lines = std::make_shared<QStringList>();
        lines->reserve(entries);
        for (int i = 0; i < entries; ++i)
            lines->append(QStringLiteral("U%1=第%1位同事").arg(i));
        TfmUserListView* shown = view.get();
        return benchrows::Open{[shown, lines] { shown->AddUsers(*lines); },
                               [shown, entries] { return shown->ChipCount() == entries; }, view};
    });
}

void Prepare()
{
    InstallCardFontSubstitutes();
    InstallService();
    RegisterDocumentDetails();
    RegisterDocumentForm();
    RegisterResourceDetail();
    RegisterRecipientChips();
    RegisterDocumentTypeFields();
    RegisterDocumentFieldValues();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
