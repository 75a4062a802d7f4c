#include "company/captionorder.h"

#include <QCollator>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct CloseCollator {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using Collator = std::unique_ptr<UCollator, CloseCollator>;

// Set up as QCollator sets up its collator with default options, so that the keys order as
// QCollator::compare does.
Collator OpenCollator(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.bcp47Name().toLatin1().replace('-', '_');
    Collator collator(ucol_open(name.constData(), &status));
    if (U_FAILURE(status))
        return {};
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return U_SUCCESS(status) ? std::move(collator) : Collator{};
}

struct Key {
    quint64 head;  // the first eight bytes, big-endian: most comparisons end here
    quint32 offset;
    quint32 size;  // with the final zero byte, so that a key never orders as a prefix of another
    bool empty;
    int position;
};

// Keys of all captions in one buffer: no allocation per caption. Empty when ICU could not make
// a key (it then returns a size of 0).
std::vector<Key> MakeKeys(const UCollator* collator, const QStringList& captions, std::vector<quint8>& bytes)
{
    constexpr int kRoom = 64;
    std::vector<Key> keys;
    keys.reserve(size_t(captions.size()));
    bytes.reserve(size_t(captions.size()) * 32);
    for (int i = 0; i < captions.size(); ++i) {
        const QString& caption = captions[i];
        const auto* text = reinterpret_cast<const UChar*>(caption.utf16());
        const int length = int(caption.size());
        const size_t offset = bytes.size();
        bytes.resize(offset + kRoom);
        int size = ucol_getSortKey(collator, text, length, bytes.data() + offset, kRoom);
        if (size > kRoom) {
            bytes.resize(offset + size_t(size));
            size = ucol_getSortKey(collator, text, length, bytes.data() + offset, size);
        }
        if (size <= 0)
            return {};
        bytes.resize(offset + size_t(size));
        quint64 head = 0;
        for (int b = 0; b < 8; ++b)
            head = (head << 8) | (b < size ? bytes[offset + size_t(b)] : 0);
        keys.push_back({head, quint32(offset), quint32(size), caption.isEmpty(), i});
    }
    return keys;
}

std::vector<int> ComparedOrder(const QStringList& captions, const QLocale& locale)
{
    const QCollator collator(locale);
    std::vector<int> order(size_t(captions.size()));
    for (int i = 0; i < captions.size(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(captions[a], captions[b]) < 0; });
    return order;
}

}  // namespace

std::vector<int> CaptionOrder(const QStringList& captions, const QLocale& locale)
{
    const Collator collator = OpenCollator(locale);
    if (!collator)
        return ComparedOrder(captions, locale);
    std::vector<quint8> bytes;
    std::vector<Key> keys = MakeKeys(collator.get(), captions, bytes);
    if (keys.size() != size_t(captions.size()))
        return ComparedOrder(captions, locale);
    // QCollator::compare puts an empty caption before any other, even one that collates as
    // nothing (a zero-width space): the same key.
    std::stable_sort(keys.begin(), keys.end(), [&bytes](const Key& a, const Key& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (const int c = std::memcmp(bytes.data() + a.offset, bytes.data() + b.offset, std::min(a.size, b.size)))
            return c < 0;
        if (a.size != b.size)
            return a.size < b.size;
        return a.empty && !b.empty;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& k : keys)
        order.push_back(k.position);
    return order;
}
