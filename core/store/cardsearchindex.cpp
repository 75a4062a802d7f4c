#include "core/store/cardsearchindex.h"

#include <algorithm>
#include <numeric>

namespace {

// ASCII letters folded as SQLite's LIKE folds them; nothing else is.
char16_t Fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

std::u16string Folded(const QString& text)
{
    std::u16string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text)
        out.push_back(Fold(c.unicode()));
    return out;
}

// A single unit and a pair never share a key: the unit's key has 0 in its upper half, and
// no pair starts with 0 (0 ends a text and is never part of one).
std::uint32_t Single(char16_t c)
{
    return c;
}

std::uint32_t Pair(char16_t a, char16_t b)
{
    return std::uint32_t(a) << 16 | b;
}

// Sorted lists: what is on both.
std::vector<std::uint32_t> Both(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    std::vector<std::uint32_t> out;
    out.reserve(std::min(a.size(), b.size()));
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

}  // namespace

void TCardSearchIndex::Build(std::vector<Card> cards)
{
    std::stable_sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a.rowid < b.rowid; });
    std::stable_sort(cards.begin(), cards.end(),
                     [](const Card& a, const Card& b) { return a.receiveTime > b.receiveTime; });
    rowids_.clear();
    textStart_.clear();
    text_.clear();
    pieces_.clear();
    rowids_.reserve(cards.size());
    textStart_.reserve(cards.size() + 1);
    std::vector<std::uint32_t> held;
    for (const Card& card : cards) {
        const auto rank = std::uint32_t(rowids_.size());
        rowids_.push_back(card.rowid);
        textStart_.push_back(std::uint32_t(text_.size()));
        held.clear();
        for (const QString& text : card.texts) {
            const std::u16string folded = Folded(text);
            // A 0 inside a text would join its parts across the end mark: such a text is
            // searched only by its part before the 0.
            const std::u16string_view part(folded.data(), std::min(folded.size(), folded.find(u'\0')));
            for (size_t i = 0; i < part.size(); ++i) {
                held.push_back(Single(part[i]));
                if (i + 1 < part.size())
                    held.push_back(Pair(part[i], part[i + 1]));
            }
            text_.append(part);
            text_.push_back(u'\0');
        }
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        for (std::uint32_t piece : held)
            pieces_[piece].push_back(rank);
    }
    textStart_.push_back(std::uint32_t(text_.size()));
}

const TCardSearchIndex::Ranks* TCardSearchIndex::Listed(std::uint32_t piece) const
{
    const auto it = pieces_.find(piece);
    return it == pieces_.end() ? nullptr : &it->second;
}

bool TCardSearchIndex::Holds(std::uint32_t rank, const std::u16string& word) const
{
    const std::u16string_view texts(text_.data() + textStart_[rank], textStart_[rank + 1] - textStart_[rank]);
    // The word holds no 0, so a match never runs across the end of a text.
    return texts.find(word) != std::u16string_view::npos;
}

TCardSearchIndex::Ranks TCardSearchIndex::Matching(const std::u16string& word) const
{
    if (word.find(u'\0') != std::u16string::npos)
        return {};
    if (word.size() == 1) {
        const Ranks* list = Listed(Single(word[0]));
        return list ? *list : Ranks{};
    }
    // The shortest lists first: each step can only shrink the candidates.
    std::vector<const Ranks*> lists;
    for (size_t i = 0; i + 1 < word.size(); ++i) {
        const Ranks* list = Listed(Pair(word[i], word[i + 1]));
        if (!list)
            return {};
        lists.push_back(list);
    }
    std::sort(lists.begin(), lists.end(), [](const Ranks* a, const Ranks* b) { return a->size() < b->size(); });
    Ranks candidates = *lists.front();
    for (size_t i = 1; i < lists.size() && !candidates.empty(); ++i)
        candidates = Both(candidates, *lists[i]);
    if (word.size() > 2)
        std::erase_if(candidates, [&](std::uint32_t rank) { return !Holds(rank, word); });
    return candidates;
}

std::vector<std::int64_t> TCardSearchIndex::Find(const QStringList& words) const
{
    std::vector<Ranks> perWord;
    for (const QString& word : words) {
        if (!word.isEmpty())
            perWord.push_back(Matching(Folded(word)));
    }
    Ranks ranks;
    if (perWord.empty()) {
        ranks.resize(rowids_.size());
        std::iota(ranks.begin(), ranks.end(), 0u);
    } else {
        std::sort(perWord.begin(), perWord.end(), [](const Ranks& a, const Ranks& b) { return a.size() < b.size(); });
        ranks = std::move(perWord.front());
        for (size_t i = 1; i < perWord.size() && !ranks.empty(); ++i)
            ranks = Both(ranks, perWord[i]);
    }
    std::vector<std::int64_t> rowids;
    rowids.reserve(ranks.size());
    for (std::uint32_t rank : ranks)
        rowids.push_back(rowids_[rank]);
    return rowids;
}
