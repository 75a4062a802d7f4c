#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The words search of the card cache without reading every card. A card matches a word
// when one of its texts holds the word, exactly as SQL `text LIKE '%word%' ESCAPE ...` with
// the word's own characters: ASCII letters without regard to case, every other character
// as it is, "%" and "_" as themselves. A card matches a query when it matches every word.
//
// Each text is cut into its single UTF-16 units and its pairs of neighbouring units; the
// index lists, for each of these pieces, the cards that hold it, newest receive time first.
// A word of one unit is answered by its list alone, a word of two by the list of its pair;
// a longer one by the cards on the lists of all its pairs, whose texts are then searched.
class TCardSearchIndex {
public:
    static constexpr int kTexts = 6;
    struct Card {
        std::int64_t rowid = 0;
        std::int64_t receiveTime = 0;
        std::array<QString, kTexts> texts;
    };

    // Replaces the index by these cards, in any order. Cards with the same receive time
    // keep the order of their row ids.
    void Build(std::vector<Card> cards);
    // The row ids of the cards that match every word (empty words are skipped), newest
    // receive time first. Without words every card matches.
    std::vector<std::int64_t> Find(const QStringList& words) const;
    qsizetype Size() const { return qsizetype(rowids_.size()); }

private:
    using Ranks = std::vector<std::uint32_t>;
    // The ranks (positions in receive-time order) of the cards that hold the word.
    Ranks Matching(const std::u16string& word) const;
    bool Holds(std::uint32_t rank, const std::u16string& word) const;
    const Ranks* Listed(std::uint32_t piece) const;

    std::vector<std::int64_t> rowids_;        // by rank
    std::vector<std::uint32_t> textStart_;    // by rank, into text_; one more at the end
    std::u16string text_;                     // the folded texts of each card, each ended by a 0
    std::unordered_map<std::uint32_t, Ranks> pieces_;
};
