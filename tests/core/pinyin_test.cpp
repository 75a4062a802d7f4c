#include "core/base/pinyin.h"

#include "tests/common/testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A text with its full reading and its initials.
struct Reading {
    const char* text;
    const char* full;
    const char* initials;
};

void ExpectReadings(std::initializer_list<Reading> cases)
{
    for (const Reading& c : cases) {
        EXPECT_EQ(TextToPinyin(QString::fromUtf8(c.text), kPinyinFull), QLatin1String(c.full)) << c.text;
        EXPECT_EQ(TextToPinyin(QString::fromUtf8(c.text), kPinyinInitials), QLatin1String(c.initials)) << c.text;
    }
}

TEST(TextToPinyin, GroupsStartWhereGb2312StartsThem)
{
    // The first character of a group, and the character just before it (still in the
    // group before), for the published entries of the table.
    const struct {
        const char* ch;
        const char* syllable;
    } cases[] = {
        {"啊", "a"},
        {"阿", "a"},
        {"埃", "ai"},
        {"隘", "ai"},
        {"鞍", "an"},
        {"案", "an"},
        {"肮", "ang"},
        {"盎", "ang"},
        {"凹", "ao"},
        {"澳", "ao"},
        {"芭", "ba"},
        {"揣", "chuai"},
        {"处", "chu"},
        {"菲", "fei"},
        {"放", "fang"},
        {"荒", "huang"},
        {"幻", "huan"},
        {"捞", "lao"},
        {"浪", "lang"},
        {"拿", "na"},
        {"穆", "mu"},
        {"扑", "pu"},
        {"剖", "po"},
        {"墒", "shang"},
        {"缮", "shan"},
        {"吞", "tun"},
        {"退", "tui"},
        {"匝", "za"},
        {"孕", "yun"},
        {"租", "zu"},
        {"揍", "zou"},
        {"钻", "zuan"},
        {"组", "zu"},
        {"嘴", "zui"},
        {"纂", "zuan"},
        {"尊", "zun"},
        {"罪", "zui"},
        {"昨", "zuo"},
        {"遵", "zun"},
        {"座", "zuo"},
        {"驴", "lv"},
        {"略", "lve"},
        {"女", "nv"},
        {"虐", "nve"},
        // Groups whose first character is read so only in the dictionaries, not in kMandarin.
        {"佛", "fo"},
        {"否", "fou"},
        {"勒", "le"},
        {"谁", "shui"},
        {"椎", "zhui"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToPinyin(QString::fromUtf8(c.ch), kPinyinFull), QLatin1String(c.syllable)) << c.ch;
        EXPECT_EQ(TextToPinyin(QString::fromUtf8(c.ch), kPinyinInitials), QString(QLatin1Char(c.syllable[0]))) << c.ch;
    }
}

TEST(TextToPinyin, NamesMixedTextsAndCharactersOutsideLevel1)
{
    ExpectReadings({
        {"张三", "zhangsan", "zs"},
        {"Zhang San", "zhang san", "zhang san"},  // ASCII is lower-cased and kept
        {"李A1", "lia1", "la1"},
        {"，。", "", ""},    // full-width punctuation comes before the first group
        {"😀x", "?x", "?x"},  // GBK has no code for it
        {"", "", ""},
        // Place and family names: level-1 characters keep their group; the others (GB2312's
        // level 2, GBK only, Extension A and B, which GBK cannot encode) are read one by one.
        {"深圳", "shenzhen", "sz"},
        {"亳州", "bozhou", "bz"},
        {"邗江", "hanjiang", "hj"},
        {"浉河", "shihe", "sh"},
        {"鄞州", "yinzhou", "yz"},
        {"濮阳", "puyang", "py"},
        {"漯河", "luohe", "lh"},
        {"儋州", "danzhou", "dz"},
        {"亓官", "qiguan", "qg"},
        {"眭", "sui", "s"},
        {"郗", "xi", "x"},
        {"厍", "she", "s"},
        {"禤", "xuan", "x"},
        {"訾", "zi", "z"},
        {"逄", "pang", "p"},
        {"佘", "she", "s"},
        {"昝", "zan", "z"},
        {"張", "zhang", "z"},
        {"亍", "chu", "c"},
        {"王喆", "wangzhe", "wz"},
        {"李燊", "lishen", "ls"},
        {"张堃", "zhangkun", "zk"},
        {"刘䶮", "liuyan", "ly"},
        {"垚", "yao", "y"},
        {"𠙶", "ou", "o"},
    });
}

// What the two scripts below start with: a Unihan reading as the table writes it, tone marks
// dropped and ü written v.
const char* kSyllable = R"PY(
import bz2, json, sys, unicodedata

def syllable(reading):
    out = []
    for ch in unicodedata.normalize("NFD", reading.lower()):
        if ch == "\u0308":
            out[-1] = "v"
        elif not unicodedata.combining(ch):
            out.append(ch)
    return "".join(out)
)PY";

// Runs kSyllable and `script` over Debian's Unihan readings; the JSON array it prints.
QJsonArray UnihanRows(const char* script)
{
    const QString unihan = QStringLiteral("/usr/share/unicode/Unihan_Readings.txt.bz2");
    EXPECT_TRUE(QFile::exists(unihan)) << "Debian's unicode-data package provides the Unihan readings";
    const auto py = testsupport::Run(testsupport::Python3(), {"-c", QString::fromUtf8(kSyllable) + script, unihan});
    EXPECT_EQ(py.exitCode, 0) << py.err.toStdString();
    return QJsonDocument::fromJson(py.out).array();
}

// Each ideograph of the basic block and Extension A outside GB2312's level 1 with its first
// kMandarin reading.
const char* kOtherReadings = R"PY(
def level1(ch):
    try:
        code = ch.encode("gb2312")
    except UnicodeEncodeError:
        return False
    return len(code) == 2 and 0xB0 <= code[0] <= 0xD7

rows = []
with bz2.open(sys.argv[1], "rt", encoding="utf-8") as f:
    for line in f:
        parts = line.rstrip("\n").split("\t")
        if len(parts) == 3 and parts[1] == "kMandarin":
            code = int(parts[0][2:], 16)
            ch = chr(code)
            if (0x3400 <= code <= 0x4DBF or 0x4E00 <= code <= 0x9FFF) and not level1(ch):
                rows.append([ch, syllable(parts[2].split()[0])])
json.dump(rows, sys.stdout, ensure_ascii=False)
)PY";

TEST(TextToPinyin, EveryOtherIdeographOfTheBasicBlockAndExtensionAIsReadByUnihan)
{
    const QJsonArray rows = UnihanRows(kOtherReadings);
    ASSERT_GT(rows.size(), 20000);

    QStringList wrong;
    for (const QJsonValue& row : rows) {
        const QString ch = row[0].toString();
        const QString reading = row[1].toString();
        if (TextToPinyin(ch, kPinyinFull) != reading || TextToPinyin(ch, kPinyinInitials) != reading.left(1))
            wrong << ch + ":" + TextToPinyin(ch, kPinyinFull) + "/" + reading;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong: " << wrong.mid(0, 50).join(' ').toStdString();
}

// Every level-1 character of GB2312, in the standard's order, with all of its Unihan readings
// (kMandarin and the dictionary fields). Python's own GB2312 codec decodes the codes.
const char* kLevel1Readings = R"PY(
readings = {}
with bz2.open(sys.argv[1], "rt", encoding="utf-8") as f:
    for line in f:
        parts = line.rstrip("\n").split("\t")
        if len(parts) == 3 and parts[1] in ("kMandarin", "kXHC1983", "kTGHZ2013"):
            names = readings.setdefault(chr(int(parts[0][2:], 16)), set())
            names.update(syllable(e.split(":")[-1]) for e in parts[2].split())

rows = []
for first in range(0xB0, 0xD8):
    for second in range(0xA1, 0xFA if first == 0xD7 else 0xFF):
        ch = bytes([first, second]).decode("gb2312")
        rows.append([ch, sorted(readings.get(ch, ()))])
json.dump(rows, sys.stdout, ensure_ascii=False)
)PY";

TEST(TextToPinyin, EveryLevel1CharacterFallsInAGroupItCanBeReadAs)
{
    const QJsonArray rows = UnihanRows(kLevel1Readings);
    ASSERT_EQ(rows.size(), 3755);

    QStringList misfiled;
    for (const QJsonValue& row : rows) {
        const QString ch = row[0].toString();
        const QString group = TextToPinyin(ch, kPinyinFull);
        QStringList readings;
        for (const QJsonValue& r : row[1].toArray())
            readings << r.toString();
        if (!readings.contains(group))
            misfiled << ch + ":" + group + "/" + readings.join(',');
    }
    EXPECT_TRUE(misfiled.isEmpty()) << misfiled.join(' ').toStdString();
}

}  // namespace
