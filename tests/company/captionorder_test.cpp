// Sorting captions by their collation keys against QCollator::compare itself, over captions
// where collation differs from plain code-point order: case, accents written as one character
// or as a base with a combining mark, digits, punctuation, spaces, Han, Hangul, empty captions
// and ones that collate as nothing, duplicates, and keys longer than the first buffer.
#include "company/captionorder.h"

#include <QCollator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList Captions()
{
    const QStringList pieces{
        "张", "三",      "李",      "阿", "長", "长", "a",      "A",      "b",  "z",  "Z", "ä",
        "Ä",  "a\u0308", "e\u0301", "é",  "ö",  "ø",  "ch",     "ll",     "ss", "ß",  "1", "10",
        "9",  " ",       "-",       "(",  "[",  ".",  "\u200B", "\u00AD", "한", "가", "ё", "е",
    };
    QStringList captions{"", "", "\u200B", "张三", "张三", "张三 - [经理]"};
    quint32 seed = 12345;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int length = int((seed >> 16) % 6);
        QString caption;
        for (int j = 0; j < length; ++j) {
            seed = seed * 1103515245u + 12345u;
            caption += pieces[int((seed >> 16) % quint32(pieces.size()))];
        }
        captions << caption;
    }
    // Keys longer than the first buffer that differ only after it, given in the wrong order.
    const QString longName(40, QChar(0x5F20));
    captions << longName + "b" << longName + "a" << longName << longName + "A";
    return captions;
}

TEST(CaptionOrder, OrdersAsQCollatorCompareWithTiesInGivenOrder)
{
    const QStringList captions = Captions();
    for (const QLocale& locale :
         {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::Chinese, QLocale::Taiwan),
          QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Swedish, QLocale::Sweden),
          QLocale(QLocale::Spanish, QLocale::Spain)}) {
        const QCollator collator(locale);
        std::vector<int> expected(size_t(captions.size()));
        for (int i = 0; i < captions.size(); ++i)
            expected[size_t(i)] = i;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return collator.compare(captions[a], captions[b]) < 0; });
        EXPECT_EQ(CaptionOrder(captions, locale), expected) << locale.name().toStdString();
    }
}

TEST(CaptionOrder, EmptyAndSingle)
{
    const QLocale zh(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(CaptionOrder({}, zh), std::vector<int>{});
    EXPECT_EQ(CaptionOrder({"张三"}, zh), std::vector<int>{0});
    EXPECT_EQ(CaptionOrder({"\u200B", ""}, zh), (std::vector<int>{1, 0})) << "compare() puts the empty one first";
}

}  // namespace
