/*
 * Checks the texts given for numeric result codes: each test walks a table of codes or a few
 * single ones and compares the answer with a UTF-8 literal. The strings come from process-wide
 * state set through SetResModule, which the fixture puts back to null around each test. With null
 * the Chinese texts of the tables are expected; once a parsed StringTable is installed, its
 * strings take their place, and an id it lacks reads as empty.
 */
#include "core/text/restext.h"
#include "core/text/resultcodes.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct CodeText {
    int code;
    const char* text;
};

// Every code of the three tables with the program's own (Simplified Chinese) text.
const CodeText kErrorCodeTexts[] = {
    {100, "检测到已有新版本!"},
    {0, "操作成功"},
    {-2, "验证码错误"},
    {-4, "发现新版本，请及时更新!"},
    {-5, "权限不足"},
    {-204, "此用户名已被占用"},
    {-205, "用户名不符合规则"},
    {-207, "用户类型错误"},
    {-301, "无效的手机号或邮箱"},
    {-302, "该手机或邮箱已绑定其他帐号"},
    {-402, "该邮箱已注册"},
    {-501, "没有收到认证码"},
    {-502, "认证码错误"},
    {-503, "该认证码已经过期"},
    {-506, "操作太频繁，请稍后再试"},
    {-507, "没有收到认证码"},
    {-508, "没有收到认证码"},
    {-516, "邮件已发送，请登录邮箱处理"},
    {-701, "您还没有自己的名片，请制作名片"},
    {-702, "您没有操作该名片的权限"},
    {-715, "名片已加入群，不可删除"},
    {-901, "没有该用户"},
    {-903, "会话超时，请重新登录"},
    {-905, "密码输入错误"},
    {-906, "帐号已锁死，请锁死1小时过后再登录"},
    {-909, "请输入密码"},
    {-910, "请先设置用户名再解除绑定"},
    {-911, "帐号不存在"},
    {-1001, "此名片对方已有"},
    {-1010, "未与接收方交换名片"},
    {-1031, "不能给自己发送名片"},
    {-1033, "不能转发对方的名片"},
    {-1034, "不能和自己交换名片"},
    {-1701, "分组不存在"},
    {-2003, "不能给自己发送消息"},
    {-2313, "产生群号错误，请重新操作"},
    {-2314, "该群不存在"},
    {-2316, "不存在的邀请"},
    {-2317, "该邀请已经过期"},
    {-2318, "已经在群中"},
    {-2319, "已经是该群单位联系人，不能再次加入"},
    {-2320, "群成员不存在"},
    {-2325, "个人创建群已达到最大个数限制"},
    {-3001, "不存在的审批"},
    {-3002, "该审批已经提交审核，不能再次提交"},
    {-3003, "审批人不能是自己"},
    {-3004, "审批人不能是提交的人"},
    {-3005, "审批人不能是已经审批过的人"},
    {-3006, "审批附件不完整"},
    {-3007, "审批人无效"},
    {-3008, "该审批已经审批，不能再次审批"},
    {-3009, "审批类型已存在"},
    {-3010, "该审批不能删除"},
    {-3011, "该附件不能删除"},
    {-3012, "该审批不能撤销"},
    {-3013, "该审批审批完成，不能删除"},
    {-3014, "该审批审批完成，附件不能删除"},
    {-3015, "该类型不存在"},
    {-3016, "审批数据错误"},
    {-3017, "审批模板错误"},
    {-404505, "网络连接失败"},
};

// The 200 in the last text is not part of the string: it is put into a %d, as the translated id
// 527 further down shows.
const CodeText kCardCheckTexts[] = {
    {100, "名片不完整"},         {101, "请输入姓名"},       {102, "名片中必须包含手机"},
    {103, "名片中必须包含邮箱"}, {104, "请输入邮箱或手机"}, {-201, "名片中图片的总的大小不能超过 200 K"},
};

const CodeText kDeptScopeTexts[] = {
    {112, "我的单位"}, {113, "我的部门"},   {114, "我分管的部门"}, {130, "平级和上下级"},
    {131, "我的下级"}, {132, "我的下下级"}, {151, "平级和上级"},   {152, "平级和上上级"},
};

class ResultCode : public ::testing::Test {
protected:
    void SetUp() override { SetResModule(nullptr); }
    // Resetting after the test as well keeps an installed table from reaching tests outside this
    // fixture in the same process.
    void TearDown() override { SetResModule(nullptr); }
};

TEST_F(ResultCode, EveryServiceCodeHasItsText)
{
    // EXPECT goes on after a failure, so one run lists each wrong code; the streamed number tells
    // which row it was.
    for (const CodeText& c : kErrorCodeTexts)
        EXPECT_EQ(ErrorCodeText(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST_F(ResultCode, UnknownCodesNameTheCode)
{
    // The code -903903 begins with the digits of the known -903, so a match on a prefix would
    // show. INT_MIN has no positive counterpart in int, so formatting that negates the number
    // first would overflow.
    const CodeText cases[] = {
        {-10000, "操作失败:错误码(-10000)"},      {1, "操作失败:错误码(1)"},
        {-903903, "操作失败:错误码(-903903)"},    {INT_MIN, "操作失败:错误码(-2147483648)"},
        {INT_MAX, "操作失败:错误码(2147483647)"},
    };
    for (const CodeText& c : cases)
        EXPECT_EQ(ErrorCodeText(c.code), QString::fromUtf8(c.text)) << c.code;
}

// An HTTP error of the service travels as a code of its own and is told with its status, like
// the login's; codes of the service and of the program are none of them.
TEST_F(ResultCode, AServiceStatusCodeIsToldWithItsStatus)
{
    // 100 and 599 are the ends of the accepted range. 100 is also a result code with a text of its
    // own, so a status has to be moved to another value before the two can share one int.
    for (const int status : {404, 500, 502, 100, 599}) {
        const int code = ServiceStatusCode(status);
        EXPECT_EQ(ServiceStatusOf(code), status);
        EXPECT_EQ(ErrorCodeText(code), ServiceStatusText(status));
        EXPECT_TRUE(ErrorCodeText(code).contains(QString::number(status))) << status;
    }
    // Just outside the range, 99 and 600 give the general code, which carries no status.
    for (const int outside : {0, 99, 600, -1})
        EXPECT_EQ(ServiceStatusCode(outside), kResultServiceStatus) << outside;
    // 0 means "no status in this code". A bare 500 gives 0 too, because only a value made by
    // ServiceStatusCode is taken apart again.
    for (const int other : {0, -903, -404505, -404507, -404508, -3017, 500, -405000, -405600})
        EXPECT_EQ(ServiceStatusOf(other), 0) << other;
}

TEST_F(ResultCode, CardCheckCodes)
{
    for (const CodeText& c : kCardCheckTexts)
        EXPECT_EQ(CardCheckText(c.code), QString::fromUtf8(c.text)) << c.code;
    // Each function knows only its own table: 0 is success for ErrorCodeText but an unknown code
    // here, so it gets the numbered failure text.
    EXPECT_EQ(CardCheckText(-202), "操作失败:错误码(-202)");
    EXPECT_EQ(CardCheckText(0), "操作失败:错误码(0)");
}

TEST_F(ResultCode, DeptScopes)
{
    for (const CodeText& c : kDeptScopeTexts)
        EXPECT_EQ(DeptScopeText(c.code), QString::fromUtf8(c.text)) << c.code;
    // An unknown scope gives an empty text, not the numbered failure text of the other two
    // functions. The -112 shows that the sign counts, as 112 is a known scope.
    for (const int other : {110, 111, 771, 0, -112})
        EXPECT_EQ(DeptScopeText(other), "") << other;
}

TEST_F(ResultCode, TextsComeFromTheLanguageInForce)
{
    // Each line is an id, a tab and the text. The ids are not the codes: code 0 reads id 146, the
    // unknown -10000 reads 486, card code -201 reads 527 and scope 113 reads 764.
    std::optional<StringTable> en = StringTable::Parse(
        "146\tSucceeded\n486\tFailed (code %d)\n527\tPictures may not exceed %d K\n764\tMy department\n");
    ASSERT_TRUE(en);
    SetResModule(std::make_shared<const StringTable>(*en));
    EXPECT_EQ(ErrorCodeText(0), "Succeeded");
    EXPECT_EQ(ErrorCodeText(-10000), "Failed (code -10000)");
    EXPECT_EQ(CardCheckText(-201), "Pictures may not exceed 200 K");
    EXPECT_EQ(DeptScopeText(113), "My department");
    // An id the table lacks gives the empty text, formatted or not.
    EXPECT_EQ(ErrorCodeText(-903), "");
    EXPECT_EQ(CardCheckText(100), "");
}

TEST_F(ResultCode, ABadTranslationCannotBreakTheFormatting)
{
    // Only the first %d is filled in, and everything else stays plain text. Passed to a
    // printf-style function, %s and %n would make it use arguments that were not given.
    std::optional<StringTable> bad = StringTable::Parse("486\t%s%n%x (%d) %d\n");
    ASSERT_TRUE(bad);
    SetResModule(std::make_shared<const StringTable>(*bad));
    EXPECT_EQ(ErrorCodeText(-5000), "%s%n%x (-5000) %d");
}

TEST_F(ResultCode, AnyThreadMayAsk)
{
    // Each thread writes only its own element and the main thread reads after the joins, so the
    // lookup itself is the only thing the threads share.
    QString texts[4];
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&texts, i] {
            for (int n = 0; n < 200; ++n)
                texts[i] = ErrorCodeText(-903);
        });
    // The joins must come before the texts are read and before the array goes out of scope:
    // destroying a std::thread that is still joinable ends the program.
    for (std::thread& t : threads)
        t.join();
    for (const QString& t : texts)
        EXPECT_EQ(t, "会话超时，请重新登录");
}

}  // namespace
