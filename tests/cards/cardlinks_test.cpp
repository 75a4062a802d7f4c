/*
 * Checks which card texts open a link and the exact link that is handed to the desktop. A
 * RecordingOpener stands in for the desktop and keeps two lists: website, mail, phone and fax
 * links arrive as URLs, map links as plain text. Expected values come from tables or from outside
 * parsers, Python's for mail links and Node's escape for map addresses. The server address and
 * configuration are shared by the whole process, so the map fixture sets them before each test and
 * puts them back afterwards.
 */
#include "card/itemkinds.h"
#include "cards/view/cardlinks.h"
#include "core/net/serviceaddress.h"
#include "service/account/serverconfig.h"
#include "shell/links/safelink.h"
#include "tests/common/casename.h"
#include "tests/common/recordingopener.h"
#include "tests/common/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace {

// One click and its outcome. A null target means both that nothing is opened and that the call
// returns false.
struct ClickCase {
    int kind;
    const char* text;
    const char* opened;  // nullptr: nothing opened
};

class CardItemLink : public ::testing::TestWithParam<ClickCase> {};

TEST_P(CardItemLink, OpensOnlySafeTargets)
{
    // Has to exist before the click, since it is what catches the link.
    testsupport::RecordingOpener opener;
    const ClickCase c = GetParam();
    const bool result = OpenCardItemLink(c.kind, QString::fromUtf8(c.text));
    // The plain-text way is for map links, and the table has no address rows.
    EXPECT_TRUE(opener.openedTexts.empty());
    if (!c.opened) {
        EXPECT_FALSE(result);
        // front() is safe to stream here: the message is evaluated only when the check fails, and
        // then the list has an element.
        EXPECT_TRUE(opener.opened.empty()) << opener.opened.front().toString().toStdString();
        return;
    }
    EXPECT_TRUE(result);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front().toEncoded().toStdString(), c.opened);
}

// Websites without a scheme get http, and a port is not mistaken for a scheme. Phone texts are
// reduced to their digits and signs, so "ext. 9" simply adds a 9; "#" is escaped because a bare
// one would start a fragment. A plus after a digit, as in "1+2", refuses the text. Names and
// mobile numbers open nothing here. The last row repeats the text refused as an e-mail: as a
// website it is an ordinary host with a user name and a query.
INSTANTIATE_TEST_SUITE_P(
    Table, CardItemLink,
    ::testing::Values(ClickCase{kKindWebsite, "www.example.com", "http://www.example.com"},
                      ClickCase{kKindWebsite, "  example.com/a  ", "http://example.com/a"},
                      ClickCase{kKindWebsite, "example.com:8080/x", "http://example.com:8080/x"},
                      ClickCase{kKindWebsite, "HTTPS://Ex.com/a?b=c", "https://ex.com/a?b=c"},
                      ClickCase{kKindWebsite, "file:///etc/passwd", nullptr},
                      ClickCase{kKindWebsite, "javascript:alert(1)", nullptr},
                      ClickCase{kKindWebsite, "/etc/passwd", nullptr}, ClickCase{kKindWebsite, "smb://h/s", nullptr},
                      ClickCase{kKindWebsite, "", nullptr}, ClickCase{kKindEmail, "a@b?attach=/etc/passwd", nullptr},
                      ClickCase{kKindEmail, "a@b.com&body=x", nullptr},
                      ClickCase{kKindEmail, " zhang.wei@example.com ", "mailto:zhang.wei@example.com"},
                      ClickCase{kKindEmail, "a+b@example.com", "mailto:a%2Bb@example.com"},
                      ClickCase{kKindEmail, "javascript:alert(1)", nullptr}, ClickCase{kKindEmail, "", nullptr},
                      ClickCase{kKindTelephone, "+86 (10) 1234-5678", "tel:+861012345678"},
                      ClickCase{kKindFax, "+86 (10) 1234-5678", "fax:+861012345678"},
                      ClickCase{kKindTelephone, "Tel: 010-8888 ext. 9", "tel:01088889"},
                      ClickCase{kKindTelephone, "*31#10086", "tel:*31%2310086"},
                      ClickCase{kKindTelephone, "no number", nullptr}, ClickCase{kKindTelephone, "1+2", nullptr},
                      ClickCase{kKindName, "www.example.com", nullptr}, ClickCase{kKindMobile, "13800000000", nullptr},
                      ClickCase{kKindWebsite, "a@b?attach=/etc/passwd", "http://a@b?attach=/etc/passwd"}),
    [](const ::testing::TestParamInfo<ClickCase>& info) {
        // GoogleTest needs unique names, and some texts occur in several rows, so the index goes
        // first. The text also has characters that test names may not contain, hence CaseName.
        return testsupport::CaseName(std::to_string(info.index) + " " + std::to_string(info.param.kind) + " "
                                     + info.param.text);
    });

TEST(CardPhoneLink, KeepsDigitsPlusStarAndHash)
{
    // The "#" is still bare at this stage; the click table above shows it as %23 in the opened
    // link.
    EXPECT_EQ(CardPhoneLink("tel", "Tel: 010-8888 #9"), "tel:0108888#9");
    EXPECT_EQ(CardPhoneLink("fax", "传真 (010) 5555"), "fax:0105555");
    // With nothing dialable left the result is empty, not a bare "tel:".
    EXPECT_EQ(CardPhoneLink("tel", "—"), "");
}

// Every mailto link the viewer and the mail page build, read by Python's parser: the addresses
// come back as given and no query survives.
TEST(BuildMailtoUrl, PythonReadsTheAddressesAndNoQuery)
{
    struct MailCase {
        QStringList given;
        QStringList kept;
    };
    const MailCase cases[] = {
        {{"a@b.com"}, {"a@b.com"}},
        {{" first.last@example.com ", "o'neil+x@mail.example.org"},
         {"first.last@example.com", "o'neil+x@mail.example.org"}},
        {{"a@b?attach=/etc/passwd", "ok@example.com"}, {"ok@example.com"}},
        {{"a@b.com&body=x"}, {}},
        {{"x%y#z&w@example.com", "bad address@example.com", "?subject=hi@example.com"},
         {"x%y#z&w@example.com", "?subject=hi@example.com"}},
        {{"user@sub-domain.example.co", "a@b@c.com", ".a@b.com", "a@-b.com"}, {"user@sub-domain.example.co"}},
    };
    QJsonArray urls;
    for (const MailCase& c : cases)
        urls.append(BuildMailtoUrl(c.given));
    // Index 3 is the fourth row, where no address is kept; the link is then empty, not a bare
    // "mailto:". The index must follow if rows are added above it.
    EXPECT_EQ(urls[3].toString(), "");
    // One Python run reads all links. The path is split at commas before each part is unescaped,
    // so an escaped comma would stay inside its address. An unescaped "?" or "#" would land in the
    // query or the fragment, which must both be empty.
    const auto py = testsupport::Run(testsupport::Python3(),
                                     {"-c",
                                      "import json,sys,urllib.parse as u\n"
                                      "out=[]\n"
                                      "for s in json.load(sys.stdin):\n"
                                      "  p=u.urlsplit(s)\n"
                                      "  out.append({'scheme':p.scheme,'query':p.query,'fragment':p.fragment,"
                                      "'to':[u.unquote(x) for x in p.path.split(',')] if p.path else []})\n"
                                      "print(json.dumps(out))"},
                                     QJsonDocument(urls).toJson(QJsonDocument::Compact));
    ASSERT_EQ(py.exitCode, 0) << py.err.constData();
    const QJsonArray parsed = QJsonDocument::fromJson(py.out).array();
    // The loop uses the same index for the links, the answers and the cases, so the counts must
    // agree first.
    ASSERT_EQ(parsed.size(), urls.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        const QJsonObject p = parsed[i].toObject();
        SCOPED_TRACE(urls[i].toString().toStdString());
        EXPECT_EQ(p["query"].toString(), "");
        EXPECT_EQ(p["fragment"].toString(), "");
        QStringList to;
        for (const QJsonValue& v : p["to"].toArray())
            to << v.toString();
        EXPECT_EQ(to, cases[i].kept);
        // An empty link has no scheme to check.
        if (!to.isEmpty()) {
            EXPECT_EQ(p["scheme"].toString(), "mailto");
        }
    }
}

// The map page: the service's web origin and the address escaped as the page's script
// unescapes it; the text reaches the desktop unchanged (no QUrl rewriting "%u").
class CardMapLink : public ::testing::Test {
protected:
    void SetUp() override { SetServerUrl("http://127.0.0.1:8711/qo/"); }
    void TearDown() override
    {
        // Drops the configuration a test may have set, so that its web address does not reach
        // later tests.
        SetServerConfig(nullptr);
        SetServerUrl(previous_);
    }
    void UseWebUrl(const QString& weburl)
    {
        auto config = std::make_shared<tagConfigParam>();
        config->weburl = weburl;
        SetServerConfig(config);
    }
    // Initialised when the fixture is constructed, before SetUp replaces the address, so it holds
    // the value to restore.
    QString previous_ = ServerUrl();
};

TEST_F(CardMapLink, EqualsNodeEscapeOnTheServiceHost)
{
    // Without Node the test fails instead of being skipped.
    ASSERT_TRUE(testsupport::HaveTool("node"));
    // The three cover the forms escape produces: "北" becomes %u5317, "ü" becomes %FC, and in "A/1
    // +" the space becomes %20 while the slash and the plus stay.
    const QStringList addresses = {QString::fromUtf8("北京市海淀区中关村大街1号"),
                                   QString::fromUtf8("Müller-Straße 5, Köln"), "A/1 +"};
    const auto node =
        testsupport::Run("node",
                         {"-e",
                          "let s='';process.stdin.on('data',d=>s+=d).on('end',()=>"
                          "process.stdout.write(JSON.stringify(JSON.parse(s).map(escape))))"},
                         QJsonDocument(QJsonArray::fromStringList(addresses)).toJson(QJsonDocument::Compact));
    ASSERT_EQ(node.exitCode, 0) << node.err.constData();
    const QJsonArray escaped = QJsonDocument::fromJson(node.out).array();
    testsupport::RecordingOpener opener;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        EXPECT_TRUE(OpenCardItemLink(kKindAddress, addresses[i]));
    ASSERT_EQ(opener.openedTexts.size(), size_t(addresses.size()));
    // Only the origin of the service address is used: its path /qo/ does not appear in the link.
    for (qsizetype i = 0; i < addresses.size(); ++i)
        EXPECT_EQ(opener.openedTexts[size_t(i)],
                  "http://127.0.0.1:8711/showMap4PC.html?address=" + escaped[i].toString());
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(CardMapLink, PrefersTheConfiguredWebSiteAndKeepsHttps)
{
    testsupport::RecordingOpener opener;
    // The configured site wins over the service address from SetUp, again with its origin alone:
    // /site/ is dropped.
    UseWebUrl("http://web.example.com:9000/site/");
    EXPECT_TRUE(OpenCardItemLink(kKindAddress, "x"));
    SetServerUrl("https://svc.example.com/qo/");
    // The configured site has the service's host but plain http. The link must keep the service's
    // https.
    UseWebUrl("http://svc.example.com/web/");
    EXPECT_TRUE(OpenCardItemLink(kKindAddress, "y"));
    // An address that is no web address is passed over, and the link falls back to the service.
    UseWebUrl("javascript:alert(1)");
    EXPECT_TRUE(OpenCardItemLink(kKindAddress, "z"));
    // An empty address opens nothing, which is why four clicks leave three links.
    EXPECT_FALSE(OpenCardItemLink(kKindAddress, ""));
    ASSERT_EQ(opener.openedTexts.size(), 3u);
    EXPECT_EQ(opener.openedTexts[0], "http://web.example.com:9000/showMap4PC.html?address=x");
    EXPECT_EQ(opener.openedTexts[1], "https://svc.example.com/showMap4PC.html?address=y");
    EXPECT_EQ(opener.openedTexts[2], "https://svc.example.com/showMap4PC.html?address=z");
}

TEST(OpenBuiltLinkText, OnlyTheGivenOriginWithAPath)
{
    testsupport::RecordingOpener opener;
    const QUrl origin("http://h.example:81");
    // "%u5317" is no valid percent escape, yet it must reach the opener unchanged.
    EXPECT_TRUE(OpenBuiltLinkText("http://h.example:81/p?a=%u5317", origin));
    // Comparing prefixes would accept this and the next link. Here "h.example:81" is the user part
    // and the host is evil.example; in the next the port is 810, not 81.
    EXPECT_FALSE(OpenBuiltLinkText("http://h.example:81@evil.example/p", origin));
    EXPECT_FALSE(OpenBuiltLinkText("http://h.example:810/p", origin));
    EXPECT_FALSE(OpenBuiltLinkText("http://h.example:81", origin));
    // The scheme has to be a web one even if the link matches the given origin, as here and in the
    // next line.
    EXPECT_FALSE(OpenBuiltLinkText("file:///etc/passwd", QUrl("file:///")));
    EXPECT_FALSE(OpenBuiltLinkText("javascript://h.example:81/x", QUrl("javascript://h.example:81")));
    ASSERT_EQ(opener.openedTexts.size(), 1u);
    EXPECT_EQ(opener.openedTexts[0], "http://h.example:81/p?a=%u5317");
}

}  // namespace
