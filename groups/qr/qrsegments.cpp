// Cutting the text into segments and writing the data bit stream.
#include "groups/qr/qrencoder.h"
#include "groups/qr/qrtables.h"

#include <cstring>

namespace {

// The largest capacity of any symbol. PutBits checks only this, not the room in a particular
// version.
constexpr int kMaxDataBits = TQREncode::kMaxDataCodewords * 8;

// First byte 0x81-0x9F or 0xE0-0xEB, second at least 0x40, and the pair inside the range
// whose 13-bit value decodes back to the same two bytes.
bool IsKanjiPair(std::uint8_t a, std::uint8_t b)
{
    // The second byte must reach 0x40 because WriteSegments subtracts 0x40 from it and packs the
    // rest in base 0xC0.
    if (!((a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xEB)) || b < 0x40)
        return false;
    return !(a == 0x9F && b > 0xFC) && !(a == 0xEB && b > 0xBF);
}

// Value of an alphanumeric-mode character, -1 for any other byte.
int AlphanumericValue(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // A symbol's value is 36 plus its place here, so the order matters: space is 36 and ':' is 44.
    static constexpr char kSymbols[] = " $%*+-./:";
    for (int i = 0; kSymbols[i]; ++i)
        if (kSymbols[i] == c)
            return 36 + i;
    return -1;
}

}  // namespace

// Bits a segment takes with its header. `length` is in bytes for every mode, so a Kanji character
// counts as two. Five digits cost the header plus 10 + 7 bits. The widths must match what
// WriteSegments puts out.
int TQREncode::SegmentCost(int mode, int length, int group) const
{
    const int header = 4 + qrtables::CountBits(mode, group);
    switch (mode) {
    case kNumeric: {
        static constexpr int kTail[3] = {0, 4, 7};
        return header + 10 * (length / 3) + kTail[length % 3];
    }
    case kAlphanumeric: return header + 11 * (length / 2) + 6 * (length % 2);
    case kByte: return header + 8 * length;
    default: return header + 13 * (length / 2);
    }
}

// Joins `seg` to the segment directly before it. Segments have no text position of their own, only
// lengths in list order, so only neighbours may be joined. The mode of `into` is left to the
// caller, and segHead_ stays right because the absorbed node is never the first.
void TQREncode::Absorb(std::uint16_t into, std::uint16_t seg)
{
    segLength_[into] = static_cast<std::uint16_t>(segLength_[into] + segLength_[seg]);
    const std::uint16_t next = segNext_[seg];
    segNext_[into] = next;
    if (next != kNone)
        segPrev_[next] = into;
}

// Cuts the text into the longest runs of one mode, with nodes numbered in text order. An empty
// text leaves segHead_ at kNone.
void TQREncode::CutSegments()
{
    segmentCount_ = 0;
    segHead_ = kNone;
    std::uint16_t last = kNone;
    for (int pos = 0; pos < length_;) {
        int mode, step = 1;
        const std::uint8_t c = text_[pos];
        // Pairs are tested first, and digits before the alphanumeric set, which contains them as
        // well.
        if (pos + 1 < length_ && IsKanjiPair(c, text_[pos + 1])) {
            mode = kKanji;
            step = 2;
        } else if (c >= '0' && c <= '9') {
            mode = kNumeric;
        } else if (AlphanumericValue(c) >= 0) {
            mode = kAlphanumeric;
        } else {
            mode = kByte;
        }
        if (last != kNone && segMode_[last] == mode) {
            segLength_[last] = static_cast<std::uint16_t>(segLength_[last] + step);
        } else {
            const auto seg = static_cast<std::uint16_t>(segmentCount_++);
            segMode_[seg] = static_cast<std::uint8_t>(mode);
            segLength_[seg] = static_cast<std::uint16_t>(step);
            segPrev_[seg] = last;
            segNext_[seg] = kNone;
            if (last == kNone)
                segHead_ = seg;
            else
                segNext_[last] = seg;
            last = seg;
        }
        pos += step;
    }
}

// A numeric run next to an alphanumeric one may be cheaper as one alphanumeric segment, or
// one of them cheaper inside a neighbouring byte segment.
void TQREncode::MergeNumericAlphanumeric(int group)
{
    // Each pass moves on or removes a node, so the loop ends.
    std::uint16_t cur = segHead_;
    while (cur != kNone && segNext_[cur] != kNone) {
        const std::uint16_t nx = segNext_[cur];
        const int m1 = segMode_[cur], m2 = segMode_[nx];
        const bool mixed = (m1 == kNumeric && m2 == kAlphanumeric) || (m1 == kAlphanumeric && m2 == kNumeric);
        if (!mixed) {
            cur = nx;
            continue;
        }
        const int merged = SegmentCost(kAlphanumeric, segLength_[cur] + segLength_[nx], group);
        // On equal cost the pair stays apart. For "A1" with count fields of 9 and 10 bits, the
        // parts cost 19 + 18 = 37 bits and the merged segment 4 + 9 + 11 = 24, so they are joined.
        if (merged >= Cost(cur, group) + Cost(nx, group)) {
            cur = nx;
            continue;
        }
        const std::uint16_t prev = segPrev_[cur];
        const std::uint16_t nx2 = segNext_[nx];
        // `left` means giving `cur` to the byte segment before it, `right` giving `nx` to the one
        // after it. Each is dropped when the alphanumeric merge, with that byte segment left
        // alone, is cheaper.
        bool left = prev != kNone && segMode_[prev] == kByte;
        bool right = nx2 != kNone && segMode_[nx2] == kByte;
        int leftCost = 0, rightCost = 0;
        if (left) {
            leftCost = SegmentCost(kByte, segLength_[prev] + segLength_[cur], group) + Cost(nx, group);
            if (merged + Cost(prev, group) < leftCost)
                left = false;
        }
        if (right) {
            rightCost = SegmentCost(kByte, segLength_[nx] + segLength_[nx2], group) + Cost(cur, group);
            if (merged + Cost(nx2, group) < rightCost)
                right = false;
        }
        if (left && right) {
            left = leftCost < rightCost;
            right = !left;
        }
        if (left) {
            Absorb(prev, cur);
            cur = segNext_[prev];
        } else if (right) {
            // `cur` stays where it is; its neighbour is now a byte segment, so the next pass steps
            // over it.
            segMode_[nx] = kByte;
            Absorb(nx, nx2);
        } else {
            // Alphanumeric neighbours on both sides are taken in as well, so no two alphanumeric
            // segments end up side by side.
            if (nx2 != kNone && segMode_[nx2] == kAlphanumeric)
                Absorb(nx, nx2);
            segMode_[cur] = kAlphanumeric;
            Absorb(cur, nx);
            if (prev != kNone && segMode_[prev] == kAlphanumeric) {
                Absorb(prev, cur);
                cur = segNext_[prev];
            }
        }
    }
}

// Short segments between byte segments cost more in headers than they save.
void TQREncode::MergeIntoBytes(int group)
{
    const int byteHeader = 4 + qrtables::CountBits(kByte, group);
    std::uint16_t cur = segHead_;
    while (cur != kNone && segNext_[cur] != kNone) {
        const std::uint16_t nx = segNext_[cur];
        const std::uint16_t prev = segPrev_[cur];
        const std::uint16_t nx2 = segNext_[nx];
        const bool prevByte = prev != kNone && segMode_[prev] == kByte;
        const bool nextByte = nx2 != kNone && segMode_[nx2] == kByte;
        // The cost of turning both segments into bytes. A byte neighbour already pays for a
        // header, so one is taken off for each. For "a1b" with 8-bit count fields this gives 28 -
        // 12 = 16 bits against 20 + 18 for the first two segments, and all three become one.
        int merged = SegmentCost(kByte, segLength_[cur] + segLength_[nx], group);
        if (prevByte)
            merged -= byteHeader;
        if (nextByte)
            merged -= byteHeader;
        if (merged >= Cost(cur, group) + Cost(nx, group)) {
            cur = nx;
            continue;
        }
        if (prevByte) {
            Absorb(prev, cur);
            cur = prev;
        }
        // `nx` has to take in `nx2` before it is absorbed itself, or the links and the length of
        // `nx2` would be lost to `cur`.
        if (nextByte)
            Absorb(nx, nx2);
        segMode_[cur] = kByte;
        Absorb(cur, nx);
        // Goes back one segment, because the larger byte segment may now make a merge with the one
        // before it pay.
        if (segPrev_[cur] != kNone)
            cur = segPrev_[cur];
    }
}

// Segment nodes only ever disappear, so list order is index order and the list can be
// packed to the front of the table in place.
void TQREncode::CompactSegments()
{
    int count = 0;
    // `count` never passes `seg`, so no entry is overwritten before it is read. The links are not
    // renumbered, so anything that walks the list, such as WriteSegments, has to run before this.
    for (std::uint16_t seg = segHead_; seg != kNone; seg = segNext_[seg]) {
        segMode_[count] = segMode_[seg];
        segLength_[count] = segLength_[seg];
        ++count;
    }
    segmentCount_ = count;
}

void TQREncode::PutBits(std::uint32_t value, int bits)
{
    // A count of -1 marks overflow and sticks: later calls do nothing until WriteSegments starts
    // again.
    if (dataBitCount_ < 0)
        return;
    if (dataBitCount_ + bits > kMaxDataBits) {
        dataBitCount_ = -1;
        return;
    }
    // Highest bit first. Bits are only ever set, never cleared, so the buffer has to start as
    // zeros.
    for (int i = bits - 1; i >= 0; --i) {
        if ((value >> i) & 1)
            dataCodewords_[dataBitCount_ >> 3] |= static_cast<std::uint8_t>(0x80 >> (dataBitCount_ & 7));
        ++dataBitCount_;
    }
}

// Writes header and data of each segment in list order and returns false on overflow. No
// terminator or padding is added here.
bool TQREncode::WriteSegments(int group)
{
    static constexpr std::uint32_t kIndicator[4] = {0x1, 0x2, 0x4, 0x8};
    std::memset(dataCodewords_, 0, sizeof dataCodewords_);
    dataBitCount_ = 0;
    int pos = 0;
    for (std::uint16_t seg = segHead_; seg != kNone && dataBitCount_ >= 0; seg = segNext_[seg]) {
        const int mode = segMode_[seg];
        const int length = segLength_[seg];
        const int countBits = qrtables::CountBits(mode, group);
        // The count field holds characters, while segment lengths are bytes.
        const int count = mode == kKanji ? length / 2 : length;
        // A count too wide for its field only occurs with far more data than the group holds.
        if (count >= (1 << countBits)) {
            dataBitCount_ = -1;
            break;
        }
        PutBits(kIndicator[mode], 4);
        PutBits(static_cast<std::uint32_t>(count), countBits);
        const std::uint8_t* p = text_ + pos;
        switch (mode) {
        case kNumeric: {
            int i = 0;
            // Three digits fit in 10 bits, as 999 is below 1024; two left over take 7 bits and one
            // takes 4.
            for (; i + 3 <= length; i += 3)
                PutBits(static_cast<std::uint32_t>((p[i] - '0') * 100 + (p[i + 1] - '0') * 10 + (p[i + 2] - '0')), 10);
            if (length - i == 2)
                PutBits(static_cast<std::uint32_t>((p[i] - '0') * 10 + (p[i + 1] - '0')), 7);
            else if (length - i == 1)
                PutBits(static_cast<std::uint32_t>(p[i] - '0'), 4);
            break;
        }
        case kAlphanumeric: {
            int i = 0;
            // The largest pair is 44 * 45 + 44 = 2024, which fits in 11 bits. "AB" becomes 10 * 45
            // + 11 = 461.
            for (; i + 2 <= length; i += 2)
                PutBits(static_cast<std::uint32_t>(AlphanumericValue(p[i]) * 45 + AlphanumericValue(p[i + 1])), 11);
            if (i < length)
                PutBits(static_cast<std::uint32_t>(AlphanumericValue(p[i])), 6);
            break;
        }
        case kByte:
            for (int i = 0; i < length; ++i)
                PutBits(p[i], 8);
            break;
        default:
            for (int i = 0; i < length; i += 2) {
                std::uint32_t c = (std::uint32_t(p[i]) << 8) | p[i + 1];
                // Closes the gap between the two lead byte ranges. 0x935F becomes 0x121F, then
                // 0x12 * 0xC0 + 0x1F = 0xD9F; the highest pair, 0xEBBF, gives 0x1FFF, just within
                // 13 bits.
                c -= (c >= 0x8140 && c <= 0x9FFC) ? 0x8140 : 0xC140;
                PutBits(0xC0 * (c >> 8) + (c & 0xFF), 13);
            }
            break;
        }
        pos += length;
    }
    return dataBitCount_ >= 0;
}
