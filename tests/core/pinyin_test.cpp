#include "core/base/pinyin.h"

#include <gtest/gtest.h>

namespace {

TEST(TextToPinyin, GroupsStartWhereGb2312StartsThem)
{
    // The first character of a group, and the character just before it (still in the
    // group before), for the published entries of the table.
    const struct {
        const char* ch;
        const char* syllable;
    } cases[] = {
        {"啊", "a"},      {"阿", "a"},     {"埃", "ai"},    {"隘", "ai"},   {"鞍", "an"},
        {"案", "an"},     {"肮", "ang"},   {"盎", "ang"},   {"凹", "ao"},   {"澳", "ao"},
        {"芭", "ba"},     {"揣", "chuai"}, {"处", "chu"},   {"菲", "fei"},  {"放", "fang"},
        {"荒", "huang"},  {"幻", "huan"},  {"捞", "lao"},   {"浪", "lang"}, {"拿", "na"},
        {"穆", "mu"},     {"扑", "pu"},    {"剖", "pou"},   {"墒", "shang"}, {"缮", "shan"},
        {"吞", "tun"},    {"退", "tui"},   {"匝", "za"},    {"孕", "yun"},  {"租", "zu"},
        {"揍", "zou"},    {"钻", "zuan"},  {"组", "zu"},    {"嘴", "zui"},  {"纂", "zuan"},
        {"尊", "zun"},    {"罪", "zui"},   {"昨", "zuo"},   {"遵", "zun"},  {"座", "zuo"},
        {"驴", "lv"},     {"略", "lve"},   {"女", "nv"},    {"虐", "nve"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToPinyin(QString::fromUtf8(c.ch), kPinyinFull), QLatin1String(c.syllable)) << c.ch;
        EXPECT_EQ(TextToPinyin(QString::fromUtf8(c.ch), kPinyinInitials), QString(QLatin1Char(c.syllable[0])))
            << c.ch;
    }
}

TEST(TextToPinyin, NamesAndMixedTexts)
{
    const struct {
        const char* text;
        const char* full;
        const char* initials;
    } cases[] = {
        {"张三", "zhangsan", "zs"},
        {"Zhang San", "zhang san", "zhang san"},  // ASCII is lower-cased and kept
        {"李A1", "lia1", "la1"},
        {"亍", "zuo", "z"},          // level 2 falls in the last group
        {"，。", "", ""},            // full-width punctuation comes before the first group
        {"張", "", ""},              // a GBK-only code below GB2312's level 1
        {"😀x", "?x", "?x"},         // GBK has no code for it
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToPinyin(QString::fromUtf8(c.text), kPinyinFull), QLatin1String(c.full)) << c.text;
        EXPECT_EQ(TextToPinyin(QString::fromUtf8(c.text), kPinyinInitials), QLatin1String(c.initials)) << c.text;
    }
}

}  // namespace
