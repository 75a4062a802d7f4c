/*
 * Turns a text into the codewords of a QR symbol and has the matrix built from them. EncodeData
 * runs the stages in a fixed order: choose the version while writing the bit stream, pad it, split
 * it into blocks with error correction, then build the matrix. Each stage reads what the one
 * before left in the members, and version_ must be final before padding, because capacity and
 * block layout depend on it.
 */
#include "groups/qr/qrencoder.h"
#include "groups/qr/qrtables.h"

#include <cstring>

namespace {

constexpr int kGroupFirst[3] = {1, 10, 27};
constexpr int kGroupLast[3] = {9, 26, 40};

int GroupOf(int version)
{
    return version <= 9 ? 0 : version <= 26 ? 1 : 2;
}

}  // namespace

int TQREncode::EncodeData(int level, int version, int allowLarger, int mask, const char* text, int length)
{
    // Cleared first, so a failed call leaves version and module count at 0.
    version_ = 0;
    moduleCount_ = 0;
    segmentCount_ = 0;
    dataBitCount_ = 0;
    if (level < 0 || level > 3 || version < 0 || version > qrtables::kMaxVersion || mask < -1 || mask > 7
        || text == nullptr)
        return 0;
    level_ = level;
    mask_ = mask;
    if (length <= 0)
        length = static_cast<int>(strnlen(text, kMaxTextLength + 1));
    if (length == 0)
        return 0;
    if (length > kMaxTextLength) {
        dataBitCount_ = -1;  // would overflow even version 40
        return 0;
    }
    text_ = reinterpret_cast<const std::uint8_t*>(text);
    length_ = length;

    const bool found = ChooseVersion(version);
    // The caller's text is borrowed just for the choice of version; no pointer to it is kept.
    text_ = nullptr;
    if (!found)
        return 0;
    if (version > 0) {
        // Asking for 12 when 10 would do gives 12. The stream stays valid, because the search
        // starts in the requested version's group and both share its count widths. Asking for 2
        // when 3 is needed fails unless allowLarger is set.
        if (version >= version_) {
            version_ = version;
        } else if (!allowLarger) {
            version_ = 0;
            return 0;
        }
    }

    FinishDataCodewords();
    InterleaveCodewords();
    moduleCount_ = version_ * 4 + 17;
    BuildMatrix();
    return 1;
}

// Each group of versions shares the count field widths, so the text is cut and written once
// per group until the stream fits one of the group's versions.
bool TQREncode::ChooseVersion(int requested)
{
    for (int group = GroupOf(requested); group < 3; ++group) {
        CutSegments();
        MergeNumericAlphanumeric(group);
        MergeIntoBytes(group);
        if (!WriteSegments(group))
            continue;
        // Rounded up to whole codewords: 41 bits need 6.
        const int needed = (dataBitCount_ + 7) / 8;
        for (int v = kGroupFirst[group]; v <= kGroupLast[group]; ++v) {
            if (qrtables::kVersions[v].dataCodewords[level_] >= needed) {
                version_ = v;
                CompactSegments();
                return true;
            }
        }
    }
    // Tells a text that fits no version from other failures.
    dataBitCount_ = -1;
    segmentCount_ = 0;
    return false;
}

void TQREncode::FinishDataCodewords()
{
    const int capacity = qrtables::kVersions[version_].dataCodewords[level_];
    const int room = capacity * 8 - dataBitCount_;
    // With a capacity of 19 codewords and 41 bits, the terminator makes 45, which fill 6
    // codewords; indices 6 to 18 then alternate 236 and 17. Fewer than 4 free bits shorten the
    // terminator.
    const int bits = dataBitCount_ + (room < 4 ? room : 4);  // the terminator bits are already zero
    for (int i = (bits + 7) / 8, pad = 0; i < capacity; ++i, pad ^= 1)
        dataCodewords_[i] = pad ? 17 : 236;
}

void TQREncode::InterleaveCodewords()
{
    const qrtables::VersionTable& table = qrtables::kVersions[version_];
    const qrtables::BlockLayout& layout = table.blocks[level_];
    const int blocks = layout.count1 + layout.count2;
    const int ecCount = layout.total1 - layout.data1;
    totalCodewords_ = table.totalCodewords;

    // Codeword i of every block in turn; second-group blocks hold one more at the end.
    int out = 0;
    const int longest = layout.count2 ? layout.data2 : layout.data1;
    // One block of 2 and one of 3 codewords, d0 to d4, come out as d0 d2 d1 d3 d4: the short block
    // is skipped in the last round.
    for (int i = 0; i < longest; ++i) {
        int start = 0;
        for (int b = 0; b < blocks; ++b) {
            const int count = b < layout.count1 ? layout.data1 : layout.data2;
            if (i < count)
                finalCodewords_[out++] = dataCodewords_[start + i];
            start += count;
        }
    }

    std::uint8_t ec[30];
    int dataStart = 0;
    for (int b = 0; b < blocks; ++b) {
        const int dataCount = b < layout.count1 ? layout.data1 : layout.data2;
        ErrorCorrection(dataCodewords_ + dataStart, dataCount, ecCount, ec);
        // These bytes are interleaved as well, behind all the data: with 4 blocks, byte 2 of block
        // 1 lands at out + 9.
        for (int j = 0; j < ecCount; ++j)
            finalCodewords_[out + j * blocks + b] = ec[j];
        dataStart += dataCount;
    }
}

// Remainder of the data polynomial times x^ecCount divided by the generator polynomial.
void TQREncode::ErrorCorrection(const std::uint8_t* data, int dataCount, int ecCount, std::uint8_t* ec)
{
    const std::uint8_t* generator = qrtables::GeneratorExponents(ecCount);
    const auto& exp = qrtables::kGfExp;
    const auto& log = qrtables::kGfLog;
    std::memset(ec, 0, static_cast<std::size_t>(ecCount));
    for (int i = 0; i < dataCount; ++i) {
        const std::uint8_t lead = data[i] ^ ec[0];
        // `ec` works as a shift register holding the running remainder; its first byte has already
        // gone into `lead`.
        std::memmove(ec, ec + 1, static_cast<std::size_t>(ecCount - 1));
        ec[ecCount - 1] = 0;
        // Zero has no logarithm, and a zero lead would change nothing.
        if (lead != 0) {
            const int l = log[lead];
            for (int j = 0; j < ecCount; ++j)
                ec[j] ^= exp[(l + generator[j]) % 255];
        }
    }
}
