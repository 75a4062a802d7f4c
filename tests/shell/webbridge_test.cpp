/*
 * Checks the pure functions between the web pages and the shell: which command an address stands
 * for, the JavaScript statement that answers it, the picture bytes a page may get, the caption
 * made from a page title, and the addresses built for product and meeting pages. Most cases are
 * tables of input and expected result, and one test runs the statements in Node to read the texts
 * back. The loading bar is driven by calling its tick by hand. The address tests share
 * process-wide state (user, language, server configuration, session cookie), which their fixture
 * sets before each test and clears afterwards, apart from the service address.
 */
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "service/account/serverconfig.h"
#include "shell/web/bridgecommands.h"
#include "shell/web/loadingbar.h"
#include "shell/web/productaddress.h"
#include "tests/common/testsupport.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Matching goes by prefix, so "getcards?x=1" and "reloadall" still find their commands. Other
// means the scheme fits but the rest is unknown, None means the address is not a bridge address at
// all. Case counts in both parts: "Card/getcards" falls to Other, while an upper-case scheme falls
// to None. An http address with a bridge address in its query is None, because only the beginning
// is looked at.
TEST(BridgeCommands, PrefixesDecideInOrderAndCaseSensitively)
{
    using C = TBridgeCommand;
    const struct {
        const char* address;
        C command;
    } cases[] = {
        {"tesvari://card/getcards", C::GetCards},
        {"tesvari://card/getcards?x=1", C::GetCards},
        {"tesvari://native/loading/start", C::LoadingStart},
        {"tesvari://native/loading/end", C::LoadingEnd},
        {"tesvari://product/submit/complete", C::SubmitComplete},
        {"tesvari://webview/reload", C::WebviewReload},
        {"tesvari://webview/reloadall", C::WebviewReload},
        {"tesvari://user/chat?targetcardid=C1&userid=2", C::UserChat},
        {"tesvari://native/getmanudate", C::GetManuDate},
        {"tesvari://native/getimage", C::GetImage},
        {"tesvari://uploadfile/complete", C::UploadComplete},
        {"tesvari://native/publishcardid?cardid=C9", C::PublishCardId},
        {"tesvari://product/submit/close", C::SubmitClose},
        {"tesvari://native/getlocation", C::GetLocation},
        {"tesvari://something/else", C::Other},
        {"tesvari://", C::Other},
        {"tesvari://Card/getcards", C::Other},
        {"TESVARI://card/getcards", C::None},
        {"about:blank", C::None},
        {"http://127.0.0.1/qo/product/route.html?x=tesvari://card/getcards", C::None},
        {"", C::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BridgeCommandOf(QString::fromLatin1(c.address)), c.command) << c.address;
}

// The order of the checks shows in the mixed cases. A loading address is kind 1 even with
// "openlink=true" in its query; after that "openlink=true" makes an address kind 2, a bridge
// address included; a bridge address without it is kind 3, and the rest is 0.
TEST(BridgeCommands, OfferListLinks)
{
    const struct {
        const char* address;
        int kind;
    } cases[] = {
        {"tesvari://native/loading/start", 1},
        {"tesvari://native/loading/end?x=openlink=true", 1},
        {"http://h/p/route.html?action=101&openlink=true", 2},
        {"tesvari://card/getcards?openlink=true", 2},
        {"tesvari://card/getcards", 3},
        {"http://h/p/route.html?openlink=false", 0},
        {"about:blank", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebClientLinkKind(QString::fromLatin1(c.address)), c.kind) << c.address;
}

// The spacing is part of the expectation: the getcards statement has a space after each comma, the
// other two have none.
TEST(BridgeAnswers, StatementsAreByteExact)
{
    EXPECT_EQ(GetCardsAnswer(""), "onTesvariResult('getcards', '', 0);");
    // The double quotes of the JSON stay as they are, since the statement puts the text between
    // single quotes.
    EXPECT_EQ(GetCardsAnswer(R"([{"id":"C1","name":"n","alias":"a"}])"),
              R"(onTesvariResult('getcards', '[{"id":"C1","name":"n","alias":"a"}]', 0);)");
    EXPECT_EQ(ManuDateAnswer("2015-10-15"), R"(onTesvariResult('getmanudate','{"manudate":"2015-10-15"}',0);)");
    EXPECT_EQ(ImageAnswer("iVBORw0KGgo="), R"(onTesvariResult('getimage','{"src":"iVBORw0KGgo="}',0);)");
}

// The page's own JavaScript engine is the judge: each statement runs in Node with a stub
// onTesvariResult, and the texts it receives must equal what was inserted.
TEST(BridgeAnswers, NodeReadsTheInsertedTextsBack)
{
    // Without Node on the machine this test fails; it is not skipped.
    ASSERT_TRUE(testsupport::HaveTool("node"));
    // Each text holds something that could end or change a single-quoted JavaScript string: a
    // quote, a backslash, line breaks, the separators U+2028 and U+2029, or a whole closing
    // sequence. Double quotes matter for the JSON inside it.
    const QStringList aliases = {QStringLiteral("O'Brien"),
                                 QStringLiteral("back\\slash"),
                                 QStringLiteral("say \"hi\""),
                                 QStringLiteral("two\nlines\r\n"),
                                 QString::fromUtf8("名片\u2028段\u2029落"),
                                 QStringLiteral("');alert(1);//")};
    QJsonArray cards;
    for (const QString& a : aliases)
        cards.append(QJsonObject{{"id", "C1"}, {"name", a}, {"alias", a}});
    const QString cardsJson = QString::fromUtf8(QJsonDocument(cards).toJson(QJsonDocument::Compact));
    // The position in this array is how the results are found again: 0 is the card list, 1 the
    // date, 2 the picture, and the plain aliases follow from 3.
    QJsonArray statements{GetCardsAnswer(cardsJson), ManuDateAnswer("2015-10-15"), ImageAnswer("ab+/=")};
    // Inside the card list JSON has already escaped the line breaks and quotes. Inserted alone,
    // the same texts reach the statement's own quoting raw.
    for (const QString& a : aliases)
        statements.append(GetCardsAnswer(a));

    // The statements travel as a JSON array on standard input, so no command-line quoting can
    // alter them. The script compiles each one as a function whose only parameter is
    // onTesvariResult and records the arguments of the calls. For statement 0 it also parses the
    // received text as JSON and appends the aliases found there.
    const auto node = testsupport::Run("node",
                                       {"-e",
                                        "let s='';process.stdin.on('data',d=>s+=d).on('end',()=>{const out=[];"
                                        "for(const st of JSON.parse(s)){const got=[];new Function('onTesvariResult',st)"
                                        "((c,t,r)=>got.push([c,t,r]));out.push(got);}"
                                        "out[0].push(JSON.parse(out[0][0][1]).map(c=>c.alias));"
                                        "process.stdout.write(JSON.stringify(out));})"},
                                       QJsonDocument(statements).toJson(QJsonDocument::Compact));
    // A statement that does not parse throws in Node and ends it with a non-zero code, so the
    // error output is shown here.
    ASSERT_EQ(node.exitCode, 0) << node.err.constData();
    const QJsonArray out = QJsonDocument::fromJson(node.out).array();
    ASSERT_EQ(out.size(), statements.size());

    const QJsonArray first = out[0].toArray();
    ASSERT_EQ(first.size(), 2);  // one call, then the parsed aliases
    EXPECT_EQ(first[0].toArray(), (QJsonArray{"getcards", cardsJson, 0}));
    EXPECT_EQ(first[1].toArray(), QJsonArray::fromStringList(aliases));
    EXPECT_EQ(out[1].toArray()[0].toArray(), (QJsonArray{"getmanudate", R"({"manudate":"2015-10-15"})", 0}));
    EXPECT_EQ(out[2].toArray()[0].toArray(), (QJsonArray{"getimage", R"({"src":"ab+/="})", 0}));
    // Alias i belongs to statement 3 + i. Exactly one call must have come from it, so that the
    // text "');alert(1);//" has stayed inside the string and not become code.
    for (qsizetype i = 0; i < aliases.size(); ++i) {
        const QJsonArray calls = out[3 + i].toArray();
        ASSERT_EQ(calls.size(), 1) << aliases[i].toStdString();
        EXPECT_EQ(calls[0].toArray()[1].toString(), aliases[i]);
    }
}

// Encodes a picture in memory. The buffer writes straight into the returned array, so no file is
// needed.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG of exactly `size` bytes: a real picture padded after its end marker, which
// decoders ignore.
QByteArray JpegOfSize(qsizetype size)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes = Encoded(image, "JPEG");
    // The size asked for must be at least the length of the encoded picture. With a smaller one
    // nothing is appended and the result is longer than asked.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// PNG, GIF and JPEG up to the limit pass byte for byte, a larger JPEG and a BMP are encoded again
// as JPEG, and what is left gives an empty result.
TEST(PageImage, TypesAndTheJpegLimit)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));

    // The limit itself is still allowed: a JPEG of exactly that size comes back unchanged, and one
    // more byte leads to a new encoding.
    const QByteArray atLimit = JpegOfSize(kPageJpegLimit);
    EXPECT_EQ(PageImageBytes(atLimit), atLimit);

    const QByteArray overLimit = JpegOfSize(kPageJpegLimit + 1);
    const QByteArray recoded = PageImageBytes(overLimit);
    // JPEG data begins with these two bytes. The new picture must also fall below the limit and
    // keep its 64 by 64 pixels, so it is not scaled down to get there.
    EXPECT_TRUE(recoded.startsWith("\xFF\xD8"));
    EXPECT_LT(recoded.size(), kPageJpegLimit);
    EXPECT_EQ(QImage::fromData(recoded, "JPEG").size(), QSize(64, 64));

    const QByteArray png = Encoded(picture, "PNG");
    EXPECT_EQ(PageImageBytes(png), png);

    const QByteArray fromBmp = PageImageBytes(Encoded(picture, "BMP"));
    EXPECT_TRUE(fromBmp.startsWith("\xFF\xD8"));
    const QImage decoded = QImage::fromData(fromBmp, "JPEG");
    EXPECT_EQ(decoded.size(), picture.size());
    // JPEG loses a little colour, so the blue value in the middle of the picture may lie between
    // 188 and 212.
    EXPECT_NEAR(qBlue(decoded.pixel(20, 15)), 200, 12);

    // A GIF is recognised by its signature alone and passes unchanged.
    const QByteArray gif = QByteArray("GIF89a") + QByteArray(20, '\1');
    EXPECT_EQ(PageImageBytes(gif), gif);

    // The length 4 is given because the signature ends in a zero byte, which would otherwise be
    // taken for the end of the literal and dropped.
    EXPECT_TRUE(PageImageBytes(QByteArray("II*\0", 4) + QByteArray(40, '\0')).isEmpty());  // TIFF
    EXPECT_TRUE(PageImageBytes(Encoded(picture, "ICO")).isEmpty());
    EXPECT_TRUE(PageImageBytes("text file").isEmpty());
    EXPECT_TRUE(PageImageBytes({}).isEmpty());
}

// A title with "http" in it is hidden even when it is an ordinary sentence, and so is one that
// begins with the given host. The result is then an empty caption, not a shortened title.
TEST(PageCaption, AddressLikeTitlesAreHidden)
{
    EXPECT_EQ(PageCaption("Market", "tesvari.example"), "Market");
    EXPECT_EQ(PageCaption("http://x/route.html", "tesvari.example"), "");
    EXPECT_EQ(PageCaption("see https page", "tesvari.example"), "");
    EXPECT_EQ(PageCaption("tesvari.example/route.html", "tesvari.example"), "");
    EXPECT_EQ(PageCaption("商机", ""), QString::fromUtf8("商机"));
}

// The width is tag * full width / 200, so each tick adds half a percent. At 400 pixels the first
// tick gives 1 * 400 / 200 = 2, and tick 181 gives 362, about nine tenths of the bar. The rest
// stays open until the page has loaded and Stop hides the bar.
TEST(LoadingBar, GrowsHalfAPercentPerTickAndStopsAt181)
{
    QWidget host;
    TLoadingBar bar(&host);
    bar.resize(400, TLoadingBar::kHeight);
    bar.Start();
    // The host is never shown, so isVisible would be false throughout; isVisibleTo asks only
    // whether the bar itself is hidden.
    EXPECT_TRUE(bar.isVisibleTo(&host));
    EXPECT_EQ(bar.Timer()->interval(), 1);
    // The first tick changes the interval from 1 to 10 milliseconds: the bar appears at once and
    // then grows more slowly.
    bar.Tick();
    EXPECT_EQ(bar.Timer()->interval(), 10);
    EXPECT_EQ(bar.Bar()->width(), 2);
    // One tick has been made already, so these 180 bring the tag to 181, where the timer must have
    // stopped.
    for (int i = 1; i < 181; ++i)
        bar.Tick();
    EXPECT_EQ(bar.Tag(), 181);
    EXPECT_EQ(bar.Bar()->width(), 181 * 400 / 200);
    EXPECT_FALSE(bar.Timer()->isActive());
    // 3 * 333 / 200 is 4.995, cut down to 4.
    EXPECT_EQ(TLoadingBar::ProgressWidth(3, 333), 4);  // integer division
    bar.Stop();
    EXPECT_FALSE(bar.isVisibleTo(&host));
    // Starting again must begin from nothing and not from the 181 ticks of the first run.
    bar.Start();
    EXPECT_EQ(bar.Tag(), 0);
    EXPECT_EQ(bar.Bar()->width(), 0);
}

// The logged-in user and a configuration as login leaves them.
class ProductAddress : public ::testing::Test {
protected:
    void SetUp() override
    {
        tagLoginParam user;
        user.userid = QStringLiteral("77");
        g_UserInfo.Set(user);
        g_TcpLangCode = 0;
        SetServerUrl(QStringLiteral("http://127.0.0.1:8090/qo/"));
        SetServiceWebUrl({});
    }
    // The service address is not cleared here; SetUp writes it again before each test of this
    // fixture.
    void TearDown() override
    {
        SetServerConfig(nullptr);
        g_UserInfo.Clear();
        g_TcpLangCode = 0;
        ClearSessionCookie();
    }
    // Replaces the whole configuration with a new one, so an address given in an earlier call does
    // not survive a later call that leaves it out.
    static void Configure(const QString& producturl, const QString& exhiburl = {})
    {
        auto config = std::make_shared<tagConfigParam>();
        config->producturl = producturl;
        config->exhiburl = exhiburl;
        SetServerConfig(config);
    }
};

// The address is the product base, "route.html", the query, and then the user and language. They
// are joined with "&" when there is a query and with "?" when there is none. An empty address
// stays empty and does not become a bare query.
TEST_F(ProductAddress, UserAndLanguageFollowTheQuery)
{
    Configure(QStringLiteral("http://p.example/product/"));
    EXPECT_EQ(BuildProductUrl("?action=304"), "http://p.example/product/route.html?action=304&userid=77&lang=0");
    g_TcpLangCode = 2;
    EXPECT_EQ(BuildProductUrl(""), "http://p.example/product/route.html?userid=77&lang=2");
    EXPECT_EQ(AppendUserAndLang(""), "");
    EXPECT_EQ(AppendUserAndLang("http://a/b?c=1"), "http://a/b?c=1&userid=77&lang=2");
}

TEST_F(ProductAddress, ConfiguredAddressIsUsedAsItStands)
{
    Configure(QStringLiteral("https://p.example/product/"));
    EXPECT_EQ(ProductBaseUrl(), "https://p.example/product/");
    EXPECT_EQ(ServerConfig()->producturl, "https://p.example/product/");
    // Without one, the build's default product pages.
    SetServerConfig(nullptr);
    const QString fallback = ProductBaseUrl();
    // Only the shape of the default is checked, since its text depends on the build.
    EXPECT_TRUE(fallback.startsWith("http") && fallback.endsWith("/product/")) << fallback.toStdString();
    // A configuration with an empty product address counts as none and leads to the same default.
    Configure({});
    EXPECT_EQ(ProductBaseUrl(), fallback);
}

// Tabs 0 to 3 map to the endings 04, 02, 03 and 01, not in rising order; supply puts a 3 before
// them and demand a 2. A tab outside 0 to 3 gives an empty query.
TEST_F(ProductAddress, MarketQueries)
{
    const char* supply[] = {"?action=304", "?action=302", "?action=303", "?action=301"};
    const char* demand[] = {"?action=204", "?action=202", "?action=203", "?action=201"};
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(MarketTabQuery(tab, MarketOffers::Supply), supply[tab]);
        EXPECT_EQ(MarketTabQuery(tab, MarketOffers::Demand), demand[tab]);
    }
    EXPECT_EQ(MarketTabQuery(4, MarketOffers::Supply), "");
    EXPECT_EQ(MarketTabQuery(-1, MarketOffers::Demand), "");
}

// Scheme, host and port must all agree, while the path is free. A missing port equals the scheme's
// default, so port 443 fits the https address. The service's own address from SetUp is the second
// accepted origin, compared as text: "localhost" does not stand for 127.0.0.1.
TEST_F(ProductAddress, BridgeOriginIsTheProductPagesOrTheService)
{
    Configure(QStringLiteral("https://p.example/product/"));
    const struct {
        const char* page;
        bool trusted;
    } cases[] = {
        {"https://p.example/product/route.html?action=1", true},
        {"https://p.example:443/other.html", true},
        {"http://p.example/product/route.html", false},
        {"https://p.example:8443/product/route.html", false},
        {"https://evil.example/product/route.html", false},
        {"http://127.0.0.1:8090/qo/web/x.html", true},
        {"http://127.0.0.1:8091/qo/web/x.html", false},
        {"http://localhost:8090/qo/web/x.html", false},
        {"about:blank", false},
        {"", false},
        {"data:text/html,<a>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBridgeOrigin(QString::fromLatin1(c.page)), c.trusted) << c.page;
}

// The meetings address gets the user id only, even while a session is set, and stays empty if none
// is configured.
TEST_F(ProductAddress, MeetingsHomeCarriesNoSession)
{
    SetSessionCookie("JSESSIONID=0123456789ABCDEF0123456789ABCDEF; Path=/qo");
    Configure({}, QStringLiteral("http://127.0.0.1:8090/qo/exhibit/index.html"));
    EXPECT_EQ(MeetingsHomeUrl(), "http://127.0.0.1:8090/qo/exhibit/index.html?userid=77");
    // The value ends at the semicolon, so the cookie's path is not part of it.
    EXPECT_EQ(SessionIdValue(), "0123456789ABCDEF0123456789ABCDEF");
    Configure({}, {});
    EXPECT_EQ(MeetingsHomeUrl(), "");
    ClearSessionCookie();
    EXPECT_EQ(SessionIdValue(), "");
    // A cookie of another name gives no session id.
    SetSessionCookie("OTHER=1");
    EXPECT_EQ(SessionIdValue(), "");
}

// Over http the host must be the service's, but the port may differ: 9999 passes although the
// service is on 8090. Over https the host is free. Other schemes are refused even for the
// service's host.
TEST_F(ProductAddress, SessionGoesOnlyToTheServiceHostOrHttps)
{
    EXPECT_TRUE(MaySendSessionTo("http://127.0.0.1:9999/exhibit/"));
    EXPECT_TRUE(MaySendSessionTo("https://meetings.example/"));
    EXPECT_FALSE(MaySendSessionTo("http://meetings.example/"));
    EXPECT_FALSE(MaySendSessionTo("ftp://127.0.0.1/"));
    EXPECT_FALSE(MaySendSessionTo(""));
}

}  // namespace
