// How a fixed group's panel looks in the three languages: the tabs, the refresh picture and the
// member rows with their grey company names; the pictures stay in build/test-artifacts/.
#include "company/deptcarddelegate.h"
#include "company/fmfixgrouppanel.h"
#include "company/fmfixgrpcardview.h"
#include "company/panesplitter.h"
#include "shell/base/imagebutton.h"
#include "shell/tabs/deftabbtn.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/company/directoryfixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Colour of the company name behind a member's name.
const QColor kSecond(130, 130, 130);
const QString kShort = QStringLiteral("张三");
const QString kLong = QStringLiteral("欧阳长名字测试人员");

// One member as JSON. The values go in unescaped, so they must hold no quotes or backslashes. A
// null company becomes an empty "102", the case of a member without a second text.
QString FixMember(const QString& id, const QString& name, const QString& company)
{
    return QStringLiteral(R"({"id":"%1","101":"%2","102":"%3","type":0,"status":1})").arg(id, name, company);
}

class FixGroupLook : public DirectoryFixture {
protected:
    static QRect In(QWidget* from, QWidget* to, const QRect& r) { return {from->mapTo(to, r.topLeft()), r.size()}; }
};

TEST_F(FixGroupLook, CompanyNamesFollowShortAndLongNamesInGrey)
{
    // Three rows for three cases: a short name with a company, a long name with a company, and a
    // name without one.
    const QByteArray reply = QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":3,"members":[%1,%2,%3]}})")
                                 .arg(FixMember(QStringLiteral("P3"), kShort, QStringLiteral("演示公司")),
                                      FixMember(QStringLiteral("P9"), kLong, QStringLiteral("云帆科技有限公司")),
                                      FixMember(QStringLiteral("P5"), QStringLiteral("钱七"), QString()))
                                 .toUtf8();
    const QStringList languages = testsupport::WindowLanguages();
    // The reply is scripted once per language, since each round builds a new panel that lists its
    // members again.
    standin.Script("enumfixgroupmember", reply, int(languages.size()));
    for (const QString& language : languages) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfmFixGroupPanel panel;
        panel.resize(784, 420);
        panel.show();
        panel.SetGroup({QStringLiteral("FG112"), 112, 0, QStringLiteral("CO1")}, QStringLiteral("CO1"));
        panel.ShowMembers();
        TfmFixgrpCardView* v = panel.MemberView();
        ASSERT_EQ(v->Model()->Count(), 3) << lang;
        const QImage shot = testsupport::Screenshot(panel, QStringLiteral("fixgrouppanel_%1").arg(language));

        // Measured in the delegate's own font. The two asserts guard the premise that the names
        // lie on either side of 90 pixels; with another font both rows might test the same case.
        const QFontMetrics metrics(v->Delegate()->Font());
        ASSERT_LT(metrics.horizontalAdvance(kShort), 90) << lang;
        ASSERT_GE(metrics.horizontalAdvance(kLong), 90) << lang;
        QWidget* viewport = v->MemberList()->viewport();
        for (int row = 0; row < 3; ++row) {
            const QRect r = In(viewport, &panel, v->MemberList()->visualRect(v->Model()->index(row)));
            const QRect name = In(viewport, &panel, v->NameRect(row));
            // The part of the row behind the name. With the name ending at 100 and the row at 700
            // it starts at 103, is 597 wide and ends at 699.
            const QRect after(name.right() + 3, r.top(), r.right() - name.right() - 3, r.height() - 1);
            const QRect grey = testsupport::BoundsOf(shot, kSecond, 45, after);
            if (row == 2) {
                EXPECT_TRUE(grey.isEmpty()) << lang << ": no company, no second text";
                continue;
            }
            ASSERT_FALSE(grey.isEmpty()) << lang << " row " << row;
            // SecondTextLeft counts from the row's left edge, so that edge is added. Up to 3
            // pixels more are allowed, because the ink of a character may start a little after its
            // position.
            const int expected = r.left() + TDeptCardDelegate::SecondTextLeft(name.width());
            EXPECT_GE(grey.left(), expected) << lang << " row " << row;
            EXPECT_LE(grey.left(), expected + 3) << lang << " row " << row;
            // The middle of the grey text may lie from 2 pixels above to 3 below the middle of the
            // row.
            EXPECT_GT(grey.center().y(), r.center().y() - 3) << lang << ": centred in the row";
            EXPECT_LT(grey.center().y(), r.center().y() + 4) << lang;
        }

        // The card pane takes room from the list; its rows narrow with it.
        v->Splitter()->ShowPane(true);
        // The new pane width reaches the list through the event loop; before that the scroll bar
        // would still reflect the old layout.
        QCoreApplication::processEvents();
        EXPECT_FALSE(v->MemberList()->horizontalScrollBar()->isVisible()) << lang;
        // Hidden again so that the panel is back in its first state for the measurements below.
        v->Splitter()->ShowPane(false);

        TfmDefTabBtn* tabs = panel.TabStrip();
        ASSERT_EQ(tabs->TabCount(), 2) << lang;
        for (int i = 0; i < 2; ++i) {
            TLinkLabel* label = tabs->TabLabel(i);
            // The tab captions must fit their labels in all the languages, or they would be cut.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << lang;
        }
        const QRect refresh = In(panel.RefreshButton()->parentWidget(), &panel, panel.RefreshButton()->geometry());
        // Measured from the panel's last pixel column: at a width of 784 that is 783, so the
        // button has to end at 768.
        EXPECT_EQ(panel.width() - 1 - refresh.right(), 15) << lang;
        EXPECT_LE(refresh.bottom(), 40) << lang;
        EXPECT_LT(In(tabs->TabLabel(1)->parentWidget(), &panel, tabs->TabLabel(1)->geometry()).right(), refresh.left())
            << lang;
    }
}

}  // namespace
