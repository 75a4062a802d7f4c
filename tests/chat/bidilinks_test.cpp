// Direction controls in a message body, a notice and a document: a link is drawn as the address
// that opens, and what follows it reads as written.
#include "chat/sysmsg/sysmsgitempanel.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/casename.h"
#include "tests/common/recordingopener.h"

#include <QGlyphRun>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

#include <gtest/gtest.h>

namespace bidilinks {

using namespace Qt::StringLiterals;

using chatboxtest::ChatBoxStore;
using chatboxtest::Msg;

// Where the glyph of the character at `position` is drawn, in viewport coordinates, and
// whether it is drawn right to left.
struct Glyph {
    qreal x = 0;  // where it begins on the left
    QRectF box;
    bool rightToLeft = false;
    int Centre() const { return int(box.center().x()); }
    int y() const { return int(box.center().y()); }
};

Glyph GlyphAt(QTextEdit& view, int position)
{
    const QTextBlock block = view.document()->findBlock(position);
    const QTextLayout* layout = block.layout();
    const QPointF origin =
        layout->position() - QPointF(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    Glyph glyph;
    for (const QGlyphRun& run : layout->glyphRuns(position - block.position(), 1)) {
        glyph.box = glyph.box.united(run.boundingRect().translated(origin));
        glyph.rightToLeft = run.isRightToLeft();
        if (!run.positions().isEmpty())
            glyph.x = origin.x() + run.positions().front().x();
    }
    return glyph;
}

// The characters of [start, end) in the order they are drawn from left to right, and whether
// each is drawn left to right.
struct Drawn {
    QString text;
    bool leftToRight = true;
};

Drawn DrawnText(QTextEdit& view, int start, int end)
{
    const QString all = view.document()->toPlainText();
    QList<std::pair<qreal, QChar>> glyphs;
    Drawn drawn;
    for (int at = start; at < end; ++at) {
        const QChar c = all.at(at);
        // The isolation marks draw nothing.
        if (c == QChar(u'\u2068') || c == QChar(u'\u2069'))
            continue;
        const Glyph g = GlyphAt(view, at);
        drawn.leftToRight = drawn.leftToRight && !g.rightToLeft;
        glyphs.append({g.x, c});
    }
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& g : glyphs)
        drawn.text.append(g.second);
    return drawn;
}

// The link runs of the view: [start, end) of each stretch of characters with one anchor.
QList<std::pair<int, int>> LinkRuns(QTextEdit& view)
{
    QList<std::pair<int, int>> runs;
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor())
                continue;
            if (!runs.isEmpty() && runs.back().second == f.position())
                runs.back().second = f.position() + f.length();
            else
                runs.append({f.position(), f.position() + f.length()});
        }
    }
    return runs;
}

struct BodyCase {
    std::string name;
    QString body;
    QString address;  // the one link's text, which is what opens
    QString opened;   // the address the opener is given
    QString tail;     // the text right after the link, read left to right
};

void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<BodyCase> BodyCases()
{
    const QString rlo(QChar(u'\u202E'));
    const QString rle(QChar(u'\u202B'));
    const QString lri(QChar(u'\u2066'));
    const QString pdf(QChar(u'\u202C'));
    return {
        {"overrideAfterTheLink", u"https://www.bank.example"_s + rlo + u"/moc.live.www//:sptth END"_s,
         u"https://www.bank.example/moc.live.www//:sptth"_s, u"https://www.bank.example/moc.live.www//:sptth"_s,
         u" END"_s},
        {"overrideBeforeTheLink", rlo + u"https://a.example/x END"_s, u"https://a.example/x"_s,
         u"https://a.example/x"_s, u" END"_s},
        {"overrideInsideTheLink", u"see https://a.example/"_s + rlo + u"gnp.x END"_s, u"https://a.example/gnp.x"_s,
         u"https://a.example/gnp.x"_s, u" END"_s},
        {"embeddingInsideTheLink", u"https://a.example/"_s + rle + u"path"_s + pdf + u" END"_s,
         u"https://a.example/path"_s, u"https://a.example/path"_s, u" END"_s},
        {"isolateLeftOpen", lri + u"www.b.example/x END"_s, u"www.b.example/x"_s, u"http://www.b.example/x"_s,
         u" END"_s},
        {"overrideBeforeALineSeparator", rlo + u"abc\u2028https://a.example/x END"_s, u"https://a.example/x"_s,
         u"https://a.example/x"_s, u" END"_s},
        {"rightToLeftWords", u"\u05E9\u05DC\u05D5\u05DD https://a.example/x/ "_s + rle + u"END"_s,
         u"https://a.example/x/"_s, u"https://a.example/x/"_s, QString()},
    };
}

class BodyLinks : public ChatBoxStore, public ::testing::WithParamInterface<BodyCase> {};

// A received message in the person box: the link is drawn as its address, left to right; a
// click opens exactly that address; its tool tip names it; the text after it is not reversed.
TEST_P(BodyLinks, TheDrawnLinkIsTheAddressThatOpens)
{
    const BodyCase& c = GetParam();
    testsupport::RecordingOpener opener;
    TfmMsgBox box;
    box.resize(760, 560);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    tagEnumChatParam m = Msg(QStringLiteral("c1"), 1, Noon());
    m.remark = c.body;
    box.LoadConversation({m}, QStringLiteral("李四"), QStringLiteral("p1"));
    QCoreApplication::processEvents();
    TRichEditURL& view = *box.HistoryView();

    const QList<std::pair<int, int>> links = LinkRuns(view);
    ASSERT_EQ(links.size(), 1) << view.toPlainText().toStdString();
    const auto [start, end] = links.front();
    const Drawn link = DrawnText(view, start, end);
    EXPECT_EQ(link.text, c.address);
    EXPECT_TRUE(link.leftToRight);

    const QString plain = view.document()->toPlainText();
    if (!c.tail.isEmpty()) {
        const int tailEnd = int(plain.indexOf(u'\n', end));
        const Drawn tail = DrawnText(view, end, tailEnd < 0 ? int(plain.size()) : tailEnd);
        EXPECT_EQ(tail.text, c.tail);
        EXPECT_TRUE(tail.leftToRight);
        EXPECT_LT(GlyphAt(view, end - 1).x, GlyphAt(view, tailEnd - 1).x) << "the tail follows the link";
    }

    const Glyph inside = GlyphAt(view, (start + end) / 2);
    const QPoint at(inside.Centre(), inside.y());
    EXPECT_EQ(view.LinkToolTipAt(at), c.opened);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), QUrl(c.opened));
}

INSTANTIATE_TEST_SUITE_P(Controls, BodyLinks, ::testing::ValuesIn(BodyCases()),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// A system notice's text: the same link, drawn and opened alike, and the tool tip shown where
// the mouse rests.
TEST(NoticeLinks, TheDrawnLinkIsTheAddressThatOpens)
{
    testsupport::RecordingOpener opener;
    TfmSystemMsgBox box;
    tagSystemMsgParam item;
    item.userid = QStringLiteral("systemid");
    item.msgtype = -1;
    item.fromchat = 1;
    item.chatid = QStringLiteral("c1");
    item.content = u"https://www.bank.example\u202E/moc.live.www//:sptth END"_s;
    item.time = 5;
    box.AddItems({item});
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QWidget* title = box.Panels()[0]->Title();
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(3, title->height() / 2));
    TRichEditURL& view = *box.TextView();
    ASSERT_TRUE(view.isVisible());
    QCoreApplication::processEvents();

    const QList<std::pair<int, int>> links = LinkRuns(view);
    ASSERT_EQ(links.size(), 1);
    const QString address = u"https://www.bank.example/moc.live.www//:sptth"_s;
    EXPECT_EQ(DrawnText(view, links[0].first, links[0].second).text, address);
    const QString plain = view.document()->toPlainText();
    const Drawn tail = DrawnText(view, links[0].second, int(plain.size()));
    EXPECT_EQ(tail.text.trimmed(), u"END"_s);
    EXPECT_TRUE(tail.leftToRight);

    const Glyph inside = GlyphAt(view, links[0].first + 3);
    const QPoint at(inside.Centre(), inside.y());
    QHelpEvent hover(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view.viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), address);
    QToolTip::hideText();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), QUrl(address));
}

}  // namespace bidilinks
