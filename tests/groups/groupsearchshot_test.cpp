// The group search and join-message dialogs as a user sees them, in every language.
#include "core/text/relogin.h"
#include "groups/join/groupjoinmessage.h"
#include "groups/join/groupsearch.h"
#include "groups/join/groupsearchdelegate.h"
#include "groups/join/groupsearchmodel.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Renders the group search dialog and the join-message dialog once per window language and judges
// each picture by the share of a colour in small sampled areas, with width checks for captions.
// The fixture installs a synchronous operation runner, so the search test can read rows from the
// model as soon as SearchClick() returns. That test takes one picture of the untouched dialog,
// then scripts a reply, searches, makes one row current, hovers another and takes a second
// picture. In() ties the two sides together by turning a child widget's rectangle into coordinates
// of the dialog's picture.
class GroupSearchShot : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        SetOperationRunner(&sync);
    }
    void TearDown() override
    {
        // The runner is a member of this fixture, so the shared pointer is cleared before the
        // object is destroyed; otherwise it would be left pointing at a dead runner.
        SetOperationRunner(nullptr);
        StandinFixture::TearDown();
    }
    // Only the corner is mapped and the size carries over, so r must be in w's own coordinates.
    // For list rows w is therefore the viewport and not the list view.
    QRect In(QWidget& top, QWidget* w, const QRect& r) const { return QRect(w->mapTo(&top, r.topLeft()), r.size()); }

    SyncOperationRunner sync;
    testsupport::ScriptedPrompter prompter;
};

TEST_F(GroupSearchShot, SearchDialogBeforeAndAfterASearch)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmGroupSearch dlg;
        const QImage empty = testsupport::Screenshot(dlg, QStringLiteral("groupsearch_empty_%1").arg(language));
        // The placeholder is grey and the search button green.
        EXPECT_GT(testsupport::ColourShare(empty, In(dlg, dlg.SearchButton(), QRect(0, 0, 6, 41)), QColor(79, 192, 81)),
                  0.9)
            << language.toStdString();
        // Glyphs cover little of the edit, so a single matching pixel is enough.
        EXPECT_GT(
            testsupport::ColourShare(empty, In(dlg, dlg.KeyEdit(), dlg.KeyEdit()->rect()), QColor(153, 153, 153), 40),
            0.0)
            << language.toStdString();

        QJsonArray groups;
        // Groups 100200 to 100211. The one at index 1 has the overlong name, so the overflow case
        // lies between rows 0 and 2, whose colours are sampled below.
        for (int i = 0; i < 12; ++i)
            groups.append(
                QJsonObject{{"groupid", QStringLiteral("G%1").arg(i)},
                            {"groupno", QString::number(100200 + i)},
                            {"groupname",
                             i == 1 ? QStringLiteral("一个名字非常非常长的群组，长到放不下")
                                    : QStringLiteral("销售交流群 %1").arg(i)},
                            {"groupremark", QStringLiteral("产品、价格与渠道的讨论，欢迎同行加入一起交流经验和资源")}});
        standin.Script("searchgroup",
                       QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"groups", groups}}}})
                           .toJson(QJsonDocument::Compact));
        dlg.KeyEdit()->setText("销售");
        dlg.SearchClick();
        // Row 0 is made current and row 2 hovered, because the two states have different grounds
        // and need separate rows to be told apart.
        dlg.ResultList()->setCurrentIndex(dlg.Model()->index(0));
        const QRect row2 = dlg.ResultList()->visualRect(dlg.Model()->index(2));
        const QPointF hover = dlg.Delegate()->ButtonRect(row2).center();
        QMouseEvent move(QEvent::MouseMove, hover, dlg.ResultList()->viewport()->mapToGlobal(hover), Qt::NoButton, {},
                         {});
        // sendEvent delivers before it returns, so the hover is in place when the picture is
        // taken, and the real cursor plays no part.
        QApplication::sendEvent(dlg.ResultList()->viewport(), &move);
        const QImage shot = testsupport::Screenshot(dlg, QStringLiteral("groupsearch_%1").arg(language));

        QWidget* vp = dlg.ResultList()->viewport();
        const QRect row0 = dlg.ResultList()->visualRect(dlg.Model()->index(0));
        // Two pixels are cut off above and below to keep the row's edges out, and 0.6 leaves room
        // for the texts and the button painted on the ground.
        EXPECT_GT(testsupport::ColourShare(shot, In(dlg, vp, row0.adjusted(0, 2, 0, -2)), QColor(213, 234, 255)), 0.6);
        EXPECT_GT(testsupport::ColourShare(shot, In(dlg, vp, row2.adjusted(0, 2, 0, -2)), QColor(235, 245, 255)), 0.6);
        // The hot button gets the blue outline.
        const QRect button = dlg.Delegate()->ButtonRect(row2);
        EXPECT_TRUE(testsupport::OutlineIs(shot, In(dlg, vp, button), Qt::blue)) << language.toStdString();
        EXPECT_LE(button.right(), vp->width()) << "the button column fits the list";
        for (int i = 0; i < 3; ++i) {
            QLabel* h = dlg.HeaderLabel(i);
            // sizeHint is the width the caption asks for, so a larger value than the real width
            // means a translation is cut off.
            EXPECT_LE(h->sizeHint().width(), h->width()) << language.toStdString() << " header " << i;
        }
    }
}

TEST_F(GroupSearchShot, JoinMessageDialog)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmGroupjoinmessage dlg(nullptr);
        const QImage shot = testsupport::Screenshot(dlg, QStringLiteral("groupjoinmessage_%1").arg(language));
        EXPECT_LE(dlg.PromptLabel()->sizeHint().width(), dlg.PromptLabel()->width()) << language.toStdString();
        // The corner of the parent is sampled, not the button, to read the ground of the bar that
        // holds it.
        EXPECT_GT(testsupport::ColourShare(shot, In(dlg, dlg.OkButton()->parentWidget(), QRect(0, 0, 10, 10)),
                                           QColor(212, 215, 212)),
                  0.9);
        EXPECT_GT(testsupport::ColourShare(shot, In(dlg, dlg.PromptLabel()->parentWidget(), QRect(0, 0, 10, 8)),
                                           QColor(240, 240, 240)),
                  0.9);
    }
}

}  // namespace
