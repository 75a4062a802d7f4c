// How the discussion-group panel and its two dialogs look in the three languages; the pictures
// stay in build/test-artifacts/.
#include "company/createdefgroup.h"
#include "company/defgroupinfo.h"
#include "company/fmdefgrouppanel.h"
#include "company/fmdeptcardview.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/deftabbtn.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/company/directoryfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

const QColor kBar(199, 201, 202);

// The target has to be the widget itself or one of its ancestors, as QWidget::mapTo demands; the
// result can then be used directly as an area of that widget's screenshot.
QRect In(QWidget* from, QWidget* to)
{
    return {from->mapTo(to, QPoint(0, 0)), from->size()};
}

// Every label of `w` shows its whole text: one line fits its width, wrapped text its height.
void ExpectNoClippedLabel(QWidget& w, const std::string& where)
{
    for (const QLabel* label : w.findChildren<QLabel*>()) {
        // Hidden labels are skipped because their layout may not be settled, and empty ones have
        // nothing to cut off.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QString text = label->text();
        // A wrapped label can be narrower than its text, so the height needed at its present width
        // is compared instead.
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << where << ": " << text.toStdString();
        else
            EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width())
                << where << ": " << text.toStdString();
    }
}

using DefGroupLook = DirectoryFixture;

TEST_F(DefGroupLook, PanelShowsTheGreyBarTabsPicturesAndMembers)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // Set before the panel is built, since the texts are taken during construction, and
        // destroyed after it at the end of the round.
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfmDefGroupPanel p;
        p.resize(784, 560);
        p.show();
        tagEnumGroupParam g = Group(10);
        p.SetGroup(g, QStringLiteral("CO1"), QStringLiteral("演示公司"));
        // Members are brought to the front before the picture is taken, because the later checks
        // expect their view and not the notices.
        p.ShowMembers();
        ASSERT_GT(p.MemberView()->Model()->Count(), 5) << lang;
        const QImage shot = testsupport::Screenshot(p, QStringLiteral("defgrouppanel_%1").arg(language));

        // The bar and its line: 42 grey rows across the panel, apart from the tabs and pictures.
        EXPECT_EQ(p.TopBar()->geometry(), QRect(0, 0, p.width(), 42)) << lang;
        // On a 784 px panel this samples x 684 to 703, a stretch of plain bar to the left of the
        // buttons.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(p.width() - 100, 0, 20, 42), kBar), 0.99) << lang;
        // Row 41 is the last of the bar's 42 rows and has to have the same grey.
        EXPECT_TRUE(testsupport::OutlineIs(shot, QRect(0, 41, p.width() - 1, 1), kBar)) << lang;
        // Refresh, 15 px, the menu picture, 12 px to the edge.
        const QRect refresh = In(p.RefreshButton(), &p);
        const QRect menu = In(p.MenuButton(), &p);
        // right() is the last pixel inside, hence the + 1: the 24 px picture starts at 748 and
        // ends before 772, and 12 more reach 784. The refresh button then ends before 733.
        EXPECT_EQ(menu.right() + 1 + 12, p.width()) << lang;
        EXPECT_EQ(refresh.right() + 1 + 15, menu.left()) << lang;
        EXPECT_EQ(menu.size(), QSize(24, 24)) << lang;
        // A missing picture would leave the area almost entirely in the bar's grey.
        EXPECT_LT(testsupport::ColourShare(shot, menu, kBar), 0.9) << lang << ": the menu picture is drawn";
        EXPECT_LT(testsupport::ColourShare(shot, refresh, kBar), 0.9) << lang << ": the refresh picture is drawn";
        // Both tabs whole, the members in front of the notices.
        ASSERT_EQ(p.TabStrip()->TabCount(), 2) << lang;
        for (int i = 0; i < 2; ++i) {
            const TLinkLabel* tab = p.TabStrip()->TabLabel(i);
            EXPECT_LE(tab->fontMetrics().horizontalAdvance(tab->text()), tab->width()) << lang;
            // The longest translation must still end before the refresh button, which keeps its
            // place at the right.
            EXPECT_LE(In(const_cast<TLinkLabel*>(tab), &p).right(), refresh.left()) << lang;
        }
        EXPECT_TRUE(p.MemberView()->isVisible()) << lang;
        EXPECT_GE(In(p.MemberView(), &p).top(), 42) << lang;
    }
}

TEST_F(DefGroupLook, DialogsShowEveryTextWhole)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        {
            TfrmCreateDefGroup d(nullptr, QStringLiteral("CO1"));
            d.show();
            const QImage shot = testsupport::Screenshot(d, QStringLiteral("createdefgroup_%1").arg(language));
            // The size is the same in all languages, so longer texts get no extra room and have to
            // fit as they are.
            EXPECT_EQ(d.ContentArea()->size(), TfrmCreateDefGroup::kClientSize) << lang;
            ExpectNoClippedLabel(d, lang + " create");
            // White body, the hint grey in the empty name edit.
            const QRect body = In(d.WorkArea(), &d);
            // A patch near the lower left corner, away from labels and edits, where the body's own
            // colour shows.
            EXPECT_GT(testsupport::ColourShare(shot, QRect(body.left() + 5, body.bottom() - 30, 100, 20), Qt::white),
                      0.99)
                << lang;
            const QRect name = In(d.NameEdit(), &d);
            // Thin letters cover little of the edit, so a small share of the hint's grey is enough
            // to prove that it was drawn.
            EXPECT_GT(testsupport::ColourShare(shot, name, QColor(153, 153, 153), 20), 0.005) << lang;
            EXPECT_FALSE(d.Logo()->pixmap().isNull()) << lang;
        }
        {
            tagEnumGroupParam g = Group(10);
            g.groupno = QStringLiteral("800004");
            g.groupremark = QStringLiteral("本组讨论销售。");
            TfrmDefGroupInfo d(nullptr, &g);
            d.show();
            testsupport::Screenshot(d, QStringLiteral("defgroupinfo_%1").arg(language));
            EXPECT_EQ(d.ContentArea()->size(), TfrmDefGroupInfo::kClientSize) << lang;
            ExpectNoClippedLabel(d, lang + " info");
            // The number row ends left of the picture column; the edits do not run under the picture.
            EXPECT_LE(In(d.NameEdit(), &d).right(), In(d.Logo(), &d).left()) << lang;
        }
        {
            // The read-only form, saved as a picture for looking at; nothing is asserted about it
            // here.
            tagEnumGroupParam g = Group(0);
            g.groupno = QStringLiteral("800004");
            TfrmDefGroupInfo d(nullptr, &g);
            d.show();
            testsupport::Screenshot(d, QStringLiteral("defgroupinfo_member_%1").arg(language));
        }
    }
}

}  // namespace
