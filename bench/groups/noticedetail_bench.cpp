// A notice with 10, 1,000 and 10,000 attachments opened beside the group's resource list: a
// click on its title, the detail fetched on a worker (a fake transport answers at once), the
// pane built, laid out and painted; goals and figures as `bench/common/rowplaces.h` says.
#include "bench/common/benchmain.h"
#include "bench/common/rowplaces.h"
#include "card/cardfonts.h"
#include "groups/resources/groupresdatum.h"
#include "groups/resources/resourcelistmodel.h"
#include "groups/resources/showgroupsainfo.h"
#include "tests/common/fakehttptransport.h"

#include <QListView>
#include <QStackedWidget>

#include <memory>

namespace {

QByteArray DetailReply(int attachments)
{
    QByteArray files;
    for (int i = 0; i < attachments; ++i) {
        if (i > 0)
            files += ',';
        files += QStringLiteral(R"({"resid":"F%1","filename":"第%1号附件 quarterly report.docx"})").arg(i).toUtf8();
    }
    return R"({"returnCode":0,"returnValue":{"title":"季度通知","remark":"正文","sendname":"演示用户",)"
           R"("uploaddate":1700000000000,"attachfiles":[)"
        + files + "]}}";
}

// The resource list and the service that answers its detail, alive while the open is measured.
struct NoticeOpen {
    testsupport::FakeHttpTransport http;
    TfmGroupResdatum frame;
};

void RegisterNoticeDetail()
{
    benchrows::RegisterPlace("OpenNoticeDetail", [](int attachments) {
        auto shown = std::make_shared<NoticeOpen>();
        shown->http.SetHandler([reply = DetailReply(attachments)](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, reply};
        });
        TfmGroupResdatum& frame = shown->frame;
        std::vector<tagGroupEnumResourceParam> rows(1);
        rows[0].datumid = QStringLiteral("R1");
        rows[0].title = QStringLiteral("季度通知");
        rows[0].sendname = QStringLiteral("演示用户");
        frame.Rows()->SetRows(std::move(rows));
        frame.show();
        // The title is found once the list is laid out, as the user sees it.
        return benchrows::Open{
            [&frame] { benchframe::Click(frame.ResourceList()->viewport(), frame.TitleRect(0).center()); },
            [&frame, attachments] {
                TfrmShowGroupSAInfo* pane = frame.PaneOf(QStringLiteral("R1"));
                return pane && pane->TileCount() == attachments && frame.DetailArea()->currentWidget() == pane;
            },
            shown};
    });
}

void Prepare()
{
    InstallCardFontSubstitutes();
    RegisterNoticeDetail();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
