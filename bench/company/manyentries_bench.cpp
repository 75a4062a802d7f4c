// The details that list what a service answer holds, each with 10, 1,000 and 10,000 entries: a
// document's details (its attachments), the document form filled from a document to change, a
// resource's modal detail (its attachments) and the recipient chips of a picked group. Each is
// built, laid out and painted as it opens; goals and figures as `bench/common/rowplaces.h` says.
#include "bench/common/rowplaces.h"
#include "card/cardfonts.h"
#include "cards/pickers/userlistview.h"
#include "company/documents/comdocadd.h"
#include "company/documents/comdocdetails.h"
#include "groups/resources/resourcedetail.h"
#include "tests/common/fakehttptransport.h"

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
    static testsupport::FakeHttpTransport http;
    http.SetHandler([](const testsupport::FakeHttpTransport::Call&) {
        return testsupport::FakeHttpTransport::Reply{
            200,
            R"({"returnCode":0,"returnValue":{"doctypes":[{"name":"报销单","doctype":1,"tempdata":""}],"tcount":1}})"};
    });
    benchrows::RegisterPlace("DocumentForm", [](int entries) {
        auto frame = std::make_shared<TfmComdocAdd>(nullptr, DocumentEdit::Change, QStringLiteral("演示公司"),
                                                    QStringLiteral("CO1"));
        frame->show();
        auto doc = Document(entries);
        TfmComdocAdd* shown = frame.get();
        return benchrows::Open{[shown, doc] { shown->SetDoc(*doc); },
                               [shown, entries] { return int(shown->Rows().size()) == entries; }, frame};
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

}  // namespace

int main(int argc, char** argv)
{
    return benchrows::RunPlaces(argc, argv, [] {
        InstallCardFontSubstitutes();
        RegisterDocumentDetails();
        RegisterDocumentForm();
        RegisterResourceDetail();
        RegisterRecipientChips();
    });
}
