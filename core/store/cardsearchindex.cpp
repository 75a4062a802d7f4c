#include "core/store/cardsearchindex.h"

#include <algorithm>
#include <bit>
#include <iterator>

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

// Pieces never share a key: a unit's key has 0 above its 16 bits, a pair's first unit is
// never 0 (0 ends a text and is never part of one), and a run of three only has bit 32.
std::uint64_t Single(char16_t c)
{
    return c;
}

std::uint64_t Pair(char16_t a, char16_t b)
{
    return std::uint64_t(a) << 16 | b;
}

// Runs of three ASCII characters are listed too: pinyin and Latin words are made of few
// letters, so their pairs are on the lists of most cards; their runs of three are not.
bool Ascii3(const char16_t* at)
{
    return at[0] < 0x80 && at[1] < 0x80 && at[2] < 0x80;
}

std::uint64_t Triple(const char16_t* at)
{
    return std::uint64_t(1) << 32 | std::uint64_t(at[0]) << 14 | std::uint64_t(at[1]) << 7 | at[2];
}

}  // namespace

void TCardSearchIndex::Build(std::vector<Card> cards)
{
    Clear();
    Update(std::move(cards), {});
}

void TCardSearchIndex::Clear()
{
    entries_.clear();
    text_.clear();
    slotOfRow_.clear();
    pieces_.clear();
    order_.clear();
    rank_.clear();
    rowidByRank_.clear();
    timeByRank_.clear();
    dropped_ = 0;
}

TCardSearchIndex::Incoming TCardSearchIndex::IncomingOf(const Card& card)
{
    Incoming in{card.rowid, card.receiveTime, {}};
    for (const QString& text : card.texts) {
        const std::u16string folded = Folded(text);
        // A 0 inside a text would join its parts across the end mark: such a text is
        // searched only by its part before the 0.
        in.texts.append(folded, 0, folded.find(u'\0'));
        in.texts.push_back(u'\0');
    }
    return in;
}

void TCardSearchIndex::Update(std::vector<Card> put, const std::vector<std::int64_t>& gone)
{
    if (put.empty() && gone.empty())
        return;
    for (std::int64_t rowid : gone)
        Drop(rowid);
    std::vector<Incoming> incoming;
    incoming.reserve(put.size());
    for (const Card& card : put) {
        Drop(card.rowid);
        incoming.push_back(IncomingOf(card));
    }
    if (dropped_ > slotOfRow_.size()) {
        // More removed slots than cards: the lists are made anew from the cards left.
        std::vector<Incoming> kept;
        kept.reserve(slotOfRow_.size() + incoming.size());
        for (const Entry& entry : entries_) {
            if (entry.live)
                kept.push_back({entry.rowid, entry.receiveTime, std::u16string(TextsOf(entry))});
        }
        std::move(incoming.begin(), incoming.end(), std::back_inserter(kept));
        incoming = std::move(kept);
        Clear();
    }
    Slots added;
    added.reserve(incoming.size());
    for (const Incoming& in : incoming) {
        // A row id twice in one call: the later card wins.
        Drop(in.rowid);
        added.push_back(Add(in));
    }
    std::erase_if(added, [this](std::uint32_t slot) { return !entries_[slot].live; });
    MergeOrder(std::move(added));
}

void TCardSearchIndex::Drop(std::int64_t rowid)
{
    const auto it = slotOfRow_.find(rowid);
    if (it == slotOfRow_.end())
        return;
    entries_[it->second].live = false;
    if (it->second < rank_.size())
        rank_[it->second] = kGone;
    slotOfRow_.erase(it);
    ++dropped_;
}

std::uint32_t TCardSearchIndex::Add(const Incoming& in)
{
    const auto slot = std::uint32_t(entries_.size());
    std::vector<std::uint64_t> held;
    held.reserve(in.texts.size() * 3);
    const std::u16string& t = in.texts;
    // Every text ends with a 0, so t[i + 1] and, after a second unit, t[i + 2] exist.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\0')
            continue;
        held.push_back(Single(t[i]));
        if (t[i + 1] == u'\0')
            continue;
        held.push_back(Pair(t[i], t[i + 1]));
        if (t[i + 2] != u'\0' && Ascii3(&t[i]))
            held.push_back(Triple(&t[i]));
    }
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    // Slots only grow, so every list stays ascending.
    for (std::uint64_t piece : held)
        pieces_[piece].push_back(slot);
    slotOfRow_[in.rowid] = slot;
    entries_.push_back({in.rowid, in.receiveTime, text_.size(), t.size(), true});
    text_.append(t);
    return slot;
}

std::u16string_view TCardSearchIndex::TextsOf(const Entry& entry) const
{
    return std::u16string_view(text_.data() + entry.textStart, entry.textSize);
}

bool TCardSearchIndex::Newer(std::uint32_t a, std::uint32_t b) const
{
    const Entry& x = entries_[a];
    const Entry& y = entries_[b];
    return x.receiveTime != y.receiveTime ? x.receiveTime > y.receiveTime : x.rowid < y.rowid;
}

void TCardSearchIndex::MergeOrder(Slots added)
{
    // The removed places leave, in place: a change of a few cards allocates nothing.
    size_t kept = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        if (rank_[order_[i]] == kGone)
            continue;
        order_[kept] = order_[i];
        rowidByRank_[kept] = rowidByRank_[i];
        timeByRank_[kept] = timeByRank_[i];
        ++kept;
    }
    order_.resize(kept);
    rowidByRank_.resize(kept);
    timeByRank_.resize(kept);
    if (added.size() > kFewAdded) {
        MergeMany(std::move(added));
        return;
    }
    // Each new card goes to its place, found among the times and row ids kept in order.
    for (std::uint32_t slot : added) {
        const Entry& in = entries_[slot];
        size_t low = 0, high = order_.size();
        while (low < high) {
            const size_t mid = (low + high) / 2;
            const bool before = timeByRank_[mid] > in.receiveTime
                || (timeByRank_[mid] == in.receiveTime && rowidByRank_[mid] < in.rowid);
            if (before)
                low = mid + 1;
            else
                high = mid;
        }
        order_.insert(order_.begin() + std::ptrdiff_t(low), slot);
        rowidByRank_.insert(rowidByRank_.begin() + std::ptrdiff_t(low), in.rowid);
        timeByRank_.insert(timeByRank_.begin() + std::ptrdiff_t(low), in.receiveTime);
    }
    Rerank();
}

void TCardSearchIndex::MergeMany(Slots added)
{
    std::sort(added.begin(), added.end(), [this](std::uint32_t a, std::uint32_t b) { return Newer(a, b); });
    Slots order;
    std::vector<std::int64_t> rowids, times;
    const size_t total = order_.size() + added.size();
    order.reserve(total);
    rowids.reserve(total);
    times.reserve(total);
    const auto take = [&](std::uint32_t slot, std::int64_t rowid, std::int64_t time) {
        order.push_back(slot);
        rowids.push_back(rowid);
        times.push_back(time);
    };
    size_t next = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        for (; next < added.size(); ++next) {
            const Entry& in = entries_[added[next]];
            if (in.receiveTime < timeByRank_[i] || (in.receiveTime == timeByRank_[i] && in.rowid > rowidByRank_[i]))
                break;
            take(added[next], in.rowid, in.receiveTime);
        }
        take(order_[i], rowidByRank_[i], timeByRank_[i]);
    }
    for (; next < added.size(); ++next)
        take(added[next], entries_[added[next]].rowid, entries_[added[next]].receiveTime);
    order_ = std::move(order);
    rowidByRank_ = std::move(rowids);
    timeByRank_ = std::move(times);
    Rerank();
}

void TCardSearchIndex::Rerank()
{
    rank_.resize(entries_.size(), kGone);
    for (size_t i = 0; i < order_.size(); ++i)
        rank_[order_[i]] = std::uint32_t(i);
    marks_.assign((order_.size() + 63) / 64, 0);
    SizeSearchSpace();
}

void TCardSearchIndex::SizeSearchSpace()
{
    const size_t room = entries_.size();
    for (Slots* space : {&found_, &candidates_, &both_}) {
        if (space->capacity() >= room)
            continue;
        // Written once, so that its pages are there before a search needs them.
        space->resize(room + room / 4);
        space->clear();
    }
}

const TCardSearchIndex::Slots* TCardSearchIndex::Listed(std::uint64_t piece) const
{
    const auto it = pieces_.find(piece);
    return it == pieces_.end() ? nullptr : &it->second;
}

bool TCardSearchIndex::Holds(std::uint32_t slot, const std::u16string& word) const
{
    // The word holds no 0, so a match never runs across the end of a text.
    return TextsOf(entries_[slot]).find(word) != std::u16string_view::npos;
}

void TCardSearchIndex::KeepHolding(Slots& candidates, const std::u16string& word) const
{
    // The candidates' entries and texts lie far apart: when they are not in the processor's
    // caches (the first search after the index was read, on another thread) each would be
    // waited for in turn. Those a few candidates ahead are asked for while this one is
    // searched, the entry first (it says where the text is), then the text.
    constexpr size_t kEntryAhead = 16;
    constexpr size_t kTextAhead = 8;
    constexpr size_t kLine = 64;
    size_t kept = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i + kEntryAhead < candidates.size())
            __builtin_prefetch(&entries_[candidates[i + kEntryAhead]]);
        if (i + kTextAhead < candidates.size()) {
            const Entry& ahead = entries_[candidates[i + kTextAhead]];
            const char* text = reinterpret_cast<const char*>(text_.data() + ahead.textStart);
            const size_t bytes = ahead.textSize * sizeof(char16_t);
            for (size_t at = 0; at < bytes; at += kLine)
                __builtin_prefetch(text + at);
        }
        if (Holds(candidates[i], word))
            candidates[kept++] = candidates[i];
    }
    candidates.resize(kept);
}

void TCardSearchIndex::Matching(const std::u16string& word, Slots& out) const
{
    out.clear();
    if (word.find(u'\0') != std::u16string::npos)
        return;
    if (word.size() == 1) {
        if (const Slots* list = Listed(Single(word[0])))
            out.assign(list->begin(), list->end());
        return;
    }
    // Each pair, or the ASCII run of three it starts; the shortest lists first: each step
    // can only shrink the candidates.
    std::vector<const Slots*> lists;
    for (size_t i = 0; i + 1 < word.size(); ++i) {
        const bool run = i + 2 < word.size() && Ascii3(&word[i]);
        if (!run && i > 0 && Ascii3(&word[i - 1]))
            continue;  // the last pair of a run of three is in the run's list
        const Slots* list = Listed(run ? Triple(&word[i]) : Pair(word[i], word[i + 1]));
        if (!list)
            return;
        lists.push_back(list);
    }
    // A word of one pair, or of one ASCII run of three, is its list.
    const bool exact = word.size() == 2 || (word.size() == 3 && Ascii3(word.data()));
    std::sort(lists.begin(), lists.end(), [](const Slots* a, const Slots* b) { return a->size() < b->size(); });
    out.assign(lists.front()->begin(), lists.front()->end());
    for (size_t i = 1; i < lists.size() && !out.empty(); ++i)
        KeepBoth(out, *lists[i]);
    if (!exact)
        KeepHolding(out, word);
}

void TCardSearchIndex::KeepBoth(Slots& kept, const Slots& other) const
{
    both_.clear();
    std::set_intersection(kept.begin(), kept.end(), other.begin(), other.end(), std::back_inserter(both_));
    kept.swap(both_);
}

std::vector<std::int64_t> TCardSearchIndex::Find(const QStringList& words, size_t first, size_t count,
                                                 size_t* total) const
{
    bool anyWord = false;
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        if (!anyWord) {
            Matching(Folded(word), found_);
            anyWord = true;
        } else if (!found_.empty()) {
            Matching(Folded(word), candidates_);
            KeepBoth(found_, candidates_);
        }
    }
    const auto page = [&](size_t all) {
        if (total)
            *total = all;
        first = std::min(first, all);
        return std::min(count, all - first);
    };
    if (!anyWord) {
        const size_t size = page(rowidByRank_.size());
        const auto from = rowidByRank_.begin() + std::ptrdiff_t(first);
        return std::vector<std::int64_t>(from, from + std::ptrdiff_t(size));
    }
    // Newest first without sorting: each live match marks its place in the order, and the
    // marks are read in order, up to the end of the page. Nothing between marking and
    // clearing allocates, so no failure leaves a mark behind.
    std::vector<std::int64_t> rowids;
    rowids.reserve(std::min(count, found_.size()));
    size_t matches = 0;
    for (std::uint32_t slot : found_) {
        const std::uint32_t rank = rank_[slot];
        if (rank == kGone)
            continue;
        marks_[rank / 64] |= std::uint64_t(1) << (rank % 64);
        ++matches;
    }
    page(matches);
    size_t place = 0;
    for (size_t word = 0; word < marks_.size() && rowids.size() < count; ++word) {
        const std::uint64_t bits = marks_[word];
        const auto here = size_t(std::popcount(bits));
        if (place + here > first) {
            for (std::uint64_t rest = bits; rest != 0 && rowids.size() < count; rest &= rest - 1) {
                if (place++ >= first)
                    rowids.push_back(rowidByRank_[word * 64 + size_t(std::countr_zero(rest))]);
            }
        } else {
            place += here;
        }
    }
    for (std::uint32_t slot : found_) {
        if (const std::uint32_t rank = rank_[slot]; rank != kGone)
            marks_[rank / 64] = 0;
    }
    return rowids;
}
