// Long texts on the demo's card templates stay on the card and inside their items.
#include "card/cardfonts.h"
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/cardvalues.h"
#include "card/ecard.h"
#include "tests/common/childprocess.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The card documents of the stand-in's templates, filled with their sample texts.
QStringList TemplateCards()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("templates.json"));
    const QString script =
        QStringLiteral("import json, sys; sys.path.insert(0, sys.argv[1]); from demodata import cards; "
                       "print(json.dumps([xml for _, xml in cards.template_cards()]))");
    testsupport::ChildProcess python;
    if (!python.Start(QStringLiteral("python3"),
                      {QStringLiteral("-c"), script, testsupport::SourcePath(QStringLiteral("tests/standin"))}, {}, out,
                      dir.filePath(QStringLiteral("errors")))
        || !python.WaitFor(60000) || python.ExitCode() != 0)
        return {};
    QStringList cards;
    for (const QJsonValue& xml : QJsonDocument::fromJson(testsupport::ReadFile(out)).array())
        cards << xml.toString();
    return cards;
}

// The card documents the stand-in gives people of its demo collection, by name and company.
struct DemoPerson {
    const char* who;
    const char* name;
    const char* company;
    bool mail;
};

QString DemoCard(const DemoPerson& person)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("card.json"));
    const QString script =
        QStringLiteral("import json, sys; sys.path.insert(0, sys.argv[1]); from demodata import cards; "
                       "print(json.dumps(cards.person_card(sys.argv[2], sys.argv[3], mail=sys.argv[4] == '1')))");
    testsupport::ChildProcess python;
    if (!python.Start(QStringLiteral("python3"),
                      {QStringLiteral("-c"), script, testsupport::SourcePath(QStringLiteral("tests/standin")),
                       QString::fromUtf8(person.name), QString::fromUtf8(person.company),
                       person.mail ? QStringLiteral("1") : QStringLiteral("0")},
                      {}, out, dir.filePath(QStringLiteral("errors")))
        || !python.WaitFor(60000) || python.ExitCode() != 0)
        return {};
    return QJsonDocument::fromJson("[" + testsupport::ReadFile(out) + "]").array().at(0).toString();
}

// `xml` with the text of every item of `kind` replaced by `text`.
QString WithText(const QString& xml, int kind, const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    QString copy = xml;
    return copy.replace(QRegularExpression(QStringLiteral("(<TP>%1</TP><T>)[^<]*(</T>)").arg(kind)),
                        QStringLiteral("\\1") + escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                            + QStringLiteral("\\2"));
}

std::vector<TCardText*> Texts(TCardSide& side)
{
    std::vector<TCardText*> texts;
    for (TCardItem* item : side.Items())
        if (auto* text = dynamic_cast<TCardText*>(item))
            texts.push_back(text);
    return texts;
}

struct LongText {
    const char* what;
    int kind;
    const char* text;
};

const LongText kLongTexts[] = {
    {"a long name", 101, "吴欧阳明远长名字测试"},
    {"a long Chinese address", 131, "北京市朝阳区建国门外大街甲十二号新华保险大厦二十层二零零一室"},
    {"an address in words", 131,
     "Suite 2001, Floor 20, New China Insurance Tower, 12 Jianguomenwai Avenue, Chaoyang District, Beijing"},
    {"an e-mail address without a space", 133,
     "wu.ouyang.mingyuan.longname.test@example-company-with-a-long-name.com.cn"},
    {"a long company name", 102, "北京欧阳明远国际科技发展股份有限公司上海浦东新区分公司"},
    {"a long web address", 135, "https://www.example-company-with-a-long-name.com.cn/about/people/wu"},
    {"two long lines", 131, "北京市朝阳区建国门外大街甲十二号新华保险大厦\nSuite 2001, Floor 20, Jianguomenwai Avenue"},
};

// A text longer than the room its template gives it is drawn neither past the card's edge nor
// out of its item's box; the side is painted once with its texts and once without, and every
// pixel that differs is a text pixel.
TEST(CardTextBounds, LongTextsStayOnTheCardAndInTheirItems)
{
    InstallCardFontSubstitutes();
    const QStringList templates = TemplateCards();
    ASSERT_EQ(templates.size(), 6) << "the stand-in's templates";
    for (int t = 0; t < templates.size(); ++t) {
        for (const LongText& c : kLongTexts) {
            const std::string where = "template " + std::to_string(t) + ", " + c.what;
            TECard card;
            ASSERT_EQ(
                card.LoadFromXml(WithText(templates[t], c.kind, QString::fromUtf8(c.text)), CardSideLayout::SideBySide),
                kCardLoaded)
                << where;
            for (TCardSide* side : card.Sides()) {
                side->Paint();
                const QImage with = side->Buffer().copy(0, 0, side->Width(), side->Height());
                if (c.kind == 101 || c.kind == 131)
                    with.save(QStringLiteral("%1/card_long_text_%2_%3_%4.png")
                                  .arg(testsupport::ArtifactFolder())
                                  .arg(t)
                                  .arg(side->SideNo)
                                  .arg(QString::fromUtf8(c.what).replace(QLatin1Char(' '), QLatin1Char('_'))));
                std::vector<QRect> boxes;
                for (TCardText* text : Texts(*side)) {
                    boxes.emplace_back(text->GetPixelLeft(), text->GetPixelTop(), text->GetPixelWidth(),
                                       text->GetPixelHeight());
                    text->Hidden = 1;
                }
                side->Paint();
                const QImage without = side->Buffer().copy(0, 0, side->Width(), side->Height());
                const QRect onCard(0, 0, side->GetPixelWidth(), side->GetPixelHeight());
                QRect outside;
                QRect outOfItem;
                int drawn = 0;
                for (int y = 0; y < with.height(); ++y)
                    for (int x = 0; x < with.width(); ++x) {
                        if (with.pixel(x, y) == without.pixel(x, y))
                            continue;
                        ++drawn;
                        if (!onCard.contains(x, y))
                            outside |= QRect(x, y, 1, 1);
                        // A glyph of a fallback font may reach past its line, and the smoothed edge
                        // of a first letter one pixel left of the box; across, the box holds.
                        const bool inItem = std::any_of(boxes.begin(), boxes.end(), [&](const QRect& b) {
                            return x >= b.left() - 1 && x <= b.right() && y >= b.top() - b.height() / 2
                                && y <= b.bottom() + b.height() / 2;
                        });
                        if (!inItem)
                            outOfItem |= QRect(x, y, 1, 1);
                    }
                EXPECT_GT(drawn, 0) << where;
                EXPECT_TRUE(outside.isEmpty()) << where << ": text outside the card at " << outside.x() << ","
                                               << outside.y() << " " << outside.width() << "x" << outside.height();
                EXPECT_TRUE(outOfItem.isEmpty())
                    << where << ": text outside its item at " << outOfItem.x() << "," << outOfItem.y() << " "
                    << outOfItem.width() << "x" << outOfItem.height();
            }
        }
    }
}

// The boxes of the items a text on `side` must keep out of: every other item shown but the
// background picture and the items the text is placed on (whose box holds its corner).
std::vector<std::pair<TCardItem*, QRect>> OtherBoxes(TCardSide& side, TCardText& text)
{
    std::vector<std::pair<TCardItem*, QRect>> boxes;
    const QPoint corner(text.GetPixelLeft(), text.GetPixelTop());
    for (TCardItem* item : side.Items()) {
        if (item == &text || item->Hidden || item->Kind == kKindBackground || !item->HasContent())
            continue;
        const QRect box(item->GetPixelLeft(), item->GetPixelTop(), item->GetPixelWidth(), item->GetPixelHeight());
        if (!box.contains(corner))
            boxes.emplace_back(item, box);
    }
    return boxes;
}

// A long text keeps out of the other items: no pixel of one text falls inside another item's
// box or on a line. Each text is painted alone, after the side's paint has settled every box.
TEST(CardTextBounds, LongTextsKeepOutOfTheOtherItems)
{
    InstallCardFontSubstitutes();
    const QStringList templates = TemplateCards();
    ASSERT_EQ(templates.size(), 6) << "the stand-in's templates";
    for (int t = 0; t < templates.size(); ++t) {
        for (const LongText& c : kLongTexts) {
            TECard card;
            ASSERT_EQ(
                card.LoadFromXml(WithText(templates[t], c.kind, QString::fromUtf8(c.text)), CardSideLayout::SideBySide),
                kCardLoaded);
            for (TCardSide* side : card.Sides()) {
                side->Paint();
                for (TCardText* text : Texts(*side)) {
                    if (!text->HasContent())
                        continue;
                    QImage alone(side->GetPixelWidth(), side->GetPixelHeight(), QImage::Format_ARGB32_Premultiplied);
                    alone.fill(Qt::transparent);
                    {
                        QPainter painter(&alone);
                        text->DrawContent(painter);
                    }
                    for (const auto& [item, box] : OtherBoxes(*side, *text)) {
                        QRect over;
                        for (int y = box.top(); y <= box.bottom(); ++y)
                            for (int x = box.left(); x <= box.right(); ++x)
                                if (alone.rect().contains(x, y) && qAlpha(alone.pixel(x, y)) > 0)
                                    over |= QRect(x, y, 1, 1);
                        EXPECT_TRUE(over.isEmpty())
                            << "template " << t << " side " << side->SideNo << ", " << c.what << ": the text of kind "
                            << text->Kind << " is drawn over the item of kind " << item->Kind << " at " << over.x()
                            << "," << over.y() << " " << over.width() << "x" << over.height();
                    }
                }
            }
        }
    }
}

// Cards of the demo collection whose long texts once ran to the card's border or into the item
// beside them: an address on the right-hand column of "简约白" and a long name left of its title
// on "商务蓝". Every text pixel keeps inside the card's inner margin, under the border a viewer
// draws, and a gap away from every other item.
TEST(CardTextBounds, DemoCardsKeepTheirTextsInsideTheMarginAndApart)
{
    InstallCardFontSubstitutes();
    const DemoPerson people[] = {
        {"刘敏, an address down the right-hand column", "刘敏", "广州物流集团有限责任公司", true},
        {"周欧阳明远, a long name beside the title", "周欧阳明远长名字测试", "广州物流集团有限责任公司", false},
    };
    // The inner margin and the gap, less a pixel for the smoothed edge of a glyph.
    constexpr double kMarginMM = 2.0;
    constexpr double kGapMM = 1.0;
    for (const DemoPerson& person : people) {
        SCOPED_TRACE(person.who);
        const QString xml = DemoCard(person);
        ASSERT_FALSE(xml.isEmpty()) << "the stand-in's demo data";
        TECard card;
        ASSERT_EQ(card.LoadFromXml(xml, CardSideLayout::SideBySide), kCardLoaded);
        for (TCardSide* side : card.Sides()) {
            side->Paint();
            side->Buffer()
                .copy(0, 0, side->GetPixelWidth(), side->GetPixelHeight())
                .save(QStringLiteral("%1/card_demo_%2_%3.png")
                          .arg(testsupport::ArtifactFolder(), QString::fromUtf8(person.name))
                          .arg(side->SideNo));
            const int margin = MmToPixels(kMarginMM, side->Dpi()) - 1;
            const int gap = MmToPixels(kGapMM, side->Dpi()) - 1;
            const QRect inside =
                QRect(0, 0, side->GetPixelWidth(), side->GetPixelHeight()).adjusted(margin, margin, -margin, -margin);
            for (TCardText* text : Texts(*side)) {
                if (!text->HasContent())
                    continue;
                QImage alone(side->GetPixelWidth(), side->GetPixelHeight(), QImage::Format_ARGB32_Premultiplied);
                alone.fill(Qt::transparent);
                {
                    QPainter painter(&alone);
                    text->DrawContent(painter);
                }
                const std::vector<std::pair<TCardItem*, QRect>> others = OtherBoxes(*side, *text);
                QRect outside;
                QRect near;
                for (int y = 0; y < alone.height(); ++y)
                    for (int x = 0; x < alone.width(); ++x) {
                        if (qAlpha(alone.pixel(x, y)) == 0)
                            continue;
                        if (!inside.contains(x, y))
                            outside |= QRect(x, y, 1, 1);
                        for (const auto& [item, box] : others)
                            if (box.adjusted(-gap, -gap, gap, gap).contains(x, y))
                                near |= QRect(x, y, 1, 1);
                    }
                EXPECT_TRUE(outside.isEmpty())
                    << "the text of kind " << text->Kind << " reaches the margin at " << outside.x() << ","
                    << outside.y() << " " << outside.width() << "x" << outside.height();
                EXPECT_TRUE(near.isEmpty())
                    << "the text of kind " << text->Kind << " comes within the gap at " << near.x() << "," << near.y()
                    << " " << near.width() << "x" << near.height();
            }
        }
    }
}

// A text that fits keeps its size and its one line; one a little too wide for the room right of
// its item is set smaller on one line; one far too wide is also broken into lines.
TEST(CardTextBounds, ATextTooWideIsSetSmallerAndThenBroken)
{
    InstallCardFontSubstitutes();
    const auto item = [](const char* text, int x) {
        return QStringLiteral("<I><TP>101</TP><T>%1</T><P><x>%2</x><y>5</y><h>8</h><w>20</w><d>0</d>"
                              "<f>微软雅黑</f><s>12</s><c>333333</c><m>0</m><b>0</b></P></I>")
            .arg(QString::fromUtf8(text))
            .arg(x);
    };
    TECard card;
    ASSERT_EQ(card.LoadFromXml(
                  QStringLiteral("<C><S><NO>1</NO><P><h>55</h><w>90</w></P>%1%2%3</S></C>")
                      .arg(item("张三", 5), item("欧阳明远长名字", 62), item("北京市朝阳区建国门外大街甲十二号", 50)),
                  CardSideLayout::SideBySide),
              kCardLoaded);
    TCardSide* side = card.Sides()[0];
    side->Paint();
    const std::vector<TCardText*> texts = Texts(*side);
    ASSERT_EQ(texts.size(), 3u);
    const QSize fits = texts[0]->MeasureText();
    EXPECT_EQ(texts[0]->GetPixelHeight(), fits.height()) << "one line in its own size";
    EXPECT_GE(texts[0]->GetPixelWidth(), fits.width());

    const QSize wide = texts[1]->MeasureText();
    ASSERT_GT(texts[1]->GetPixelLeft() + wide.width(), side->GetPixelWidth()) << "the case is a text too wide";
    EXPECT_LE(texts[1]->GetPixelLeft() + texts[1]->GetPixelWidth(), side->GetPixelWidth());
    EXPECT_LT(texts[1]->GetPixelHeight(), wide.height()) << "one line of a smaller font";
    EXPECT_GE(texts[1]->GetPixelHeight(), wide.height() * 2 / 3 - 2);

    const QSize far = texts[2]->MeasureText();
    EXPECT_LE(texts[2]->GetPixelLeft() + texts[2]->GetPixelWidth(), side->GetPixelWidth());
    EXPECT_GT(texts[2]->GetPixelHeight(), far.height()) << "two lines of the smallest font";
}

}  // namespace
