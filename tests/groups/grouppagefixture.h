#pragma once
// The groups page against the stand-in: seeds of groups and members, and a fixture that makes
// the page as the main window does.
#include "core/base/globals.h"
#include "core/data/tdm.h"
#include "core/text/relogin.h"
#include "groups/page/fmgroup.h"
#include "groups/page/memberlistmodel.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

inline constexpr char kMe[] = "10001";

inline QJsonObject MemberJson(const QString& id, int level = 0, int type = 0, const QString& name = {})
{
    // An empty name falls back to one made from the id, so "JP000" becomes "成员JP000" and its card
    // is "CJP000".
    return {{"id", id},          {"101", name.isEmpty() ? QStringLiteral("成员") + id : name},
            {"102", "某公司"},   {"type", type},
            {"adddate", 0},      {"memlevel", level},
            {"config", 0},       {"status", 1},
            {"userid", id},      {"contactcount", 0},
            {"cardid", "C" + id}};
}

// A group the demo user belongs to at `myLevel`, with `others` further members.
inline QJsonObject GroupJson(const QString& gid, int myLevel, int others, int grouptype = 0)
{
    QJsonObject members{{kMe, MemberJson(kMe, myLevel, 0, "演示用户")}};
    for (int i = 0; i < others; ++i) {
        // The zero padding gives ids that sort in number order, as QJsonObject keeps its keys
        // sorted: gid "J" with two others gives "JP000" and "JP001".
        const QString id = QStringLiteral("%1P%2").arg(gid).arg(i, 3, 10, QLatin1Char('0'));
        members[id] = MemberJson(id);
    }
    return {{"groupid", gid},
            {"groupname", "群" + gid},
            {"groupno", "8" + gid},
            {"groupremark", ""},
            {"grouplogo", ""},
            {"createname", "演示用户"},
            {"grouptype", grouptype},
            {"memtype", 3},
            {"addmode", 2},
            {"cansearch", 1},
            {"memvisual", 1},
            {"inviteauth", 0},
            {"autoex", 0},
            {"contact", 0},
            {"config", 0},
            {"status", 1},
            {"parentid", ""},
            {"companyid", ""},
            {"members", members},
            {"contacts", QJsonArray()}};
}

// The group name is made the same way as in GroupJson, so an application for a seeded gid carries
// that group's name. The applicant is the same for each call; only authid and gid tell
// applications apart.
inline QJsonObject Apply(const QString& authid, const QString& gid)
{
    return {{"authid", authid},        {"peerid", "P9"},   {"peer101", "申请人"}, {"peer102", "公司"}, {"groupid", gid},
            {"groupname", "群" + gid}, {"remark", "你好"}, {"reqtime", 0},        {"peerlevel", 0},    {"to", kMe}};
}

inline QByteArray Listed(const QString& key, const QJsonArray& items)
{
    // The count is taken from the items, so it can't disagree with the list; an empty list gives
    // 0.
    const QJsonObject value{{key, items}, {"tcount", items.size()}};
    return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", value}}).toJson(QJsonDocument::Compact);
}

inline QByteArray CodeReply(int code)
{
    return QJsonDocument(QJsonObject{{"returnCode", code}}).toJson(QJsonDocument::Compact);
}

inline QByteArray PhotoBase64(const QColor& colour)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    // The buffer writes straight into png, so the image file is there once save returns, with
    // nothing to copy out.
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png.toBase64();
}

inline QStringList Names(const TfmGroup& page)
{
    // Follows the model's row order, which is what lets RowNamed use a position in this list as a
    // row number.
    QStringList out;
    for (int i = 0; i < page.Members()->Count(); ++i)
        out << page.Members()->Row(i)->Name();
    return out;
}

inline QStringList ChildTexts(const QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// Returns the first direct child with this text, or nullptr. The cast is unchecked, so call it
// only on a parent whose children are TGroupTreeItem objects.
inline TGroupTreeItem* ChildNamed(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return static_cast<TGroupTreeItem*>(parent->child(i));
    return nullptr;
}

class GroupPage : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // The folder is a global, so the old value is kept for TearDown to put back.
        oldData_ = g_DataFolder;
        g_DataFolder = home.Path() + QStringLiteral("/data/");
        QDir().mkpath(g_DataFolder);
        SetOperationRunner(&sync);
        // The handler captures this fixture, so it must be cleared before the fixture is
        // destroyed. The same goes for the address of sync given to the runner setting.
        SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    }
    void TearDown() override
    {
        SetReloginPrompt(nullptr);
        SetOperationRunner(nullptr);
        g_DataFolder = oldData_;
        StandinFixture::TearDown();
    }

    void Seed(const QList<QJsonObject>& groups, const QJsonArray& applies = {}, const QJsonArray& invites = {})
    {
        QJsonObject byId;
        // Keyed by groupid, so of two groups with the same id only the later one is stored.
        for (const QJsonObject& g : groups)
            byId[g["groupid"].toString()] = g;
        const QJsonObject store{{"groups", byId}, {"applies", applies}, {"invites", invites}, {"numbers", 800100}};
        standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "groupstore"}, {"value", store}}));
    }

    // The page as the main window makes it, after its first load.
    std::unique_ptr<TfmGroup> MakePage()
    {
        // Counted before the page exists, so a second page in the same test waits for its own
        // load: with one earlier call it waits for the second.
        const int loads = Count("enumgroup");
        auto page = std::make_unique<TfmGroup>();
        page->resize(851, 494);
        page->show();
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // On a timeout the test fails but the page is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Count("enumgroup") > loads; }, 5000));
        // The wait ends when the request is counted, so events pending at that point are handled
        // before the page is handed over.
        QApplication::processEvents();
        return page;
    }

    int Count(const QString& path) const { return int(Requests(path).size()); }

    void Select(TfmGroup& page, QTreeWidgetItem* item) { page.Tree()->setCurrentItem(item); }

    // A click at the left end of `row`, away from its spots.
    void ClickBeside(TfmGroup& page, int row)
    {
        const QModelIndex at = page.Members()->index(row);
        page.MemberList()->setCurrentIndex(at);
        // visualRect is in viewport coordinates, so the click has to go to the viewport and not to
        // the list itself.
        QTest::mouseClick(page.MemberList()->viewport(), Qt::LeftButton, {},
                          page.MemberList()->visualRect(at).topLeft() + QPoint(3, 3));
    }

    void ScriptPhotos(double delay, int times)
    {
        const QJsonObject reply{
            {"returnCode", 0},
            {"returnValue",
             QJsonObject{{"photo", QString::fromLatin1(PhotoBase64(Qt::red))}, {"addtime", 0}, {"userid", ""}}}};
        standin.Admin(
            "script",
            QJsonDocument(QJsonObject{{"path", "getphoto"}, {"reply", reply}, {"delay", delay}, {"times", times}}));
    }

    testsupport::TempHome home;
    SyncOperationRunner sync;
    testsupport::ScriptedPrompter prompter;
    // Starts at 0 for each test, as GoogleTest makes a new fixture object every time.
    int relogins = 0;

private:
    QString oldData_;
};

// Group "J" with the user, two plain members and the member "CO9" of type 1. The three contacts,
// cards "KA" to "KC", point to that member through companyid.
inline QJsonObject CompanyGroup()
{
    QJsonObject g = GroupJson("J", 0, 2);
    QJsonObject members = g["members"].toObject();
    members["CO9"] = MemberJson("CO9", 0, 1, "九号公司");
    // toObject returned a copy, so the changed members have to be written back into the group.
    g["members"] = members;
    QJsonArray contacts;
    for (const char* n : {"A", "B", "C"})
        contacts.append(
            QJsonObject{{"cardid", QStringLiteral("K") + n}, {"101", n}, {"102", "九号公司"}, {"companyid", "CO9"}});
    g["contacts"] = contacts;
    return g;
}

// Gives -1 when no row has the name, and the first row when several do.
inline int RowNamed(const TfmGroup& page, const QString& name)
{
    const QStringList names = Names(page);
    return int(names.indexOf(name));
}
