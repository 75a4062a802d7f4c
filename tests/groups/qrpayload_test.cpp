// The group QR payload: the web site's origin, then the page and the percent-encoded id.
#include "core/net/serviceaddress.h"
#include "groups/qrpayload.h"
#include "tests/common/casename.h"

#include <gtest/gtest.h>

namespace {

struct PayloadCase {
    const char* name;
    const char* server;
    const char* web;
    const char* groupid;
    const char* expected;
};

// GroupQrPayload takes only the id and reads both addresses from process-wide settings, so each
// case changes state that later tests would see. TearDown undoes it after every case: the server
// address goes back to its earlier value, the web address to empty.
class GroupQrPayloadTest : public ::testing::TestWithParam<PayloadCase> {
protected:
    void TearDown() override
    {
        SetServerUrl(server_);
        SetServiceWebUrl({});
    }

private:
    // Initialised while the fixture is constructed, before the test body calls SetServerUrl, so it
    // holds the address from before the case.
    const QString server_ = ServerUrl();
};

// Both addresses have to be set before the payload is built. The web address is set even when the
// case leaves it empty, since that is what selects the service's origin.
TEST_P(GroupQrPayloadTest, OriginPageAndEncodedId)
{
    const PayloadCase& c = GetParam();
    SetServerUrl(QString::fromUtf8(c.server));
    SetServiceWebUrl(QString::fromUtf8(c.web));
    EXPECT_EQ(GroupQrPayload(QString::fromUtf8(c.groupid)), QByteArray(c.expected));
}

// Only scheme, host and port survive from an address: "/site/index.html" and "/qo/" are both
// dropped. In the last case the three UTF-8 bytes of the first character become %E7%BE%A4 and the
// plain digit 1 follows, which reads as "%A41".
const PayloadCase kPayloadCases[] = {
    {"web address with a port", "http://svc.example.com/qo/", "http://www.example.com:8080", "1001",
     "http://www.example.com:8080/qr.html?action=2&groupid=1001&cardremark="},
    {"web address with a path", "http://svc.example.com/qo/", "http://www.example.com/site/index.html", "1001",
     "http://www.example.com/qr.html?action=2&groupid=1001&cardremark="},
    {"https web address stays https", "https://svc.example.com/qo/", "https://www.example.com/", "1001",
     "https://www.example.com/qr.html?action=2&groupid=1001&cardremark="},
    {"no web address: the service origin", "http://127.0.0.1:8090/qo/", "", "1001",
     "http://127.0.0.1:8090/qr.html?action=2&groupid=1001&cardremark="},
    {"ampersand and hash are encoded", "http://svc.example.com/qo/", "http://www.example.com", "a&b#c",
     "http://www.example.com/qr.html?action=2&groupid=a%26b%23c&cardremark="},
    {"non-ascii id as utf-8", "http://svc.example.com/qo/", "http://www.example.com", "群1",
     "http://www.example.com/qr.html?action=2&groupid=%E7%BE%A41&cardremark="},
};

INSTANTIATE_TEST_SUITE_P(Cases, GroupQrPayloadTest, ::testing::ValuesIn(kPayloadCases),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

}  // namespace
