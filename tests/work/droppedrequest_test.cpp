#include "core/base/globals.h"
#include "tests/work/standinfixture.h"
#include "work/facade.h"
#include "work/facades/company.h"

#include <QJsonDocument>

namespace {

// The service acts on a request and then the connection closes before its answer: the
// transport may send again only what the service can take twice.
class DroppedRequest : public StandinFixture {
protected:
    void DropAnswerOfNext(const QString& path) const
    {
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", path}, {"dropafter", true}}));
    }
    int Remarks(const QString& cardId) const
    {
        int total = -1;
        CtrlViewCardRemarknew(&total, 1, 20, cardId, {});
        return total;
    }
};

TEST_F(DroppedRequest, AnAddedRemarkReachesTheServiceOnceAndFailsForTheUserToRetry)
{
    // The fixture's login left a kept-open connection, which the drop closes.
    DropAnswerOfNext("addcardremarknew");
    EXPECT_EQ(CtrlAddcardremarknew("C1", "met at the fair", {}), "");
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    EXPECT_EQ(ThreadMethodResult, kResultRequestFailed);
    EXPECT_EQ(Requests("addcardremarknew").size(), 1);
    EXPECT_EQ(Remarks("C1"), 1) << "stored once, however the answer was lost";

    EXPECT_NE(CtrlAddcardremarknew("C1", "second visit", {}), "") << "the user's retry goes through";
    EXPECT_EQ(LastMethodResult, 0);
    EXPECT_EQ(Remarks("C1"), 2);
}

TEST_F(DroppedRequest, AReadIsSentAgainUnaskedAndSucceeds)
{
    ASSERT_NE(CtrlAddcardremarknew("C1", "note", {}), "");
    DropAnswerOfNext("viewcardremarknew");
    EXPECT_EQ(Remarks("C1"), 1);
    EXPECT_EQ(LastMethodResult, 0);
    EXPECT_EQ(Requests("viewcardremarknew").size(), 2);
}

}  // namespace
