#pragma once
#include <cstdint>

// QR Code model 2 encoder (ISO/IEC 18004). One instance encodes one symbol; all working
// storage lives inside the object (allocate it on the heap, it is about 90 KB), so an encode
// allocates nothing.
//
// What the standard leaves open is settled here: the version is the smallest that holds the
// bit stream (or a requested minimum), and the text is cut into numeric, alphanumeric, byte
// and Kanji (Shift-JIS pair) segments by a cost-driven merge of neighbouring runs.
class TQREncode {
public:
    static constexpr int kMaxModules = 177;
    static constexpr int kMaxDataCodewords = 2956;  // version 40 at level L
    static constexpr int kMaxCodewords = 3706;      // version 40
    // No text longer than this can fit: even digits cost 10 bits per three.
    static constexpr int kMaxTextLength = 7089;

    // The work areas stay uninitialized until EncodeData fills what it reads.
    TQREncode() noexcept {}

    // Mode numbers of the segment table.
    enum { kNumeric = 0, kAlphanumeric = 1, kByte = 2, kKanji = 3 };

    // level 0-3 (L, M, Q, H); version 0 = smallest that fits, 1-40 = at least this one (a larger
    // one only when allowLarger is not 0); mask -1 = lowest penalty, 0-7 = fixed. A length of
    // 0 or less means `text` ends with a zero byte. Returns 1 on success, 0 on failure (empty
    // or unfitting text, requested version too small, an argument out of range).
    int EncodeData(int level, int version, int allowLarger, int mask, const char* text, int length);

    // Results of a successful encode.
    int Level() const { return level_; }
    int Version() const { return version_; }
    int Mask() const { return mask_; }
    int ModuleCount() const { return moduleCount_; }
    // x = column, y = row from the top-left corner.
    bool IsDark(int x, int y) const { return matrix_[x * kMaxModules + y] != 0; }
    // Column-major, kMaxModules bytes per column, 1 = dark; only the first ModuleCount()
    // columns and rows belong to the symbol.
    const std::uint8_t* ModuleMatrix() const { return matrix_; }

    // The intermediate stages, for diagnostics.
    int DataBitCount() const { return dataBitCount_; }
    const std::uint8_t* DataCodewords() const { return dataCodewords_; }
    int TotalCodewords() const { return totalCodewords_; }
    const std::uint8_t* FinalCodewords() const { return finalCodewords_; }
    int SegmentCount() const { return segmentCount_; }
    int SegmentMode(int i) const { return segMode_[i]; }
    int SegmentLength(int i) const { return segLength_[i]; }

    // Penalty of a finished or masked matrix in the layout of ModuleMatrix() (a module is dark
    // when its byte has bit 0x01 or 0x10 set).
    static int MaskPenalty(const std::uint8_t* matrix, int moduleCount);

private:
    // Segments are kept as a doubly linked list over the table while they merge.
    static constexpr std::uint16_t kNone = 0xFFFF;

    bool ChooseVersion(int requested);
    void CutSegments();
    void MergeNumericAlphanumeric(int group);
    void MergeIntoBytes(int group);
    void CompactSegments();
    int SegmentCost(int mode, int length, int group) const;
    int Cost(std::uint16_t seg, int group) const { return SegmentCost(segMode_[seg], segLength_[seg], group); }
    void Absorb(std::uint16_t into, std::uint16_t seg);
    bool WriteSegments(int group);
    void PutBits(std::uint32_t value, int bits);

    void FinishDataCodewords();
    void InterleaveCodewords();
    void ErrorCorrection(const std::uint8_t* data, int dataCount, int ecCount, std::uint8_t* ec);

    void BuildMatrix();
    void SetFunction(int x, int y, bool dark);
    void PlaceFinder(int left, int top);
    void PlaceAlignment(int cx, int cy);
    void PlaceVersionInformation();
    void PlaceData();
    int ChooseMask() const;
    void ApplyMask(int mask);
    void PlaceFormatInformation(int mask);

    int level_ = 0;
    int version_ = 0;
    int mask_ = -1;
    int moduleCount_ = 0;
    std::uint8_t matrix_[kMaxModules * kMaxModules];
    int dataBitCount_ = 0;
    std::uint8_t dataCodewords_[kMaxDataCodewords];
    int segmentCount_ = 0;
    std::uint8_t segMode_[kMaxTextLength];
    std::uint16_t segLength_[kMaxTextLength];
    std::uint16_t segNext_[kMaxTextLength];
    std::uint16_t segPrev_[kMaxTextLength];
    std::uint16_t segHead_ = kNone;
    int totalCodewords_ = 0;
    std::uint8_t finalCodewords_[kMaxCodewords];
    const std::uint8_t* text_ = nullptr;
    int length_ = 0;
};
