// The group tree's expanders are seen on every row, the selected one too, with the desktop's
// palette light or dark: the arrow stands out from its row by 3:1 or more.
#include "groups/page/fmgroup.h"
#include "shell/base/skinpalette.h"
#include "shell/base/skinstyle.h"
#include "tests/common/contrast.h"
#include "tests/common/screenshot.h"
#include "tests/common/textcontrast.h"
#include "tests/groups/grouppagefixture.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The strongest contrast inside the expander's square beside `item` against the row's ground at
// the square's corner: the arrow's core, as the tree paints it.
double ExpanderContrast(QTreeWidget* tree, QTreeWidgetItem* item, const QString& shotName)
{
    const QRect text = tree->visualItemRect(item);
    const QRect square(text.left() - tree->indentation(), text.top(), tree->indentation(), text.height());
    const QImage shot = testsupport::Screenshot(*tree->viewport(), shotName);
    const QColor ground = shot.pixelColor(square.topLeft() + QPoint(1, 1));
    double strongest = 1;
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x)
            strongest = std::max(strongest, testsupport::ContrastRatio(ground, shot.pixelColor(x, y)));
    return strongest;
}

TEST_F(GroupPage, TheSelectedRowsExpanderStandsOutOnALightAndADarkDesktop)
{
    TSkinStyle style;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark desktop" : "light desktop");
        std::optional<testsupport::DarkDesktopPalette> palette;
        if (dark)
            palette.emplace(InstallSkinPalette);
        Seed({GroupJson("M", 10, 1), GroupJson("J", 0, 1)});
        auto page = MakePage();
        page->Tree()->setStyle(&style);
        page->resize(1000, 640);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QTreeWidgetItem* selected = page->ManagedRoot();
        ASSERT_GT(selected->childCount(), 0);
        Select(*page, selected);
        page->Tree()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(selected->isSelected());
        const QString name = dark ? QStringLiteral("grouptree_expander_dark") : QStringLiteral("grouptree_expander");
        EXPECT_GE(ExpanderContrast(page->Tree(), selected, name), 3.0) << "the selected row";
        EXPECT_GE(ExpanderContrast(page->Tree(), page->JoinedRoot(), name), 3.0) << "a row not selected";
    }
}

}  // namespace
