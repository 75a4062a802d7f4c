// The service refuses one method's session (the group-source lookup answers -903) while every
// other method answers, and groups the store has never seen push meanwhile: each lookup is asked
// again a few times a minute at most, the lifts of the refusal that other answers bring start no
// backlog of changed-cards runs, and once the lookup is answered again the groups are named.
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "message/chatjson.h"
#include "shell/areas/arearegistry.h"
#include "tests/app/loggedinprogram.h"

#include <QJsonObject>

#include <algorithm>
#include <array>
#include <vector>

namespace refused_lookup {

class RefusedLookup : public LoggedInProgram {
protected:
    int Asks(const QString& path) const { return int(standin_.Bodies(path).size()); }
    // The times the stand-in saw lookups of `groupId`, in seconds.
    std::vector<double> LookupTimes(const QString& groupId) const
    {
        std::vector<double> at;
        for (const QJsonValue& r : standin_.Admin(QStringLiteral("requests")).array()) {
            if (r["path"].toString() == QLatin1String("getchatsoureinfo")
                && QJsonDocument::fromJson(r["body"].toString().toUtf8())["chatfromid"].toString() == groupId)
                at.push_back(r["time"].toDouble());
        }
        return at;
    }
    int LookupsOf(const QString& groupId) const { return int(LookupTimes(groupId).size()); }
    qint64 LookupSpanMs(const QString& groupId) const
    {
        const std::vector<double> at = LookupTimes(groupId);
        return at.empty() ? 0 : qint64((at.back() - at.front()) * 1000);
    }

    static constexpr int kWatchedMs = 20000;
    // Within the time watched: the first lookup and the repeats of a minute's first pauses.
    static constexpr int kMostLookups = 6;
};

TEST_F(RefusedLookup, LookupsArePacedAndTheGroupsAreNamedOnceItIsAnswered)
{
    const std::array<QString, 3> groups{QStringLiteral("G2"), QStringLiteral("G3"), QStringLiteral("G4")};
    const std::array<QString, 3> names{QStringLiteral("测试小组"), QStringLiteral("公开交流群"),
                                       QStringLiteral("行业交流会")};
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Settled());

    standin_.Script(QStringLiteral("getchatsoureinfo"), R"({"returnCode":-903})", 0);
    for (const QString& group : groups) {
        const QJsonObject msg{{"sender", "P3"},
                              {"group", group},
                              {"content", QString::fromUtf8(BuildChatContentJson(QStringLiteral("你好"), {}, 0))}};
        ASSERT_GT(Push(21002, msg), 0);
    }
    TConversationModel& rows = *frame->Model();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(groups.cbegin(), groups.cend(), [&](const QString& g) { return rows.FindRow(g) >= 0; });
        },
        20000));
    // Long enough for a loop to show: a lookup of the first group comes a while after its first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LookupSpanMs(groups[0]) >= kWatchedMs; }, 4 * kWatchedMs));
    for (const QString& group : groups)
        EXPECT_LE(LookupsOf(group), kMostLookups) << group.toStdString();

    const int runsBefore = Asks(QStringLiteral("getreupdateother"));
    standin_.Admin(QStringLiteral("unscript"), QJsonDocument(QJsonObject{{"path", "getchatsoureinfo"}}));
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return rows.FindRow(groups[i]) >= 0 && ShownName(rows.Row(rows.FindRow(groups[i]))) == names[i]; },
            40000))
            << groups[i].toStdString();
    ASSERT_TRUE(Settled());
    EXPECT_LE(Asks(QStringLiteral("getreupdateother")), runsBefore + 1) << "one changed-cards run after the lift";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

}  // namespace refused_lookup
