/*
 * Holds the display names, input prompts and labels of the card item kinds and sorts kinds into
 * classes. Four arrays carry the built-in texts, and the global spans give both the look-ups and
 * the refill access to the same entries. A look-up scans its table from the start and returns the
 * text found there, so a refill shows in each later look-up. The tables are changed in place
 * without a lock, which is why refills and look-ups must stay on one thread.
 */
#include "card/itemkinds.h"

#include <iterator>

namespace {

// Built-in texts; the card text tables hold the same ids in every language.
tagItemDefault kItemKindNames[] = {
    {100, QStringLiteral("前导符"), 10077},   {101, QStringLiteral("姓名"), 10078},
    {102, QStringLiteral("单位名称"), 10079}, {103, QStringLiteral("部门"), 10080},
    {104, QStringLiteral("头衔"), 10081},     {105, QStringLiteral("头衔"), 10082},
    {106, QStringLiteral("其他"), 10083},     {107, QStringLiteral("分机"), 10084},
    {179, QStringLiteral("手机"), 10085},     {131, QStringLiteral("地址"), 10086},
    {132, QStringLiteral("邮编"), 10087},     {133, QStringLiteral("邮箱"), 10088},
    {134, QStringLiteral("股票代码"), 10089}, {135, QStringLiteral("网址"), 10090},
    {136, QStringLiteral("区号"), 10091},     {137, QStringLiteral("QQ"), 10092},
    {138, QStringLiteral("微博"), 10093},     {139, QStringLiteral("微信"), 10094},
    {140, QStringLiteral("博客"), 10095},     {141, QStringLiteral("Facebook"), 10096},
    {142, QStringLiteral("Twitter"), 10097},  {143, QStringLiteral("淘宝旺旺"), 10098},
    {144, QStringLiteral("Skype"), 10099},    {145, QStringLiteral("LINE"), 10100},
    {181, QStringLiteral("电话"), 10101},     {182, QStringLiteral("传真"), 10102},
    {201, QStringLiteral("直线"), 10103},     {202, QStringLiteral("LOGO"), 10104},
    {203, QStringLiteral("背景图"), 10105},   {204, QStringLiteral("图片"), 10106},
    {205, QStringLiteral("头像"), 10107},     {0, QStringLiteral("请输入传真"), 10108},
};
// Counts the end entry of kind 0 too: 31 kinds and that one. A row added or dropped by mistake
// stops the build here.
static_assert(std::size(kItemKindNames) == 32);

// There is no prompt for the leader (100) or for the line and picture kinds (201 to 205), so
// GetItemPrompt gives the empty text for them.
tagItemDefault kItemPrompts[] = {
    {101, QStringLiteral("请输入姓名"), 10033},         {102, QStringLiteral("请输入单位名称"), 10034},
    {103, QStringLiteral("请输入部门"), 10035},         {104, QStringLiteral("请输入头衔"), 10036},
    {105, QStringLiteral("请输入头衔"), 10037},         {106, QStringLiteral("请输入文字"), 10038},
    {107, QStringLiteral("请输入分机"), 10039},         {179, QStringLiteral("请输入手机"), 10040},
    {131, QStringLiteral("请输入地址"), 10041},         {132, QStringLiteral("请输入邮编"), 10042},
    {133, QStringLiteral("请输入邮箱"), 10043},         {134, QStringLiteral("请输入股票代码"), 10044},
    {135, QStringLiteral("请输入网址"), 10045},         {136, QStringLiteral("请输入区号"), 10046},
    {137, QStringLiteral("请输入QQ帐号"), 10047},       {138, QStringLiteral("请输入微博地址"), 10048},
    {139, QStringLiteral("请输入微信帐号"), 10049},     {140, QStringLiteral("请输入博客地址"), 10050},
    {141, QStringLiteral("请输入Facebook"), 10051},     {142, QStringLiteral("请输入Twitter"), 10052},
    {143, QStringLiteral("请输入淘宝旺旺帐号"), 10053}, {144, QStringLiteral("请输入Skype帐号"), 10054},
    {145, QStringLiteral("请输入LINE帐号"), 10055},     {181, QStringLiteral("请输入电话"), 10056},
    {182, QStringLiteral("请输入传真"), 10057},         {0, QStringLiteral("请输入传真"), 10058},
};
static_assert(std::size(kItemPrompts) == 26);

// Names, companies, departments, titles, extensions and area codes have no label. The English
// table below covers the same kinds, so a label exists on both sides of a card or on neither.
tagItemDefault kItemLabels[] = {
    {106, QStringLiteral("其他:"), 10123},     {131, QStringLiteral("地址:"), 10059},
    {132, QStringLiteral("邮编:"), 10060},     {133, QStringLiteral("邮箱:"), 10061},
    {134, QStringLiteral("股票代码:"), 10062}, {135, QStringLiteral("网址:"), 10063},
    {137, QStringLiteral("QQ:"), 10064},       {138, QStringLiteral("微博:"), 10065},
    {139, QStringLiteral("微信:"), 10066},     {140, QStringLiteral("博客:"), 10067},
    {141, QStringLiteral("Facebook:"), 10068}, {142, QStringLiteral("Twitter:"), 10069},
    {143, QStringLiteral("淘宝旺旺:"), 10070}, {144, QStringLiteral("Skype:"), 10071},
    {145, QStringLiteral("LINE:"), 10072},     {179, QStringLiteral("手机:"), 10073},
    {181, QStringLiteral("电话:"), 10074},     {182, QStringLiteral("传真:"), 10075},
    {0, QStringLiteral("传真:"), 10076},
};
static_assert(std::size(kItemLabels) == 19);

// Each ResId is 0 because these texts stay fixed. LoadItemDefaultTexts does not test for 0, so
// this table must not be passed to it.
tagItemDefault kItemLabelsEn[] = {
    {106, QStringLiteral("Other:"), 0},  {131, QStringLiteral("Addr:"), 0},       {132, QStringLiteral("Postcode:"), 0},
    {133, QStringLiteral("Email:"), 0},  {134, QStringLiteral("Stock code:"), 0}, {135, QStringLiteral("Website:"), 0},
    {137, QStringLiteral("QQ:"), 0},     {138, QStringLiteral("Weibo:"), 0},      {139, QStringLiteral("VChat:"), 0},
    {140, QStringLiteral("Blog:"), 0},   {141, QStringLiteral("Facebook:"), 0},   {142, QStringLiteral("Twitter:"), 0},
    {143, QStringLiteral("Taobao:"), 0}, {144, QStringLiteral("Skype:"), 0},      {145, QStringLiteral("LINE:"), 0},
    {179, QStringLiteral("Mobile:"), 0}, {181, QStringLiteral("Tel:"), 0},        {182, QStringLiteral("Fax:"), 0},
    {0, QStringLiteral("Fax:"), 0},
};
static_assert(std::size(kItemLabelsEn) == 19);

QString Find(std::span<const tagItemDefault> table, int kind)
{
    // The rows are not sorted by kind (179 stands before 131 in the names), so a binary search
    // would miss entries. Kind 0 matches the end entry, while an unknown kind such as 150 gives
    // the empty text.
    for (const tagItemDefault& entry : table) {
        if (entry.Kind == kind)
            return entry.Text;
    }
    return {};
}

}  // namespace

std::span<tagItemDefault> g_ItemKindNames{kItemKindNames};
std::span<tagItemDefault> g_ItemPrompts{kItemPrompts};
std::span<tagItemDefault> g_ItemLabels{kItemLabels};
std::span<tagItemDefault> g_ItemLabelsEn{kItemLabelsEn};

QString GetItemKindName(int kind)
{
    return Find(g_ItemKindNames, kind);
}

QString GetItemPrompt(int kind)
{
    return Find(g_ItemPrompts, kind);
}

QString GetItemLabel(int kind, int sideNo)
{
    // For kind 133, side 2 gives "Email:", while side 1 gives whatever text the refillable table
    // holds at the time.
    return Find(sideNo == 1 ? g_ItemLabels : g_ItemLabelsEn, kind);
}

int ItemClassOfKind(int kind)
{
    // The whole range counts as text, including codes without a table entry such as 150. Code 200
    // lies just outside it and ends at -1.
    if (kind >= 100 && kind <= 199)
        return 0;
    if (kind == kKindRule)
        return 1;
    if (kind == kKindLogo)
        return 2;
    if (kind >= kKindBackground && kind <= kKindAvatar)
        return 3;
    return -1;
}

void LoadItemDefaultTexts(std::span<tagItemDefault> table, const std::function<QString(int)>& loadText)
{
    // The reference is needed to write into the table itself. The built-in text is lost even if
    // loadText returns an empty one, and loadText must hold a callable.
    for (tagItemDefault& entry : table)
        entry.Text = loadText(entry.ResId);
}
