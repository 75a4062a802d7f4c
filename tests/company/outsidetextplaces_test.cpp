// Names, titles and values written by other people or the service, in every place of the
// company, group, card and chat areas that shows them: markup shows as characters and a
// picture it names is never read.
#include "cards/collection/cardlistmodel.h"
#include "cards/exchange/exrequestlistmodel.h"
#include "chat/filerows/filerow.h"
#include "company/documents/comdocitemautogen.h"
#include "company/documents/comdocrows.h"
#include "company/resources/resourcelistcore.h"
#include "core/json/wirejson.h"
#include "groups/resources/resourcedetail.h"
#include "groups/resources/resourcelistmodel.h"
#include "groups/resources/showgroupsainfo.h"
#include "tests/common/outsidetextcheck.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using testsupport::ExpectShownLiterally;
using testsupport::ExpectToolTipsLiteral;
using testsupport::OpenWatch;

// The text as a JSON string value, quotes included.
QString JsonString(const QString& text)
{
    // The quotes and escapes come from the JSON writer, so a quote or backslash in the text cannot
    // end the string early. Trimming only removes whitespace outside the closing quotes, and the
    // result can be placed straight into an array or object.
    return QString::fromStdString(WriteWireJson(Json::Value(text.toStdString()))).trimmed();
}

// One parameter of the test. `show` builds the widgets or models of a place with the given text
// and makes its own expectations; `name` becomes the end of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct Place {
    const char* name;
    std::function<void(const QString& hostile)> show;
};

void ChatFileRows(const QString& hostile)
{
    // A received row is built from an attachment and an uploading one from the bare name. These
    // are two constructors, so each gets its own check.
    tagChatAttachment file;
    file.filename = hostile;
    file.resid = QStringLiteral("r1");
    TFileRow received(1, TFileRow::Kind::GroupFile, file);
    ExpectShownLiterally(&received, QStringLiteral("received file row"));
    TFileRow sent(2, hostile);
    ExpectShownLiterally(&sent, QStringLiteral("uploading file row"));
}

void ComdocFormPlace(const QString& hostile)
{
    // `h` brings its own quotes, which is why the `%1` markers below stand without any.
    const QString h = JsonString(hostile);
    // One `arg` call replaces all six `%1` markers in a single pass, so a percent sign inside the
    // hostile text is not taken for another marker.
    const QString fields =
        QStringLiteral(R"([{"id":"t","datatype":10,"prefix":%1,"suffix":%1,"sort":1},)"
                       R"({"id":"i","datatype":14,"prefix":%1,"suffix":%1,"sort":2},)"
                       R"({"id":"c","datatype":17,"prefix":%1,"sort":3,"option":[{"id":"o1","text":%1}]}])")
            .arg(h);
    TfmComdocItemAutoGen editable;
    editable.resize(800, 600);
    editable.BuildFields(fields, false);
    ExpectShownLiterally(&editable, QStringLiteral("document form"));

    TfmComdocItemAutoGen details;
    details.resize(800, 600);
    // The texts `t` and `i` carry the hostile string as their value. The choice `c` is answered
    // with the id `o1`, so its hostile string comes from the option's text in `fields`.
    details.ShowReadOnly(
        fields, QStringLiteral(R"([{"id":"t","value":%1},{"id":"i","value":%1},{"id":"c","value":"o1"}])").arg(h));
    ExpectShownLiterally(&details, QStringLiteral("document details"));
}

void GroupResourcePane(const QString& hostile)
{
    // The pane takes the detail over through the pointer, so every field has to be filled before
    // the move; afterwards `detail` is null.
    auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
    detail->title = hostile;
    detail->sendname = hostile;
    detail->remark = hostile;
    detail->attachfiles = QList<tagGroupFileInfoParam>{{QStringLiteral("A"), hostile}};
    TfrmShowGroupSAInfo pane;
    pane.resize(700, 500);
    pane.SetDetail(std::move(detail));
    ExpectShownLiterally(&pane, QStringLiteral("notice or share pane"));
}

void GroupResourceDialog(const QString& hostile)
{
    // The same four places as in the pane are filled: title, sender, remark and attachment name.
    // The detail is declared before the dialog and so outlives it.
    tagGroupGetResourceInfoParam detail;
    detail.title = hostile;
    detail.sendname = hostile;
    detail.remark = hostile;
    detail.attachfiles = QList<tagGroupFileInfoParam>{{QStringLiteral("A"), hostile}};
    TfrmResourceDetail dialog(nullptr, detail);
    ExpectShownLiterally(&dialog, QStringLiteral("resource detail"));
}

void CompanyResourceList(const QString& hostile)
{
    TResourceListCore list(TResourceListLayout::Frame(), nullptr);
    list.resize(700, 500);
    tagGroupEnumResourceParam row;
    row.title = hostile;
    row.datumid = QStringLiteral("d1");
    list.FillList({row}, 1, 1);
    ExpectShownLiterally(&list, QStringLiteral("company resource list"));
}

void ListModels(const QString& hostile)
{
    // A model has no widget to look at, so the tool tips it gives are what is checked here.
    TCardListModel cards;
    auto card = std::make_unique<tagBrowcard_oParam>();
    card->name101 = hostile;
    card->company102 = hostile;
    // The entries are unique pointers, which an initializer list cannot hold because it copies its
    // elements; hence the vector is filled by a move.
    std::vector<std::unique_ptr<tagBrowcard_oParam>> entries;
    entries.push_back(std::move(card));
    cards.Append(std::move(entries));
    ExpectToolTipsLiteral(cards, QStringLiteral("card list"));

    TExRequestListModel requests;
    tagEnumcard_n_oParam request;
    request.name101 = hostile;
    requests.Fill({request});
    ExpectToolTipsLiteral(requests, QStringLiteral("exchange requests"));

    TResourceListModel resources;
    tagGroupEnumResourceParam resource;
    resource.title = hostile;
    resources.SetRows({resource});
    ExpectToolTipsLiteral(resources, QStringLiteral("group resource list"));

    TComdocListModel documents;
    TComdocRow document;
    // The row reaches its document through a shared pointer, so the document must be made before
    // its fields are set.
    document.doc = std::make_shared<tagEnumcompanydocResults>();
    document.doc->doctypename = hostile;
    document.doc->remark = hostile;
    documents.SetRows({document});
    ExpectToolTipsLiteral(documents, QStringLiteral("company documents"));
}

class OutsideTextPlaces : public ::testing::TestWithParam<Place> {};

TEST_P(OutsideTextPlaces, MarkupShowsLiterallyAndNamesNoFile)
{
    // The watch comes first because the hostile text is made from it: the text names a file whose
    // opening the watch can report. It also has to live until the place has been built, shown and
    // destroyed.
    OpenWatch watch;
    GetParam().show(testsupport::HostileText(watch));
    // The literal-text expectations have already run inside `show`. This one catches a place that
    // displays the characters correctly but still loaded the picture on the way.
    EXPECT_FALSE(watch.Opened()) << GetParam().name << " read a file its text named";
}

// A new place needs a function above and an entry here. The last argument replaces the default
// numbering by the place's name, so a failure reads `.../ChatFileRows` and not `.../0`.
INSTANTIATE_TEST_SUITE_P(Everywhere, OutsideTextPlaces,
                         ::testing::Values(Place{"ChatFileRows", ChatFileRows}, Place{"ComdocForm", ComdocFormPlace},
                                           Place{"GroupResourcePane", GroupResourcePane},
                                           Place{"GroupResourceDialog", GroupResourceDialog},
                                           Place{"CompanyResourceList", CompanyResourceList},
                                           Place{"ListModels", ListModels}),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
