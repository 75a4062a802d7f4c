#include "core/store/cardsearchindex.h"

#include <QHash>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

using SearchCard = TCardSearchIndex::Card;

SearchCard IndexCard(std::int64_t rowid, std::int64_t received, std::initializer_list<QString> texts)
{
    SearchCard card{rowid, received, {}};
    std::copy(texts.begin(), texts.end(), card.texts.begin());
    return card;
}

// The search done the slow way: every card, every text, ASCII letters folded, a text read
// up to a 0 in it; newest first, equal times by row id.
class SlowSearch {
public:
    void Put(const SearchCard& card) { cards_[card.rowid] = card; }
    void Remove(std::int64_t rowid) { cards_.erase(rowid); }
    void Clear() { cards_.clear(); }

    std::vector<std::int64_t> Find(const QStringList& words) const
    {
        std::vector<const SearchCard*> found;
        for (const auto& [rowid, card] : cards_) {
            const bool all = std::all_of(words.begin(), words.end(), [&](const QString& word) {
                return word.isEmpty() || std::any_of(card.texts.begin(), card.texts.end(), [&](const QString& text) {
                           const qsizetype zero = text.indexOf(QChar(0));
                           return AsciiLower(zero < 0 ? text : text.left(zero)).contains(AsciiLower(word));
                       });
            });
            if (all)
                found.push_back(&card);
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const SearchCard* a, const SearchCard* b) { return a->receiveTime > b->receiveTime; });
        std::vector<std::int64_t> rowids;
        for (const SearchCard* card : found)
            rowids.push_back(card->rowid);
        return rowids;
    }

private:
    static QString AsciiLower(QString text)
    {
        for (QChar& c : text) {
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        }
        return text;
    }

    std::map<std::int64_t, SearchCard> cards_;  // by row id, so equal times come out by row id
};

TEST(CardSearchIndex, WordsOfOneTwoAndMoreUnitsAcrossTextsAndCase)
{
    TCardSearchIndex index;
    index.Build({
        IndexCard(1, 10, {QStringLiteral("张伟"), QStringLiteral("北京科技"), "zw", "zhangwei", "bjkj", "beijingkeji"}),
        IndexCard(2, 30, {"Zhang Wei", "ACME_Corp", "", "", "", ""}),
        IndexCard(3, 20, {QStringLiteral("科"), QStringLiteral("技"), "", "", "", ""}),
        IndexCard(4, 20, {QString("ab") + QChar(0) + "cd", "", "", "", "", ""}),
    });
    const struct {
        const char* query;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {"zhang", {2, 1}}, {"ZHANG wei", {2, 1}}, {"科技", {1}},  // 科 and 技 in two texts of card 3 are no pair
        {"科", {3, 1}},    {"gwe", {1}},                          // three units: pairs, then the text
        {"g w", {2, 1}},   {"ngke", {1}},         {"acme_c", {2}}, {"ab", {4}}, {"cd", {}},  // after the 0 of its text
        {"nothing", {}},   {"", {2, 3, 4, 1}},                                               // equal times by row id
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(index.Find(QString::fromUtf8(c.query).split(u' ')), c.expected);
    }
}

// Adds, replacements and removals in random batches, each followed by searches checked
// against the slow search; removals come in runs long enough that removed slots outnumber
// the cards and the lists are made anew several times.
TEST(CardSearchIndex, FollowsEveryChangeAsTheSlowSearchDoes)
{
    std::mt19937 random(5);
    std::mt19937 pages(9);
    const QStringList pool = QStringLiteral("a b A B c z 0 1 _ % 张 王 科 技 😀").split(u' ');
    const auto text = [&] {
        QString t;
        for (int k = int(random() % 7); k > 0; --k)
            t += pool.at(qsizetype(random() % pool.size()));
        return t;
    };
    const auto card = [&](std::int64_t rowid) {
        return IndexCard(rowid, std::int64_t(random() % 40), {text(), text(), text(), text(), text(), text()});
    };
    const auto query = [&] {
        QStringList words;
        for (int k = 1 + int(random() % 2); k > 0; --k) {
            QString word;
            for (int n = 1 + int(random() % 3); n > 0; --n)
                word += pool.at(qsizetype(random() % pool.size()));
            words << word;
        }
        return words;
    };

    TCardSearchIndex index;
    SlowSearch slow;
    std::vector<SearchCard> first;
    for (int rowid = 1; rowid <= 150; ++rowid) {
        first.push_back(card(rowid));
        slow.Put(first.back());
    }
    index.Build(first);
    // A page: from anywhere, also past the end, of any length.
    const auto checkPage = [&](const QStringList& words) {
        const std::vector<std::int64_t> expected = slow.Find(words);
        const size_t from = pages() % (expected.size() + 3);
        const size_t count = pages() % 8;
        const size_t start = std::min(from, expected.size());
        const size_t size = std::min(count, expected.size() - start);
        const std::vector<std::int64_t> page(expected.begin() + std::ptrdiff_t(start),
                                             expected.begin() + std::ptrdiff_t(start + size));
        size_t total = 0;
        EXPECT_EQ(index.Find(words, from, count, &total), page) << "from " << from << ", " << count;
        EXPECT_EQ(total, expected.size());
    };
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        std::vector<SearchCard> put;
        std::vector<std::int64_t> gone;
        // Phases: growing, mixed, shrinking hard.
        const int phase = round / 40;
        const int puts = phase == 2 ? int(random() % 2) : int(random() % 12);
        const int removals = phase == 0 ? int(random() % 3) : int(random() % 15);
        for (int i = 0; i < removals; ++i)
            gone.push_back(std::int64_t(1 + random() % 400));  // some unknown
        for (int i = 0; i < puts; ++i)
            put.push_back(card(std::int64_t(1 + random() % 400)));  // some replace
        if (round % 17 == 0 && !put.empty())
            put.push_back(card(put.front().rowid));  // a row id twice: the later wins
        for (std::int64_t rowid : gone)
            slow.Remove(rowid);
        for (const SearchCard& c : put)
            slow.Put(c);
        index.Update(put, gone);
        EXPECT_EQ(index.Size(), qsizetype(slow.Find({}).size()));
        for (int q = 0; q < 15; ++q) {
            const QStringList words = query();
            SCOPED_TRACE(words.join(u'|').toStdString());
            EXPECT_EQ(index.Find(words), slow.Find(words));
            checkPage(words);
        }
        EXPECT_EQ(index.Find({}), slow.Find({}));
        checkPage({});
    }
}

TEST(CardSearchIndex, BuildReplacesWhatWasThere)
{
    TCardSearchIndex index;
    index.Build({IndexCard(1, 1, {"old"}), IndexCard(2, 2, {"old"})});
    index.Update({}, {1});
    index.Build({IndexCard(3, 1, {"new"}), IndexCard(3, 5, {"newer"})});
    EXPECT_EQ(index.Size(), 1);
    EXPECT_EQ(index.Find({"old"}), std::vector<std::int64_t>{});
    EXPECT_EQ(index.Find({"new"}), std::vector<std::int64_t>{3});
    EXPECT_EQ(index.Find({"newer"}), std::vector<std::int64_t>{3});
}

}  // namespace
