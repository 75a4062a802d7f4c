// File and group names whose direction controls would make them read as something else
// ("invoice<RLO>gpj.desktop" shown as "invoicepotksed.jpg"): every save offer proposes the
// cleaned name, and every place that shows such a name shows it without its controls.
#include "chat/filerows/filerow.h"
#include "chat/filerows/filerowlist.h"
#include "chat/richtext/chatfilelines.h"
#include "core/base/downloadname.h"
#include "core/text/outsidetext.h"
#include "groups/join/groupsearchdelegate.h"
#include "groups/join/groupsearchmodel.h"
#include "groups/resources/attachtile.h"
#include "groups/resources/resourcetile.h"
#include "groups/resources/savetarget.h"
#include "shell/controls/linklabel.h"
#include "tests/chat/chatboxfixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool IsDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F;
}

// What a place shows or proposes, with the isolation marks of ours taken off (at most one pair,
// around the whole name) and "..." of an elided label: it must be the start of the name
// without its controls, and hold no control itself.
void ExpectPlain(const QString& shown, const QString& name, const char* place)
{
    SCOPED_TRACE(place);
    QString inner = shown;
    EXPECT_LE(inner.count(QChar(0x2068)), 1) << shown.toStdString();
    EXPECT_LE(inner.count(QChar(0x2069)), 1) << shown.toStdString();
    inner = WithoutIsolationMarks(inner);
    if (inner.endsWith(QStringLiteral("...")))
        inner.chop(3);
    EXPECT_FALSE(std::any_of(inner.begin(), inner.end(), IsDirectionControl)) << shown.toStdString();
    QString plain = name;
    plain.removeIf(IsDirectionControl);
    EXPECT_TRUE(plain.startsWith(inner) || plain.endsWith(inner))
        << shown.toStdString() << " of " << plain.toStdString();
    EXPECT_FALSE(inner.isEmpty());
}

class ReversedNames : public chatboxtest::ChatBoxStore, public ::testing::WithParamInterface<QString> {};

TEST_P(ReversedNames, SaveOffersAndShownNamesCarryNoDirectionControls)
{
    const QString name = GetParam();
    const QString offered = CleanDownloadName(name);
    EXPECT_FALSE(std::any_of(offered.begin(), offered.end(), IsDirectionControl));

    // The chat's file row: the user clicks "download" and is offered the cleaned name.
    {
        auto m = chatboxtest::Msg(QStringLiteral("c1"), 1, Noon());
        tagChatAttachment file;
        file.filename = name;
        file.resid = QStringLiteral("r1");
        file.size = 2048;
        m.attachfiles = {file};
        m.attachcount = 1;
        TfmMsgBox box;
        box.LoadConversation({m}, QStringLiteral("张三"), QStringLiteral("p1"));
        QCoreApplication::processEvents();
        ASSERT_EQ(box.FileRows()->Count(), 1);
        const TFileRow* row = box.FileRows()->Row(box.FileRows()->EntryAt(0).rowId);
        ASSERT_NE(row, nullptr);
        ExpectPlain(row->NameLabel()->text(), name, "file row");
        asked_->fileAnswers.push_back(QString());
        QTest::mouseClick(row->LinkLabel(), Qt::LeftButton);
        ASSERT_FALSE(asked_->asked.empty());
        EXPECT_EQ(asked_->asked.back().kind, QStringLiteral("save"));
        EXPECT_EQ(asked_->asked.back().text, offered) << "chat file save offer";
        for (const QString& line : box.HistoryView()->toPlainText().split(u'\n'))
            EXPECT_FALSE(std::any_of(line.begin(), line.end(), [](QChar c) {
                return IsDirectionControl(c) && c != QChar(0x2068) && c != QChar(0x2069);
            })) << line.toStdString();
    }

    // A group resource's attachment: the same offer.
    asked_->fileAnswers.push_back(QString());
    EXPECT_EQ(AskSaveTarget(nullptr, QString(), name), QString());
    EXPECT_EQ(asked_->asked.back().text, offered) << "resource save offer";

    // The line under a received file names the folder it went to.
    {
        QTextEdit view;
        FileActionList links;
        const QString saved = QStringLiteral("/home/u/下载/") + name;
        AppendFileReceivedLines(&view, name, saved, 0, links, true);
        const QStringList lines = view.toPlainText().split(u'\n');
        ASSERT_GE(lines.size(), 2);
        const QString prefix = LoadResText(689) + QStringLiteral(" \"");
        ASSERT_TRUE(lines[1].startsWith(prefix)) << lines[1].toStdString();
        ExpectPlain(lines[1].mid(prefix.size()).chopped(1), saved, "save to folder line");
    }

    // A group notice's attachment tiles, received and to be sent.
    {
        QWidget owner;
        TResourceTile received({QStringLiteral("r1"), name}, &owner);
        ExpectPlain(received.NameLabel()->text(), name, "resource tile");
        TAttachTile added(QStringLiteral("/home/u/") + name, &owner);
        ExpectPlain(added.NameLabel()->text(), name, "attachment tile");
    }

    // A row of the group search.
    {
        TGroupSearchModel model;
        std::vector<std::unique_ptr<tagSearchGroupParam>> rows;
        rows.push_back(
            std::make_unique<tagSearchGroupParam>(tagSearchGroupParam{QStringLiteral("G1"), name, name, name}));
        model.SetRows(std::move(rows));
        TGroupSearchDelegate delegate(model, nullptr);
        for (const QString& text : delegate.DrawnTexts(0))
            ExpectPlain(text, name, "search row");
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, ReversedNames,
                         ::testing::Values(QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("gpj.desktop"),
                                           QStringLiteral("a") + QChar(0x2066) + QStringLiteral("b") + QChar(0x2067)
                                               + QStringLiteral("c") + QChar(0x2068) + QStringLiteral("d")
                                               + QChar(0x2069) + QStringLiteral(".txt")),
                         [](const auto& info) { return info.index == 0 ? "Override" : "Isolates"; });

}  // namespace
