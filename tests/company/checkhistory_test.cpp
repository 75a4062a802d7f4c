// The approver history: the order a choice leaves, the file's bytes, where the file goes and
// what a damaged or foreign file reads as.
#include "company/documents/checkhistory.h"
#include "core/base/sealedtext.h"
#include "tests/common/casename.h"
#include "tests/common/diskfault.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds `count` rows already ascending by sort, with i shared by name, id and sort: Entries(3)
// gives C0, C1, C2 with sorts 0, 1, 2. An expected id therefore also tells which sort the row had
// before.
CheckHistory Entries(int count)
{
    CheckHistory rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QStringLiteral("人%1").arg(i), QStringLiteral("C%1").arg(i), i});
    return rows;
}

// Keeps the row order, so comparing the result checks the order as well as which ids are present.
QStringList IdsOf(const CheckHistory& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.id;
    return out;
}

QList<int> SortsOf(const CheckHistory& rows)
{
    QList<int> out;
    for (const auto& r : rows)
        out << r.sort;
    return out;
}

// The chosen id gets sort 0, and each row that stays gets its old sort plus one, without closing
// the gap the chosen row left. Choosing C1 out of sorts 0, 1, 2 gives C1 0, C0 1, C2 3. Ten rows
// is the limit: a new id pushes out C9, the highest sort, while choosing one of the ten again
// drops nobody.
TEST(CheckHistoryOrder, AChoiceGoesFirstAndTheOthersKeepTheirPlaces)
{
    const struct {
        const char* name;
        int before;
        QString chosen;
        QStringList ids;
        QList<int> sorts;
    } cases[] = {
        {"first choice", 0, "CP3", {"CP3"}, {0}},
        {"new into three", 3, "N", {"N", "C0", "C1", "C2"}, {0, 1, 2, 3}},
        {"third of ten again",
         10,
         "C2",
         {"C2", "C0", "C1", "C3", "C4", "C5", "C6", "C7", "C8", "C9"},
         {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}},
        {"new into a full list drops the oldest",
         10,
         "N",
         {"N", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the tenth of ten again",
         10,
         "C9",
         {"C9", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"second of three again", 3, "C1", {"C1", "C0", "C2"}, {0, 1, 3}},
    };
    for (const auto& c : cases) {
        const CheckHistory next = NextCheckHistory(Entries(c.before), "新", c.chosen);
        EXPECT_EQ(IdsOf(next), c.ids) << c.name;
        EXPECT_EQ(SortsOf(next), c.sorts) << c.name;
        // The rows from Entries are named 人0, 人1 and so on, so finding 新 in front for an id
        // already listed shows that the row is matched by id and takes the name just passed.
        EXPECT_EQ(next.front().name, "新") << c.name;
    }
}

// Each test gets its own fixture object and so its own empty temporary folder, removed with it; no
// history carries over between tests.
class CheckHistoryFile : public ::testing::Test {
protected:
    QString Path(const QString& user = QStringLiteral("10001")) const
    {
        // The base folder is passed with its trailing slash.
        return CheckHistoryPath(dir.path() + '/', user);
    }
    QTemporaryDir dir;
};

TEST_F(CheckHistoryFile, TheFileHoldsTheSealedCompactTextThatPythonReadsAlike)
{
    const CheckHistory one{{"张三", "CP3", 0}};
    ASSERT_TRUE(WriteCheckHistory(Path(), one));
    EXPECT_EQ(Path(), dir.path() + "/cache/users/10001/comdocseluserhistorylist.json");
    QByteArray text;
    ASSERT_EQ(UnsealText(testsupport::ReadFile(Path()), text), kSealOk);
    // Compared after unsealing, so this fixes the text itself: keys in the order id, name, sort,
    // no spaces, Chinese as plain UTF-8 rather than escapes, and one closing newline.
    EXPECT_EQ(text,
              QByteArray(R"([{"id":"CP3","name":"张三","sort":0}])"
                         "\n"));

    // The sorts are given as 0, 2, 1 on purpose: the file keeps the order it was handed, which the
    // Python check below sees, and it is the reading that sorts. The quotes and the backslash need
    // JSON escaping.
    const CheckHistory three{{"张三", "CP3", 0}, {"O'Brien \"Jr\"", "C\\9", 2}, {"李四", "C4", 1}};
    ASSERT_TRUE(WriteCheckHistory(Path(), three));
    const CheckHistory back = ReadCheckHistory(Path());
    EXPECT_EQ(IdsOf(back), (QStringList{"CP3", "C4", "C\\9"})) << "ascending by sort";
    EXPECT_EQ(back[2].name, "O'Brien \"Jr\"");

    TESV_NEED_TOOL(testsupport::Python3());
    // Refills `text`, which still held the one-entry file, with the three entries that go to
    // Python's standard input.
    ASSERT_EQ(UnsealText(testsupport::ReadFile(Path()), text), kSealOk);
    // Prints seven results, one True for each check. The last one dumps the parsed value again and
    // wants the same bytes, so escaping and separators must match Python's compact form exactly.
    const auto py =
        testsupport::Run(testsupport::Python3(),
                         {"-c",
                          "import json,sys; b=sys.stdin.buffer.read(); v=json.loads(b.decode('utf-8')); "
                          "print(b.endswith(b'\\n'), [list(e) for e in v]==[['id','name','sort']]*3, "
                          "v[0]['name']==u'\\u5f20\\u4e09', v[1]['name']=='O\\'Brien \"Jr\"', v[1]['id']=='C\\\\9', "
                          "[e['sort'] for e in v]==[0,2,1], "
                          "json.dumps(v,ensure_ascii=False,separators=(',',':')).encode('utf-8')+b'\\n'==b)"},
                         text);
    EXPECT_EQ(py.exitCode, 0) << py.err.toStdString();
    EXPECT_EQ(py.out.trimmed(), "True True True True True True True");
}

TEST_F(CheckHistoryFile, AnIdFromTheNetworkNeverLeavesTheUsersFolder)
{
    const QString users = dir.path() + "/cache/users/";
    for (const QString& user : {QStringLiteral("../../x"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        const QString path = Path(user);
        ASSERT_TRUE(WriteCheckHistory(path, {{"张三", "CP3", 0}})) << user.toStdString();
        const QString folder = QFileInfo(path).absolutePath();
        // The user's folder must sit directly under cache/users. Were a/b joined as it stands, the
        // parent would be cache/users/a and this would fail.
        EXPECT_EQ(QFileInfo(folder).absolutePath() + '/', users) << user.toStdString();
        EXPECT_TRUE(QFile::exists(path)) << user.toStdString();
    }
    // Where ../../x would lead when followed from cache/users.
    EXPECT_FALSE(QFile::exists(dir.path() + "/x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"cache"});
}

TEST_F(CheckHistoryFile, AFailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(WriteCheckHistory(Path(), {{"张三", "CP3", 0}}));
    const QByteArray before = testsupport::ReadFile(Path());
    const CheckHistory many = Entries(10);
    // The callback turns a successful write into 1, so a code of 0 means that WriteCheckHistory
    // itself reported the failure.
    const int code = testsupport::RunWithDiskFault(
        testsupport::DiskFault::FileSizeLimit, dir.path(), 40, [] { return 0; },
        [&] { return WriteCheckHistory(Path(), many) ? 1 : 0; });
    EXPECT_EQ(code, 0) << "the write must fail";
    EXPECT_EQ(testsupport::ReadFile(Path()), before);

    // A folder that cannot be made: a file stands where it would go.
    QTemporaryDir other;
    ASSERT_TRUE(testsupport::WriteFile(other.path() + "/cache", "x"));
    EXPECT_FALSE(WriteCheckHistory(CheckHistoryPath(other.path() + '/', "10001"), many));
}

TEST_F(CheckHistoryFile, AnythingButASoundArrayOfFullEntriesReadsAsEmpty)
{
    // Seals the malformed texts properly, so that these cases get past the seal and are turned
    // down for their JSON or its shape.
    const auto sealed = [](const QByteArray& text) { return SealText(text); };
    QByteArray broken = sealed(R"([{"id":"CP3","name":"张三","sort":0}])"
                               "\n");
    // XOR with a nonzero value is sure to change the last byte.
    broken[broken.size() - 1] = char(broken[broken.size() - 1] ^ 0x5a);
    const struct {
        const char* name;
        QByteArray bytes;  // empty: no file
    } cases[] = {
        {"no file", {}},
        {"broken seal", broken},
        {"plain text, not sealed", R"([{"id":"CP3","name":"张三","sort":0}])"},
        {"not JSON", sealed("[{\"id\":")},
        {"an object", sealed(R"({"id":"CP3","name":"张三","sort":0})")},
        {"an element that is no object", sealed(R"([{"id":"CP3","name":"张三","sort":0},1])")},
        {"no sort", sealed(R"([{"id":"CP3","name":"张三"}])")},
        {"no id", sealed(R"([{"name":"张三","sort":0}])")},
        {"no name", sealed(R"([{"id":"CP3","sort":0}])")},
        {"an id that is a number", sealed(R"([{"id":3,"name":"张三","sort":0}])")},
        {"a sort that is text", sealed(R"([{"id":"CP3","name":"张三","sort":"0"}])")},
        {"far too large", QByteArray(100 * 1024, 'x')},
    };
    // One bad element empties the whole result: the array ending in 1 starts with a sound entry,
    // and even that is not returned.
    for (const auto& c : cases) {
        // Clears the previous case's file, or a case without bytes would read that one.
        QFile::remove(Path());
        QDir().mkpath(QFileInfo(Path()).absolutePath());
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(testsupport::WriteFile(Path(), c.bytes)) << c.name;
        }
        EXPECT_TRUE(ReadCheckHistory(Path()).empty()) << c.name;
    }

    // More than ten entries: the ten first by sort.
    CheckHistory twelve = Entries(12);
    // Puts sorts 11 down to 0 in the file. Cutting to ten before sorting would leave 2 to 11, so
    // the expected 0 to 9 shows that sorting comes first.
    std::reverse(twelve.begin(), twelve.end());
    ASSERT_TRUE(WriteCheckHistory(Path(), twelve));
    EXPECT_EQ(SortsOf(ReadCheckHistory(Path())), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Reading makes the user's folder when it is missing.
    QDir(dir.path() + "/cache").removeRecursively();
    EXPECT_TRUE(ReadCheckHistory(Path()).empty());
    EXPECT_TRUE(QDir(QFileInfo(Path()).absolutePath()).exists());
}

}  // namespace
