#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The words search of the card cache without reading every card. A card matches a word
// when one of its texts holds the word, exactly as SQL `text LIKE '%word%' ESCAPE ...` with
// the word's own characters: ASCII letters without regard to case, every other character
// as it is, "%" and "_" as themselves. A card matches a query when it matches every word.
//
// Each text is cut into its single UTF-16 units, its pairs of neighbouring units and its runs
// of three ASCII characters; the index lists, for each of these pieces, the cards that hold
// it. A word of one unit is answered by its list alone, a word of two (or three ASCII) by
// the list of its pair (or run); a longer one by the cards on the lists of all its pieces,
// whose texts are then searched.
//
// Cards follow changes one by one: a card keeps the slot it was added in, and a removed
// card's slot stays on the lists, marked, until the removed outnumber the cards left and the
// lists are made anew from the cards in memory.
class TCardSearchIndex {
public:
    static constexpr int kTexts = 6;
    struct Card {
        std::int64_t rowid = 0;
        std::int64_t receiveTime = 0;
        std::array<QString, kTexts> texts;
    };

    // Replaces the index by these cards, in any order.
    void Build(std::vector<Card> cards);
    // The cards of `gone` row ids leave the index (unknown ones are skipped), then `put`
    // cards come in, each replacing the card of its row id if there is one.
    void Update(std::vector<Card> put, const std::vector<std::int64_t>& gone);
    // The row ids of the cards that match every word (empty words are skipped), newest
    // receive time first, equal times by row id: `count` of them from place `first` on, and
    // in `total` (when given) the number of all. Without words every card matches.
    // Calls must not overlap: a search marks its matches in space the index keeps.
    std::vector<std::int64_t> Find(const QStringList& words, size_t first = 0, size_t count = SIZE_MAX,
                                   size_t* total = nullptr) const;
    qsizetype Size() const { return qsizetype(order_.size()); }

private:
    using Slots = std::vector<std::uint32_t>;
    // A card's folded texts, each ended by a 0.
    struct Incoming {
        std::int64_t rowid = 0;
        std::int64_t receiveTime = 0;
        std::u16string texts;
    };
    struct Entry {
        std::int64_t rowid = 0;
        std::int64_t receiveTime = 0;
        size_t textStart = 0;  // in text_
        size_t textSize = 0;
        bool live = true;
    };
    static constexpr std::uint32_t kGone = ~std::uint32_t(0);

    static Incoming IncomingOf(const Card& card);
    void Clear();
    std::uint32_t Add(const Incoming& in);
    void Drop(std::int64_t rowid);
    std::u16string_view TextsOf(const Entry& entry) const;
    bool Newer(std::uint32_t a, std::uint32_t b) const;
    // order_ from the live slots it holds and the new slots `added`; ranks to match.
    void MergeOrder(Slots added);
    void MergeMany(Slots added);
    void Rerank();
    // Up to this many new cards are put in place one by one, more are merged in one pass.
    static constexpr size_t kFewAdded = 64;
    // The slots (live or not, ascending) of the cards that hold the word, into `out`
    // (found_ or candidates_; both_ is its room to work in).
    void Matching(const std::u16string& word, Slots& out) const;
    // Lists of every slot fit into the search's space without taking more.
    void SizeSearchSpace();
    bool Holds(std::uint32_t slot, const std::u16string& word) const;
    // The slots on both lists stay in `kept` (found_ or candidates_).
    void KeepBoth(Slots& kept, const Slots& other) const;
    // The candidates that hold the word, in their order.
    void KeepHolding(Slots& candidates, const std::u16string& word) const;
    const Slots* Listed(std::uint64_t piece) const;

    std::vector<Entry> entries_;                                 // by slot
    std::u16string text_;                                        // the texts of every slot, in slot order
    std::unordered_map<std::int64_t, std::uint32_t> slotOfRow_;  // live cards only
    std::unordered_map<std::uint64_t, Slots> pieces_;
    Slots order_;                            // the live slots, newest receive time first
    std::vector<std::uint32_t> rank_;        // by slot: its place in order_, or kGone
    std::vector<std::int64_t> rowidByRank_;  // by place in order_
    std::vector<std::int64_t> timeByRank_;   // by place in order_
    // The space a search works in, kept between searches: a bit per place in order_ (all
    // clear between searches) and room for lists of slots. Sized and written when the cards
    // change, by the thread that reads them, so that a search takes no fresh memory from the
    // system, each page of which is a fault (slow in a virtual machine).
    mutable std::vector<std::uint64_t> marks_;
    mutable Slots found_, candidates_, both_;
    size_t dropped_ = 0;
};
