// The ONVIF client's reading of replies (namespace variants, faults,
// chunked and lying lengths), its login maths (published vectors), every
// request template against the ONVIF schemas, and whole sessions against a
// scripted camera on 127.0.0.1 (Digest only, a clock months off, a reply
// that never ends, an address change read back).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <cstring>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "DiagnosticCapture.h"
#include "LoopbackCamera.h"
#include "core/onvif/device/CallPool.h"
#include "core/onvif/search/RangeSurvey.h"
#include "core/onvif/device/ChangeCheck.h"
#include "core/onvif/device/DeviceReplies.h"
#include "core/onvif/device/DeviceRequests.h"
#include "core/onvif/device/FirmwareMessages.h"
#include "core/onvif/device/MediaRequests.h"
#include "core/onvif/device/UserAccounts.h"
#include "core/http/HttpDigest.h"
#include "core/http/Base64.h"
#include "core/http/HttpReply.h"
#include "core/onvif/device/NetworkOnvifService.h"
#include "core/onvif/soap/OnvifXml.h"
#include "core/onvif/device/JpegCheck.h"
#include "core/onvif/device/PosixTimeZone.h"
#include "core/onvif/device/SnapshotCalls.h"
#include "core/onvif/device/SnapshotFetch.h"
#include "core/onvif/soap/SoapEnvelope.h"
#include "core/onvif/soap/SoapReply.h"
#include "core/onvif/soap/SoapTransport.h"
#include "core/onvif/soap/UsernameToken.h"

namespace orvanta::onvif {
namespace {

using namespace std::chrono_literals;

const std::string kInfoBody =
    "<tds:GetDeviceInformationResponse><tds:Manufacturer>Acme</tds:Manufacturer><tds:Model>X1</tds:Model>"
    "<tds:FirmwareVersion>1.2</tds:FirmwareVersion><tds:SerialNumber>S9</tds:SerialNumber>"
    "<tds:HardwareId>H7</tds:HardwareId></tds:GetDeviceInformationResponse>";

std::string Envelope12(const std::string& body, const std::string& prefix = "s") {
    return "<" + prefix + ":Envelope xmlns:" + prefix + "=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\" "
           "xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:ter=\"http://www.onvif.org/ver10/error\">"
           "<" + prefix + ":Body>" + body + "</" + prefix + ":Body></" + prefix + ":Envelope>";
}

std::string Http(const std::string& body, int status = 200) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/soap+xml\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Fault12(const std::string& code, const std::string& subcodes, const std::string& reason) {
    return Envelope12("<s:Fault><s:Code><s:Value>" + code + "</s:Value>" + subcodes + "</s:Code><s:Reason><s:Text "
                      "xml:lang=\"en\">" + reason + "</s:Text></s:Reason></s:Fault>");
}

std::string Sub(const std::string& value, const std::string& inner = "") {
    return "<s:Subcode><s:Value>" + value + "</s:Value>" + inner + "</s:Subcode>";
}

struct ReplyCase {
    const char* what;  // what the row catches
    std::string raw;
    HttpReplyState http;
    OnvifStatus status;
    const char* manufacturer;  // expected when the body is device information
};

std::string Chunked(const std::string& body) {
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t i = 0; i < body.size(); i += 100) {
        const std::string part = body.substr(i, 100);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", part.size());
        out += std::string(size) + (i == 0 ? ";ext=1" : "") + "\r\n" + part + "\r\n";
    }
    return out + "0\r\nX-Trailer: t\r\n\r\n";
}

TEST(OnvifReplies, ShapesMakersSend) {
    std::string nested;
    for (int i = 0; i < 60; ++i) nested += "<a>";
    for (int i = 0; i < 60; ++i) nested += "</a>";
    const std::vector<ReplyCase> cases = {
        {"the common s: prefix", Http(Envelope12(kInfoBody)), HttpReplyState::Ok, OnvifStatus::Ok, "Acme"},
        {"SOAP-ENV as the envelope prefix", Http(Envelope12(kInfoBody, "SOAP-ENV")), HttpReplyState::Ok,
         OnvifStatus::Ok, "Acme"},
        {"env as the envelope prefix", Http(Envelope12(kInfoBody, "env")), HttpReplyState::Ok, OnvifStatus::Ok, "Acme"},
        {"default namespaces on envelope and response, no prefixes at all",
         Http("<Envelope xmlns=\"http://www.w3.org/2003/05/soap-envelope\"><Body><GetDeviceInformationResponse "
              "xmlns=\"http://www.onvif.org/ver10/device/wsdl\"><Manufacturer>Dflt</Manufacturer>"
              "</GetDeviceInformationResponse></Body></Envelope>"),
         HttpReplyState::Ok, OnvifStatus::Ok, "Dflt"},
        {"a prefix redeclared inside the body to the device namespace",
         Http("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:x=\"urn:other\"><e:Body>"
              "<x:GetDeviceInformationResponse xmlns:x=\"http://www.onvif.org/ver10/device/wsdl\"><x:Manufacturer>"
              "Inner</x:Manufacturer></x:GetDeviceInformationResponse></e:Body></e:Envelope>"),
         HttpReplyState::Ok, OnvifStatus::Ok, "Inner"},
        {"tds bound to a foreign namespace is not the device response",
         Http("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:tds=\"urn:not-onvif\"><s:Body>"
              "<tds:GetDeviceInformationResponse><tds:Manufacturer>Fake</tds:Manufacturer>"
              "</tds:GetDeviceInformationResponse></s:Body></s:Envelope>"),
         HttpReplyState::Ok, OnvifStatus::Ok, nullptr},
        {"a chunked reply with an extension and a trailer", Chunked(Envelope12(kInfoBody)), HttpReplyState::Ok,
         OnvifStatus::Ok, "Acme"},
        {"a chunked reply whose last chunk never came",
         Chunked(Envelope12(kInfoBody)).substr(0, Chunked(Envelope12(kInfoBody)).size() - 20), HttpReplyState::CutShort,
         OnvifStatus::Ok, nullptr},
        {"a chunk size that is not hexadecimal", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n",
         HttpReplyState::Malformed, OnvifStatus::Ok, nullptr},
        {"a Content-Length longer than the body sent",
         "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + Envelope12(kInfoBody), HttpReplyState::CutShort,
         OnvifStatus::Ok, nullptr},
        {"two Content-Lengths that disagree",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", HttpReplyState::Malformed,
         OnvifStatus::Ok, nullptr},
        {"bytes past the announced length are dropped",
         Http(Envelope12(kInfoBody)) + "<garbage", HttpReplyState::Ok, OnvifStatus::Ok, "Acme"},
        {"ter:NotAuthorized under env:Sender", Http(Fault12("s:Sender", Sub("ter:NotAuthorized"), "Sender not Authorized"), 400),
         HttpReplyState::Ok, OnvifStatus::NotAuthorized, nullptr},
        {"ActionNotSupported nested two subcodes deep",
         Http(Fault12("s:Receiver", Sub("ter:ActionNotSupported", Sub("ter:NoSuchAction")), "Optional Action Not Implemented"), 500),
         HttpReplyState::Ok, OnvifStatus::NotSupported, nullptr},
        {"a fault whose words name a missing user",
         Http(Fault12("s:Sender", Sub("ter:NotAuthorized"), "User does not exist"), 400), HttpReplyState::Ok,
         OnvifStatus::NoOnvifUser, nullptr},
        {"a fault saying ONVIF is switched off",
         Http(Fault12("s:Receiver", "", "ONVIF is disabled"), 500), HttpReplyState::Ok, OnvifStatus::OnvifDisabled, nullptr},
        {"SOAP 1.1 wsse:FailedAuthentication",
         Http("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><S:Fault><faultcode "
              "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\">"
              "wsse:FailedAuthentication</faultcode><faultstring>bad</faultstring></S:Fault></S:Body></S:Envelope>", 500),
         HttpReplyState::Ok, OnvifStatus::NotAuthorized, nullptr},
        {"a fault of another kind", Http(Fault12("s:Sender", Sub("ter:InvalidArgVal", Sub("ter:InvalidIPv4Address")), "bad address"), 400),
         HttpReplyState::Ok, OnvifStatus::Fault, nullptr},
        {"HTML where SOAP should be", Http("<html><body>login</body></html>"), HttpReplyState::Ok, OnvifStatus::BadReply, nullptr},
        {"not XML at all", Http("Envelope <<<"), HttpReplyState::Ok, OnvifStatus::BadReply, nullptr},
        {"nesting beyond the depth limit", Http(Envelope12(nested)), HttpReplyState::Ok, OnvifStatus::BadReply, nullptr},
        {"a document type declaration (entity expansion)",
         Http("<!DOCTYPE x [<!ENTITY a \"aaaa\">]>" + Envelope12(kInfoBody)), HttpReplyState::Ok, OnvifStatus::BadReply, nullptr},
        {"a reply over the size limit", Http(Envelope12("<x>" + std::string(kMaxXmlBytes, 'a') + "</x>")),
         HttpReplyState::Ok, OnvifStatus::BadReply, nullptr},
        {"no HTTP status line", "SOAP!", HttpReplyState::NotHttp, OnvifStatus::Ok, nullptr},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        HttpReply http;
        ASSERT_EQ(ParseHttpReply(c.raw, http), c.http);
        if (c.http != HttpReplyState::Ok) continue;
        SoapReply reply;
        const OnvifResult r = ReadSoapReply(http.body, reply);
        EXPECT_EQ(r.status, c.status) << r.detail;
        if (!r.ok()) continue;
        OnvifDeviceState state;
        EXPECT_EQ(ReadDeviceInformation(reply.body, state), c.manufacturer != nullptr);
        if (c.manufacturer) EXPECT_EQ(state.manufacturer, c.manufacturer);
    }
}

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/tests/fixtures/onvif/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whole replies as real cameras shape them (files under tests/fixtures/onvif),
// each through the HTTP, SOAP and reply readers the session uses.
TEST(OnvifReplies, FixturesOfRealShapes) {
    const struct {
        const char* file;
        int http;               // the status line's code
        OnvifStatus status;     // what ReadSoapReply makes of the body
        std::size_t digests;    // Digest challenges we can answer
        bool (*read)(const pugi::xml_node&);  // the reader that must take the body, when Ok
    } cases[] = {
        {"soap11-fault-action-not-supported.http", 500, OnvifStatus::NotSupported, 0, nullptr},
        {"soap11-fault-not-authorized.http", 400, OnvifStatus::NotAuthorized, 0, nullptr},
        // HTML, not SOAP: the session answers the challenge; the page is never read as a reply.
        {"html-401-digest-no-qop.http", 401, OnvifStatus::BadReply, 1, nullptr},
        {"html-401-digest-qop.http", 401, OnvifStatus::BadReply, 2, nullptr},
        {"device-information-ns1-prefix.http", 200, OnvifStatus::Ok, 0,
         [](const pugi::xml_node& b) {
             OnvifDeviceState s;
             return ReadDeviceInformation(b, s) && s.manufacturer == "Oddprefix";
         }},
        {"network-interfaces-mac-bare.http", 200, OnvifStatus::Ok, 0,
         [](const pugi::xml_node& b) {
             std::vector<NetworkInterfaceInfo> n;
             return ReadNetworkInterfaces(b, n) && MainInterface(n) && !MainInterface(n)->mac.empty();
         }},
        {"network-interfaces-mac-dots.http", 200, OnvifStatus::Ok, 0,
         [](const pugi::xml_node& b) {
             std::vector<NetworkInterfaceInfo> n;
             return ReadNetworkInterfaces(b, n) && MainInterface(n) && MainInterface(n)->ipv4.address == "192.168.1.108";
         }},
        {"services-media2-only.http", 200, OnvifStatus::Ok, 0,
         [](const pugi::xml_node& b) {
             MediaServices m;
             std::string media1;
             return ReadMediaServices(b, m) && m.media.empty() &&
                    m.media2 == "http://192.168.1.108:8899/onvif/media2_service" &&
                    !ReadMediaAddressFromServices(b, media1);
         }},
        {"media2-profiles.http", 200, OnvifStatus::Ok, 0,
         [](const pugi::xml_node& b) {
             std::vector<std::string> t, t1;
             return ReadProfileTokens(b, t, true) && t == std::vector<std::string>{"MainStream", "SubStream"} &&
                    !ReadProfileTokens(b, t1);
         }},
        {"media2-stream-uri.http", 200, OnvifStatus::Ok, 0,
         [](const pugi::xml_node& b) {
             std::string uri;
             return ReadStreamUri(b, uri, true) && uri == "rtsp://192.168.1.108:554/Streaming/Channels/101";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string raw = Fixture(c.file);
        ASSERT_FALSE(raw.empty());
        HttpReply http;
        ASSERT_EQ(ParseHttpReply(raw, http), HttpReplyState::Ok);
        EXPECT_EQ(http.status, c.http);
        const std::vector<DigestChallenge> offered = ParseDigestChallenges(http.Values("WWW-Authenticate"));
        EXPECT_EQ(offered.size(), c.digests);
        if (const std::optional<DigestChallenge> best = StrongestChallenge(offered)) {
            // Answered in the form offered: with qop (and the stronger hash) where the
            // camera asks for it, the older form without where it does not.
            const std::string answer = DigestAuthorization(*best, "admin", "pw", "POST", kDeviceServicePath, "c", 1);
            EXPECT_EQ(answer.find("qop=auth") != std::string::npos, c.digests == 2) << answer;
            if (c.digests == 2) EXPECT_EQ(best->algorithm, "SHA-256");
        }
        SoapReply reply;
        const OnvifResult r = ReadSoapReply(http.body, reply);
        EXPECT_EQ(r.status, c.status) << r.detail;
        if (c.read) EXPECT_TRUE(r.ok() && c.read(reply.body));
    }
}

// A megabyte of attributes made each name lookup walk thousands of them:
// seconds of CPU for one reply. Refused now by count, within the call's
// time, and a deadline already passed is a timeout, not a bad reply.
TEST(OnvifReplies, AttributeFloodsAreBoundedAndTimed) {
    std::string attributes, children;
    for (int i = 0; i < 26000; ++i) attributes += " a" + std::to_string(i) + "=\"x\"";
    for (int i = 0; i < 20000; ++i) children += "<tds:NetworkInterfaces/>";
    const struct {
        const char* what;
        std::string body;
    } floods[] = {
        {"26k attributes on the response", "<tds:GetNetworkInterfacesResponse" + attributes + ">" + children.substr(0, 200000) +
                                                "</tds:GetNetworkInterfacesResponse>"},
        {"200 attributes on each of many elements", [] {
             std::string many, own;
             for (int i = 0; i < 200; ++i) own += " b" + std::to_string(i) + "=\"1\"";
             for (int i = 0; i < 200; ++i) many += "<tds:NetworkInterfaces" + own + "/>";
             return "<tds:GetNetworkInterfacesResponse>" + many + "</tds:GetNetworkInterfacesResponse>";
         }()},
        {"40k elements", "<tds:GetNetworkInterfacesResponse>" + children + children + "</tds:GetNetworkInterfacesResponse>"},
    };
    for (const auto& f : floods) {
        SCOPED_TRACE(f.what);
        const std::string text = Envelope12(f.body);
        ASSERT_LE(text.size(), kMaxXmlBytes);
        SoapReply reply;
        const auto start = std::chrono::steady_clock::now();
        const OnvifResult r = ReadSoapReply(text, reply);
        std::vector<NetworkInterfaceInfo> nics;
        if (r.ok()) ReadNetworkInterfaces(reply.body, nics);
        EXPECT_EQ(r.status, OnvifStatus::BadReply);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
    SoapReply late;
    EXPECT_EQ(ReadSoapReply(Envelope12(kInfoBody), late, Deadline::After(1, Deadline::Clock::now() - 1s)).status,
              OnvifStatus::TimedOut);
    // A generated SOAP stack declares every namespace it knows on the envelope.
    std::string declared;
    for (int i = 0; i < 60; ++i) declared += " xmlns:n" + std::to_string(i) + "=\"urn:n" + std::to_string(i) + "\"";
    SoapReply many;
    EXPECT_TRUE(ReadSoapReply("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"" + declared +
                                  "><s:Body><x/></s:Body></s:Envelope>",
                              many)
                    .ok());
}

// The reply readers on the shapes that differ between makers.
TEST(OnvifReplies, SettingsAndMediaReaders) {
    SoapReply r;
    ASSERT_TRUE(ReadSoapReply(Envelope12("<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\">"
                                         "<tt:Enabled>true</tt:Enabled><tt:Info><tt:HwAddress>00-11-22-AA-BB-CC</tt:HwAddress>"
                                         "</tt:Info><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config><tt:Manual><tt:Address>"
                                         "10.1.2.3</tt:Address><tt:PrefixLength>16</tt:PrefixLength></tt:Manual><tt:FromDHCP>"
                                         "<tt:Address>10.9.9.9</tt:Address><tt:PrefixLength>8</tt:PrefixLength></tt:FromDHCP>"
                                         "<tt:DHCP>false</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces>"
                                         "</tds:GetNetworkInterfacesResponse>"),
                              r)
                    .ok());
    std::vector<NetworkInterfaceInfo> nics;
    ASSERT_TRUE(ReadNetworkInterfaces(r.body, nics));
    const auto main = MainInterface(nics);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->mac, "00:11:22:aa:bb:cc");
    EXPECT_EQ(Ipv4Text(main->ipv4), "10.1.2.3/16");  // manual, not the stale DHCP lease

    SoapReply dns;
    ASSERT_TRUE(ReadSoapReply(Envelope12("<tds:GetDNSResponse><tds:DNSInformation><tt:FromDHCP>true</tt:FromDHCP>"
                                         "<tt:DNSFromDHCP><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.53</tt:IPv4Address>"
                                         "</tt:DNSFromDHCP><tt:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>203.0.113.53"
                                         "</tt:IPv4Address></tt:DNSManual></tds:DNSInformation></tds:GetDNSResponse>"),
                              dns)
                    .ok());
    std::vector<std::string> servers;
    ASSERT_TRUE(ReadDns(dns.body, servers));
    EXPECT_EQ(servers, std::vector<std::string>{"192.0.2.53"});  // the ones in use

    SoapReply services;
    ASSERT_TRUE(ReadSoapReply(Envelope12("<tds:GetServicesResponse><tds:Service><tds:Namespace>http://www.onvif.org/"
                                         "ver10/device/wsdl</tds:Namespace><tds:XAddr>http://x/dev</tds:XAddr></tds:Service>"
                                         "<tds:Service><tds:Namespace>http://www.onvif.org/ver10/media/wsdl</tds:Namespace>"
                                         "<tds:XAddr>http://192.0.2.99:8080/onvif/media</tds:XAddr></tds:Service>"
                                         "</tds:GetServicesResponse>"),
                              services)
                    .ok());
    std::string media;
    ASSERT_TRUE(ReadMediaAddressFromServices(services.body, media));
    ServiceUrl reported;
    ASSERT_TRUE(ParseServiceUrl(media, reported));
    // The host the camera names for itself is replaced by the one we reached.
    EXPECT_EQ(FormatServiceUrl(ReachableServiceUrl(reported, ServiceUrl{"169.254.7.7", "80", "/onvif/device_service"})),
              "http://169.254.7.7:8080/onvif/media");
}

TEST(OnvifLogin, PublishedVectors) {
    // WS-Security UsernameToken PasswordDigest as ONVIF's core document gives it.
    const auto nonce = Base64Decode("LKqI6G/AikKCQrN0zqZFlg==");
    ASSERT_TRUE(nonce);
    EXPECT_EQ(nonce->size(), 16u);
    EXPECT_EQ(PasswordDigest(*nonce, "2010-09-16T07:50:45Z", "userpassword"), "tuOSpGlFlIXsozq4HFNeeGeFLEI=");
    EXPECT_EQ(Base64Encode(*nonce), "LKqI6G/AikKCQrN0zqZFlg==");

    // RFC 7616 section 3.9.1: one challenge in MD5 and SHA-256.
    const std::string params =
        " realm=\"http-auth@example.org\", qop=\"auth, auth-int\", nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
        "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"";
    const auto challenges =
        ParseDigestChallenges({"Digest" + params + ", algorithm=MD5", "Basic realm=\"x\", Digest algorithm=SHA-256," + params});
    ASSERT_EQ(challenges.size(), 2u);
    const std::string cnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
    const struct {
        const DigestChallenge& c;
        const char* response;
    } rfc[] = {{challenges[0], "8ca523f5e9506fed4657c9700eebdbec"},
               {challenges[1], "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1"}};
    for (const auto& v : rfc) {
        SCOPED_TRACE(v.c.algorithm);
        EXPECT_TRUE(v.c.qopAuth);
        const std::string auth = DigestAuthorization(v.c, "Mufasa", "Circle of Life", "GET", "/dir/index.html", cnonce, 1);
        EXPECT_NE(auth.find(std::string("response=\"") + v.response + "\""), std::string::npos) << auth;
        EXPECT_NE(auth.find("nc=00000001"), std::string::npos);
        EXPECT_NE(auth.find("opaque=\"FQhe"), std::string::npos);
    }
    EXPECT_EQ(StrongestChallenge(challenges)->algorithm, "SHA-256");

    // Created carries milliseconds in UTC; every header has its own nonce.
    const auto at = std::chrono::system_clock::from_time_t(1284623445) + 7ms;
    EXPECT_EQ(CreatedText(at), "2010-09-16T07:50:45.007Z");
    const auto a = SecurityHeader("u", "p", at), b = SecurityHeader("u", "p", at);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
}

TEST(OnvifRequests, ValuesAreEscapedAndChangesChecked) {
    const SoapCall call = SetHostnameCall("a<b>&\"c\x01");
    EXPECT_NE(call.body.find("a&lt;b&gt;&amp;&quot;c</tds:Name>"), std::string::npos);
    std::string why;
    OnvifChange bad;
    bad.ipv4 = OnvifIpv4{false, "224.0.0.1", 24};
    EXPECT_FALSE(CheckChange(bad, why));
    bad.ipv4 = OnvifIpv4{false, "10.0.0.2", 33};
    EXPECT_FALSE(CheckChange(bad, why));
    OnvifChange name;
    name.hostname = "cam one";
    EXPECT_FALSE(CheckChange(name, why));
    OnvifChange ntp;
    ntp.ntp = std::vector<std::string>{"pool.ntp.org", "10.0.0.1"};
    EXPECT_TRUE(CheckChange(ntp, why)) << why;
    EXPECT_EQ(TzifFooter(std::string("TZif2") + std::string(40, '\0') + "\nCET-1CEST,M3.5.0,M10.5.0/3\n"),
              "CET-1CEST,M3.5.0,M10.5.0/3");
}

// WWW-Authenticate as cameras write it: one row a header set, with what is
// answered (the strongest Digest we can compute) or nothing.
TEST(OnvifLogin, DigestChallengesAsCamerasWriteThem) {
    const struct {
        const char* what;
        std::vector<std::string> headers;
        std::size_t count;
        const char* algorithm;  // of the strongest, "" when none
        bool qopAuth;
        bool stale;
    } rows[] = {
        {"Basic and Digest in one header", {"Basic realm=\"a\", Digest realm=\"b\", nonce=\"n\", qop=\"auth\""}, 1, "MD5", true, false},
        {"a token68 scheme before Digest", {"Negotiate YII=, Digest realm=\"b\", nonce=\"n\""}, 1, "MD5", false, false},
        {"an algorithm we cannot compute is left out",
         {"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-512-256", "Digest realm=\"r\", nonce=\"m\", algorithm=MD5-sess, qop=auth"},
         1, "MD5-sess", true, false},
        {"auth-int only: answered without qop", {"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\""}, 1, "MD5", false, false},
        {"a stale nonce", {"Digest realm=\"r\", nonce=\"n\", stale=TRUE, algorithm=SHA-256"}, 1, "SHA-256", false, true},
        {"a quoted realm with an escaped quote and commas",
         {"Digest realm=\"cam \\\"1\\\", lobby\", nonce=\"n\""}, 1, "MD5", false, false},
        {"no nonce: nothing to answer", {"Digest realm=\"r\""}, 0, "", false, false},
        {"stray separators", {"=, ,Digest ,, nonce=n,="}, 1, "MD5", false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto challenges = ParseDigestChallenges(r.headers);
        EXPECT_EQ(challenges.size(), r.count);
        const auto best = StrongestChallenge(challenges);
        ASSERT_EQ(best.has_value(), *r.algorithm != '\0');
        if (!best) continue;
        EXPECT_EQ(best->algorithm, r.algorithm);
        EXPECT_EQ(best->qopAuth, r.qopAuth);
        EXPECT_EQ(best->stale, r.stale);
        // The answer quotes what it repeats, so a realm cannot end the header's field early.
        const std::string auth = DigestAuthorization(*best, "a\"b", "p", "POST", "/onvif/device_service", "c", 1);
        EXPECT_NE(auth.find("username=\"a\\\"b\""), std::string::npos) << auth;
    }
    EXPECT_EQ(ParseDigestChallenges({"Digest realm=\"cam \\\"1\\\", lobby\", nonce=\"n\""}).front().realm, "cam \"1\", lobby");
}

// Every request we send, checked against the ONVIF schemas kept in the
// repository by our own checker (python3-lxml, which the install script
// brings).
TEST(OnvifRequests, EveryTemplateValidatesAgainstTheSchemas) {
    const std::string checker = std::string(ORVANTA_SOURCE_DIR) + "/tools/onvifcheck/onvifcheck.py";
    ASSERT_TRUE(std::filesystem::exists(checker)) << checker;
    // The distribution's interpreter, where python3-lxml installs.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (std::system((python + " -c 'import lxml' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3-lxml is not installed (scripts/install-deps installs it)";
    DateTimeSetting full{false, true, "CET-1CEST,M3.5.0,M10.5.0/3", std::chrono::system_clock::now()};
    DateTimeSetting zoneOnly{true, false, "UTC0", std::nullopt};
    std::vector<SoapCall> calls = {
        DeviceCall("GetSystemDateAndTime"), DeviceCall("GetDeviceInformation"), DeviceCall("GetNetworkInterfaces"),
        DeviceCall("GetNetworkDefaultGateway"), DeviceCall("GetDNS"), DeviceCall("GetNTP"), DeviceCall("GetHostname"),
        DeviceCall("GetUsers"), DeviceCall("GetEndpointReference"), DeviceCall("SystemReboot"), GetCapabilitiesCall(),
        GetServicesCall(), GetProfilesCall(), GetStreamUriCall("profile_1"), GetProfiles2Call(),
        GetStreamUri2Call("profile_1"),
        SetNetworkInterfacesCall("eth0", {false, "192.168.5.20", 24}), SetNetworkInterfacesCall("eth0", {true, "", 0}),
        SetNetworkDefaultGatewayCall("192.168.5.1"), SetDnsCall({"192.168.5.1", "198.51.100.53"}),
        SetNtpCall({"pool.ntp.org", "192.168.5.1"}), SetHostnameCall("cam-1"), SetSystemDateAndTimeCall(full),
        SetSystemDateAndTimeCall(zoneOnly), SetUserCall("admin", "n3w<pass>", "Administrator"),
        StartFirmwareUpgradeCall(), UpgradeSystemFirmwareCall(), SetSystemFactoryDefaultSoftCall(),
        GetProfilesWithEncoder2Call(), GetVideoEncoderOptionsCall("vec_1", "profile_1", false),
        GetVideoEncoderOptionsCall("vec_1", "", true), GetVideoEncoderOptionsCall("", "profile_1", true),
        CreateUserCall("recorder", "p&w", "Operator"), DeleteUserCall("recorder"),
        GetSnapshotUriCall("profile_1", false), GetSnapshotUriCall("profile_1", true)};
    // Both encoder shapes, as read from cameras (Media wants every element
    // back, Media2 its GOP as an attribute), and a JPEG one without a GOP.
    OnvifVideoEncoder encoder;
    encoder.token = "vec_1";
    encoder.name = "encoder <1>";
    encoder.encoding = "H264";
    encoder.width = 1280;
    encoder.height = 720;
    encoder.fpsLimit = 12.5;
    encoder.bitrateKbps = 4096;
    encoder.gop = 30;
    encoder.quality = 4.5;
    encoder.h264Profile = "High";
    for (const bool media2 : {false, true}) {
        calls.push_back(SetVideoEncoderCall(encoder, media2));
        OnvifVideoEncoder jpeg = encoder;
        jpeg.encoding = "JPEG";
        jpeg.gop = 0;
        jpeg.hasConstantBitRate = true;
        calls.push_back(SetVideoEncoderCall(jpeg, media2));
    }
    const auto dir = std::filesystem::temp_directory_path() / ("onvif_requests_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Runs the checker on envelopes around `bodies`: its exit status and what it printed.
    auto check = [&](const std::vector<std::string>& bodies) {
        std::string files;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const auto file = dir / (std::to_string(i) + ".xml");
            std::ofstream(file) << SoapEnvelope(*SecurityHeader("admin", "pw", std::chrono::system_clock::now()), bodies[i]);
            files += " " + file.string();
        }
        const int rc = std::system((python + " " + checker + files + " >" + (dir / "out.txt").string() + " 2>&1").c_str());
        std::ifstream out(dir / "out.txt");
        return std::pair{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1,
                         std::string((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>())};
    };
    std::vector<std::string> bodies;
    for (const auto& call : calls) bodies.push_back(call.body);
    const auto [rc, report] = check(bodies);
    EXPECT_EQ(rc, 0) << report;
    // A checker that passes everything would pass the above too: a request
    // with a child the schema does not have must be named.
    const auto [offRc, offReport] =
        check({R"(<tds:SetHostname xmlns:tds="http://www.onvif.org/ver10/device/wsdl"><tds:Label>x</tds:Label></tds:SetHostname>)"});
    EXPECT_EQ(offRc, 1) << offReport;
    EXPECT_NE(offReport.find("Label': This element is not expected"), std::string::npos) << offReport;
    std::filesystem::remove_all(dir);
}

// The fake camera's card, as it reports it (no separators, capitals, as
// some makers write it).
const std::string kCameraMac = "00047D0EB85C";
const MacAddress kCameraMacValue = *MacAddress::Parse("00047D0EB85C");

// What the link layer shows: the fake camera at 127.0.0.1, a neighbour at
// 127.0.0.2 with a card of its own.
hostnet::LinkLayerAnswer LoopbackLink(const std::string& address, const std::string&, const std::string&) {
    if (address == "127.0.0.1") return {hostnet::LinkLayerStatus::Found, kCameraMacValue, ""};
    if (address == "127.0.0.2") return {hostnet::LinkLayerStatus::Found, *MacAddress::Parse("02:00:00:00:06:66"), ""};
    return {hostnet::LinkLayerStatus::Routed, {}, "beyond a router"};
}

// A new fixed address is the loopback camera's, on its own port.
ServiceUrl AtLoopback(ServiceUrl url) {
    url.host = "127.0.0.1";
    return url;
}

// A scripted ONVIF camera on 127.0.0.1: state in a map, answers by action.
class FakeCamera {
public:
    std::map<std::string, std::string> state = {{"address", "192.168.0.90"}, {"prefix", "24"}, {"hostname", "cam"},
                                                {"gateway", "192.168.0.1"}, {"tz", "UTC0"}, {"password", "pw"}};
    bool digestOnly = false;
    std::string digestPassword = "pw";  // the response it takes, checked by its length only
    bool noAnonymousTime = false;       // the clock only after a login; its HTTP Date tells the time
    bool anonymousFault = false;        // ... and says so with a plain fault, no Date
    bool onvifOff = false;              // the web server answers, the ONVIF service is gone
    bool freshNonces = false;           // a new Digest nonce with every challenge
    bool checkToken = false;            // checks each UsernameToken against state["password"]
    bool dropOnMove = false;            // takes a new address without answering the request
    bool noEndpointReference = false;   // GetEndpointReference not offered
    bool ignoreHostname = false;
    bool rebootNeeded = false;
    std::map<std::string, std::string> refuse;  // action -> the ter: subcode its fault carries
    bool keepsManualClock = false;      // takes SetSystemDateAndTime, stays on its own clock
    int lateMove = 0;                   // answers as before the move for this many clock reads
    int upAfterReboot = -1;             // clock reads answered after SystemReboot before it goes silent (-1: never)
    std::chrono::seconds clockOff{0};
    // Firmware: what GetDeviceInformation tells, whether StartFirmwareUpgrade
    // is offered, whether the upload asks for HTTP Digest first, and the
    // version an image brings (the same: the camera keeps its own).
    std::string firmware = "1.2";
    bool offersStartFirmwareUpgrade = true;
    bool uploadNeedsDigest = false;
    std::string firmwareAfter = "1.3";
    std::string uploadPort;  // where the upload address points (the camera names another host)
    std::string upload;      // the last upload request, whole
    std::vector<std::string> actions;
    std::vector<std::string> created;  // the Created of every signed request

    LoopbackCamera::Turn Answer(const std::string& request) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::smatch m;
        std::regex_search(request, m, std::regex("action=\"[^\"]*/(\\w+)\""));
        std::string action = m.size() > 1 ? m[1].str() : "";
        if (request.rfind("POST /firmware/", 0) == 0) action = "upload";
        else if (request.find("<tds:UpgradeSystemFirmware>") != std::string::npos) action = "UpgradeSystemFirmware";
        actions.push_back(action);
        if (action == "upload" || action == "UpgradeSystemFirmware") {
            upload = request;
            if (action == "upload" && uploadNeedsDigest && request.find("Authorization: Digest") == std::string::npos)
                return {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"cam\", qop=\"auth\", "
                        "nonce=\"u1\"\r\nContent-Length: 0\r\n\r\n"};
            firmware = firmwareAfter;
            if (action == "upload") return {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nok\n"};
            return {Http(Envelope12("<tds:UpgradeSystemFirmwareResponse><tds:Message>Upgrading</tds:Message>"
                                    "</tds:UpgradeSystemFirmwareResponse>"))};
        }
        if (std::regex_search(request, m, std::regex("<wsu:Created>([^<]+)</wsu:Created>"))) created.push_back(m[1]);
        if (onvifOff) return {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot here."};
        // Restarting: up as before for a few clock reads, then one silent
        // request, then up again.
        if (rebooted_ && action == "GetSystemDateAndTime" && upAfterReboot >= 0 && upAfterReboot-- == 0) {
            rebooted_ = false;
            return {"", false, 0, 0};
        }
        const bool signedRequest = request.find("<wsse:Username>admin</wsse:Username>") != std::string::npos;
        if (anonymousFault && !signedRequest)
            return {Http(Fault12("s:Sender", "", "An error was discovered processing the &lt;wsse:Security&gt; header"), 400)};
        if (noAnonymousTime && !signedRequest) {
            const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + clockOff);
            char date[64];
            std::tm u{};
            gmtime_r(&t, &u);
            std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &u);
            return {"HTTP/1.1 401 Unauthorized\r\nDate: " + std::string(date) + "\r\nContent-Length: 0\r\n\r\n"};
        }
        // A nonce count no higher than the last one seen is a replay to a
        // strict camera, whichever connection it came on.
        std::smatch nc;
        const bool countUsed = std::regex_search(request, nc, std::regex("nc=([0-9a-fA-F]{8})")) &&
                               std::stoul(nc[1].str(), nullptr, 16) <= std::exchange(highestCount_, std::max(highestCount_, std::stoul(nc[1].str(), nullptr, 16)));
        if (digestOnly && action != "GetSystemDateAndTime" &&
            (request.find("Authorization: Digest") == std::string::npos || digestPassword != "pw" || countUsed))
            return {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"cam\", qop=\"auth\", nonce=\"n" +
                    std::to_string(freshNonces ? actions.size() : 1) + "\", algorithm=SHA-256\r\nContent-Length: 0\r\n\r\n"};
        const auto field = [&](const char* tag) {
            std::smatch f;
            if (!std::regex_search(request, f, std::regex(std::string("<tt:") + tag + ">([^<]*)<"))) return std::string();
            return std::regex_replace(f[1].str(), std::regex("&amp;"), "&");
        };
        if (checkToken && action != "GetSystemDateAndTime") {
            std::smatch t;
            const bool ok = std::regex_search(request, t, std::regex("PasswordDigest\">([^<]+)<.*<wsse:Nonce[^>]*>([^<]+)<"
                                                                     ".*<wsu:Created>([^<]+)<")) &&
                            PasswordDigest(Base64Decode(t[2].str()).value_or(""), t[3].str(), state["password"]) == t[1].str() &&
                            // Created within five minutes of the camera's own clock.
                            t[3].str().substr(0, 15) == CreatedText(std::chrono::system_clock::now() + clockOff).substr(0, 15);
            if (!ok) return {Http(Fault12("s:Sender", Sub("ter:NotAuthorized"), "Sender not Authorized"), 400)};
        }
        if (const auto it = refuse.find(action); it != refuse.end())
            return {Http(Fault12("s:Sender", Sub("ter:" + it->second), "refused"), 400)};
        std::string body;
        if (action == "GetSystemDateAndTime" && !pending_.empty() && --lateMove <= 0) {
            for (const auto& [key, value] : pending_) state[key] = value;
            pending_.clear();
        }
        if (action == "GetSystemDateAndTime") {
            const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + clockOff);
            std::tm u{};
            gmtime_r(&t, &u);
            body = "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>" +
                   (state["clock"].empty() ? std::string("Manual") : state["clock"]) + "</tt:DateTimeType>"
                   "<tt:DaylightSavings>false</tt:DaylightSavings><tt:TimeZone><tt:TZ>" + state["tz"] +
                   "</tt:TZ></tt:TimeZone><tt:UTCDateTime><tt:Time><tt:Hour>" + std::to_string(u.tm_hour) +
                   "</tt:Hour><tt:Minute>" + std::to_string(u.tm_min) + "</tt:Minute><tt:Second>" +
                   std::to_string(u.tm_sec) + "</tt:Second></tt:Time><tt:Date><tt:Year>" + std::to_string(u.tm_year + 1900) +
                   "</tt:Year><tt:Month>" + std::to_string(u.tm_mon + 1) + "</tt:Month><tt:Day>" + std::to_string(u.tm_mday) +
                   "</tt:Day></tt:Date></tt:UTCDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>";
        } else if (action == "GetDeviceInformation") {
            body = std::regex_replace(kInfoBody, std::regex("<tds:FirmwareVersion>[^<]*<"),
                                      "<tds:FirmwareVersion>" + firmware + "<");
        } else if (action == "StartFirmwareUpgrade" && offersStartFirmwareUpgrade) {
            body = "<tds:StartFirmwareUpgradeResponse><tds:UploadUri>http://192.0.2.77:" + uploadPort +
                   "/firmware/1</tds:UploadUri><tds:UploadDelay>PT0S</tds:UploadDelay><tds:ExpectedDownTime>PT1S"
                   "</tds:ExpectedDownTime></tds:StartFirmwareUpgradeResponse>";
        } else if (action == "GetEndpointReference" && !noEndpointReference) {
            body = "<tds:GetEndpointReferenceResponse><tds:GUID>6a3e0c1e-0000-4000-8000-00000000cafe</tds:GUID>"
                   "</tds:GetEndpointReferenceResponse>";
        } else if (action == "GetNetworkInterfaces") {
            const std::string kind = state["dhcp"] == "true" ? "FromDHCP" : "Manual";
            body = "<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true</tt:Enabled>"
                   "<tt:Info><tt:HwAddress>" + kCameraMac + "</tt:HwAddress></tt:Info><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config><tt:" + kind +
                   "><tt:Address>" + state["address"] + "</tt:Address><tt:PrefixLength>" + state["prefix"] +
                   "</tt:PrefixLength></tt:" + kind + "><tt:DHCP>" +
                   (state["dhcp"] == "true" ? "true" : "false") + "</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>";
        } else if (action == "GetNetworkDefaultGateway") {
            body = "<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway><tt:IPv4Address>" + state["gateway"] +
                   "</tt:IPv4Address></tds:NetworkGateway></tds:GetNetworkDefaultGatewayResponse>";
        } else if (action == "GetHostname") {
            body = "<tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP><tt:Name>" +
                   state["hostname"] + "</tt:Name></tds:HostnameInformation></tds:GetHostnameResponse>";
        } else if (action == "SetHostname") {
            std::smatch f;
            if (!ignoreHostname && std::regex_search(request, f, std::regex("<tds:Name>([^<]*)<"))) state["hostname"] = f[1];
            body = "<tds:SetHostnameResponse/>";
        } else if (action == "SetNetworkInterfaces") {
            auto& into = lateMove > 0 ? pending_ : state;
            into["dhcp"] = field("DHCP");
            into["address"] = into["dhcp"] == "true" ? "10.20.30.99" : field("Address");  // what its DHCP server gave
            into["prefix"] = into["dhcp"] == "true" ? "24" : field("PrefixLength");
            if (dropOnMove) return {"", false, 0, 0};
            body = std::string("<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>") +
                   (rebootNeeded ? "true" : "false") + "</tds:RebootNeeded></tds:SetNetworkInterfacesResponse>";
        } else if (action == "SetNetworkDefaultGateway") {
            std::smatch f;
            if (std::regex_search(request, f, std::regex("<tds:IPv4Address>([^<]*)<"))) state["gateway"] = f[1];
            body = "<tds:SetNetworkDefaultGatewayResponse/>";
        } else if (action == "GetUsers") {
            body = "<tds:GetUsersResponse><tds:User><tt:Username>guest</tt:Username><tt:UserLevel>User</tt:UserLevel>"
                   "</tds:User><tds:User><tt:Username>admin</tt:Username><tt:UserLevel>Administrator</tt:UserLevel>"
                   "</tds:User></tds:GetUsersResponse>";
        } else if (action == "SetUser") {
            if (field("UserLevel") != "Administrator") return {Http(Fault12("s:Sender", "", "level lost"), 400)};
            state["password"] = field("Password");
            body = "<tds:SetUserResponse/>";
        } else if (action == "SetNTP") {
            state["ntp"] = field("IPv4Address").empty() ? field("DNSname") : field("IPv4Address");
            body = "<tds:SetNTPResponse/>";
        } else if (action == "GetNTP") {
            body = "<tds:GetNTPResponse><tds:NTPInformation><tt:FromDHCP>false</tt:FromDHCP>" +
                   (state["ntp"].empty() ? std::string()
                                         : "<tt:NTPManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>" + state["ntp"] +
                                               "</tt:IPv4Address></tt:NTPManual>") +
                   "</tds:NTPInformation></tds:GetNTPResponse>";
        } else if (action == "SetSystemDateAndTime") {
            std::smatch type;
            if (std::regex_search(request, type, std::regex("<tds:DateTimeType>([^<]*)<")) && !keepsManualClock)
                state["clock"] = type[1];
            if (!field("TZ").empty() || state["clock"] == "Manual") state["tz"] = field("TZ");
            if (!field("Year").empty()) clockOff = std::chrono::seconds(0);
            body = "<tds:SetSystemDateAndTimeResponse/>";
        } else if (action == "SystemReboot") {
            rebooted_ = true;
            body = "<tds:SystemRebootResponse><tds:Message>Rebooting</tds:Message></tds:SystemRebootResponse>";
        } else {
            return {Http(Fault12("s:Receiver", Sub("ter:ActionNotSupported"), "not here"), 500)};
        }
        return {Http(Envelope12(body))};
    }

private:
    std::mutex mutex_;
    unsigned long highestCount_ = 0;
    bool rebooted_ = false;
    std::map<std::string, std::string> pending_;  // a move not taken yet
};

// The camera behind a loopback server, on the standard path.
OnvifDevice AtPort(const LoopbackCamera& server) {
    ServiceUrl url;
    url.host = "127.0.0.1";
    url.port = server.PortText();
    return DeviceAt(url);
}

OnvifApplySettings QuickSettings() {
    OnvifApplySettings s;
    s.call.connectLimitMs = 500;
    s.call.overallLimitMs = 3000;
    s.refindLimit = 3000ms;
    s.rebootLimit = 3000ms;
    s.rebootGrace = 0ms;
    s.retryInterval = 50ms;
    return s;
}

// Cameras that want their login in different ways, each read whole.
TEST(OnvifSessions, LoginAsEachCameraWantsIt) {
    const auto halfYear = std::chrono::hours(24 * 182);
    const struct {
        const char* what;
        void (*shape)(FakeCamera&);
        OnvifStatus status;
        bool offHalfYear;
    } cases[] = {
        {"Digest only, clock half a year ahead",
         [](FakeCamera& c) { c.digestOnly = true; c.clockOff = std::chrono::hours(24 * 182); }, OnvifStatus::Ok, true},
        {"no anonymous time: signed on its HTTP Date",
         [](FakeCamera& c) { c.noAnonymousTime = true; c.clockOff = std::chrono::hours(24 * 182); }, OnvifStatus::Ok, true},
        {"no anonymous time, a plain fault and no Date: signed on the PC's clock",
         [](FakeCamera& c) { c.anonymousFault = true; c.checkToken = true; }, OnvifStatus::Ok, false},
        {"Digest refused after it was answered",
         [](FakeCamera& c) { c.digestOnly = true; c.digestPassword = "other"; }, OnvifStatus::NotAuthorized, false},
        {"Digest refused with a fresh nonce every time (no endless retry)",
         [](FakeCamera& c) { c.digestOnly = true; c.digestPassword = "other"; c.freshNonces = true; },
         OnvifStatus::NotAuthorized, false},
        {"ONVIF switched off, web server still up", [](FakeCamera& c) { c.onvifOff = true; }, OnvifStatus::OnvifDisabled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCamera camera;
        c.shape(camera);
        LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
        NetworkOnvifService service(QuickSettings());
        OnvifDeviceState state;
        const DiagnosticCapture diagnostics;
        const OnvifResult r = service.Read(AtPort(server), {"admin", "pw"}, state);
        ASSERT_EQ(r.status, c.status) << r.detail;
        if (!r.ok()) continue;
        // Signing on a clock months off is said, whichever way it was learnt; a right clock is not.
        const std::regex note("the camera's clock is 18[12] days ahead of this computer's; requests are signed "
                              "with the camera's clock");
        EXPECT_EQ(std::regex_search(diagnostics.text(), note), c.offHalfYear) << diagnostics.text();
        EXPECT_EQ(state.manufacturer, "Acme");
        EXPECT_EQ(state.endpoint, "urn:uuid:6a3e0c1e-0000-4000-8000-00000000cafe");
        if (!c.offHalfYear) continue;
        EXPECT_NEAR(static_cast<double>(state.time.offsetSeconds), 182.0 * 86400, 2);
        // Signed on the camera's clock, half a year ahead of ours.
        ASSERT_FALSE(camera.created.empty());
        EXPECT_EQ(camera.created.back().substr(0, 10), CreatedText(std::chrono::system_clock::now() + halfYear).substr(0, 10));
    }
    // A plain wrong password: the camera's fault, told as a refusal.
    FakeCamera refusing;
    LoopbackCamera refuser([&](const std::string& req) {
        if (req.find("GetSystemDateAndTime") != std::string::npos) return refusing.Answer(req);
        return LoopbackCamera::Turn{Http(Fault12("s:Sender", Sub("ter:NotAuthorized"), "Sender not Authorized"), 400)};
    });
    NetworkOnvifService service(QuickSettings());
    OnvifDeviceState state;
    EXPECT_EQ(service.Read(AtPort(refuser), {"admin", "bad"}, state).status, OnvifStatus::NotAuthorized);
    // Calls go side by side, but a wrong password is learnt from the first
    // signed ones: cameras lock an account out after a few refusals.
    std::size_t signedCalls = 0;
    for (const std::string& r : refuser.Requests())
        if (r.find("<wsse:Username>") != std::string::npos) ++signedCalls;
    EXPECT_LE(signedCalls, 2u);
}

// After the login was taken, a call the camera refuses or lacks empties its
// field and names it (the quirks lab reads such cameras end to end); only a
// refused mandatory call is a refused login.
TEST(OnvifSessions, RefusedOptionalCallsLeaveFieldsMissing) {
    {
        FakeCamera camera;
        camera.refuse = {{"GetDeviceInformation", "NotAuthorized"}};
        LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
        NetworkOnvifService service(QuickSettings());
        OnvifDeviceState state;
        EXPECT_EQ(service.Read(AtPort(server), {"admin", "pw"}, state).status, OnvifStatus::NotAuthorized);
    }
    // Refused optional calls name their fields; the endpoint reference a
    // search heard fills the one the camera would not tell; an address
    // cannot be set on an interface it would not name.
    FakeCamera camera;
    camera.refuse = {{"GetEndpointReference", "NotAuthorized"}, {"GetNetworkInterfaces", "ActionNotSupported"}};
    LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
    NetworkOnvifService service(QuickSettings());
    OnvifDevice target = AtPort(server);
    target.endpoint = "urn:uuid:heard";
    OnvifDeviceState state;
    ASSERT_TRUE(service.Read(target, {"admin", "pw"}, state).ok());
    EXPECT_EQ(state.manufacturer, "Acme");
    EXPECT_EQ(state.endpoint, "urn:uuid:heard");
    EXPECT_EQ(state.missing, (std::vector<std::string>{"mac", "ipv4", "dns", "stream_uris"}));
    OnvifChange move;
    move.ipv4 = OnvifIpv4{false, "192.168.0.91", 24};
    OnvifDeviceState after;
    EXPECT_EQ(service.Apply(target, {"admin", "pw"}, move, after).status, OnvifStatus::NotSupported);
    EXPECT_EQ(std::count(camera.actions.begin(), camera.actions.end(), "SetNetworkInterfaces"), 0);
}

TEST(OnvifSessions, RepliesThatNeverEndAreBoundedByTheDeadline) {
    const std::string reply = Http(Envelope12(kInfoBody));
    const struct {
        const char* what;
        LoopbackCamera::Turn turn;
        OnvifStatus status;
        // The caller's deadline handed down with the call settings, from the
        // call's start: 0 none (the call's own limit alone), below 0 already passed.
        int withinMs = 0;
        std::chrono::milliseconds atMost = 3s;
    } cases[] = {
        {"a Content-Length that is never reached", {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<x>", true}, OnvifStatus::TimedOut},
        {"a chunked reply whose last chunk never comes", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n<a/>\n\r\n", true}, OnvifStatus::TimedOut},
        {"a header that never ends", {"HTTP/1.1 200 OK\r\nServer: slow", true}, OnvifStatus::TimedOut},
        {"a chunked reply kept open after its last chunk", {Chunked(Envelope12(kInfoBody)), true}, OnvifStatus::Ok},
        {"closed short of its length", {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<x>"}, OnvifStatus::BadReply},
        // The caller's deadline wins over the call's longer limit, on any thread.
        {"a header that never ends, inside a command's shorter deadline", {"HTTP/1.1 200 OK\r\nServer: slow", true},
         OnvifStatus::TimedOut, 300, 900ms},
        {"a command already out of time connects to nobody", {reply}, OnvifStatus::TimedOut, -1, 200ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackCamera server({c.turn});
        OnvifCallSettings limits{500, 1200};
        const auto start = std::chrono::steady_clock::now();
        if (c.withinMs != 0) limits.within = Deadline::After(c.withinMs > 0 ? c.withinMs : 1, start - (c.withinMs > 0 ? 0s : 1s));
        HttpReply http;
        const OnvifResult r = PostSoap(limits, ServiceUrl{"127.0.0.1", server.PortText()},
                                       DeviceCall("GetDeviceInformation").action, "<x/>", "", http);
        EXPECT_EQ(r.status, c.status) << r.detail;
        EXPECT_LT(std::chrono::steady_clock::now() - start, c.atMost);
    }
}

TEST(OnvifSessions, ApplyFindsTheMovedCameraAndReadsItBack) {
    const struct {
        const char* what;
        bool reboot;
        bool dhcp;                 // found by the search alone: no address to try
        bool noEndpointReference;  // the caller's endpoint reference is used
        int lateMove;              // still answers from before the move at first
        int upAfterReboot;         // clock reads it answers before it goes down (-1: never)
        int downPolls;             // the waits for it to go down (a grace of a minute otherwise)
    } shapes[] = {{"no reboot needed", false, false, false, 0, -1, 0},
                  {"the camera asks for a reboot", true, false, false, 0, 0, 0},
                  {"asks for a reboot and goes down a moment later", true, false, false, 0, 3, 3},
                  {"to DHCP, endpoint reference known only from the search", false, true, true, 0, -1, 0},
                  {"answers as before the move for a while: not taken for moved", false, false, false, 4, -1, 0},
                  {"to DHCP, but up as before until its reboot", true, true, false, 4, 1, 1}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const bool reboot = shape.reboot;
        FakeCamera camera;
        camera.rebootNeeded = reboot;
        camera.noEndpointReference = shape.noEndpointReference;
        camera.lateMove = shape.lateMove;
        camera.upAfterReboot = shape.upAfterReboot;
        LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
        OnvifApplySettings settings = QuickSettings();
        // A minute: the camera going silent ends the wait, not the grace.
        if (reboot) settings.rebootGrace = 60000ms;
        NetworkOnvifService service(settings);
        int downPolls = 0;
        service.sleep = [&](std::chrono::milliseconds d) {
            if (d == 250ms) ++downPolls;
            std::this_thread::sleep_for(std::min(d, 50ms));
        };
        OnvifDevice target = AtPort(server);
        service.linkAddress = LoopbackLink;
        service.fixedAddressUrl = AtLoopback;
        if (shape.noEndpointReference) target.endpoint = "urn:uuid:6a3e0c1e-0000-4000-8000-00000000cafe";
        std::vector<std::string> sought, reached;
        // The search answers from loopback, as a lab camera would from its new address.
        service.find = [&](const std::string& endpoint, std::chrono::milliseconds) {
            sought.push_back(endpoint);
            DiscoveredOnvifDevice d;
            d.endpoint = endpoint;
            d.xaddrs = {"http://" + camera.state["address"] + ":" + server.PortText() + "/onvif/device_service"};
            d.replyFrom = 0x7f000001;
            return std::optional<DiscoveredOnvifDevice>(d);
        };
        service.reach = [&](const std::string& a, int p) {
            reached.push_back(a + "/" + std::to_string(p));
            return true;
        };
        OnvifChange change;
        change.ipv4 = shape.dhcp ? OnvifIpv4{true, "", 0} : OnvifIpv4{false, "10.20.30.40", 16};
        change.gateway = "10.20.0.1";
        change.hostname = "lobby";
        OnvifDeviceState after;
        const OnvifResult r = service.Apply(target, {"admin", "pw"}, change, after);
        ASSERT_TRUE(r.ok()) << r.detail;
        EXPECT_EQ(Ipv4Text(after.ipv4), shape.dhcp ? "dhcp" : "10.20.30.40/16");
        EXPECT_EQ(after.ipv4.address, shape.dhcp ? "10.20.30.99" : "10.20.30.40");
        EXPECT_EQ(after.gateway, "10.20.0.1");
        // A fixed new address is asked there and nowhere else: no search.
        ASSERT_EQ(sought.empty(), !shape.dhcp);
        if (shape.dhcp) EXPECT_EQ(sought.front(), "urn:uuid:6a3e0c1e-0000-4000-8000-00000000cafe");
        EXPECT_EQ(reached.front(), shape.dhcp ? "127.0.0.1/0" : "10.20.30.40/16");
        EXPECT_EQ(after.mac, "00:04:7d:0e:b8:5c");
        const auto& a = camera.actions;
        const auto at = [&](const char* name) { return std::find(a.begin(), a.end(), name) - a.begin(); };
        EXPECT_EQ(at("SystemReboot") < static_cast<long>(a.size()), reboot);
        EXPECT_EQ(downPolls, shape.downPolls);
        // The gateway of the new subnet goes in once the camera is there.
        EXPECT_LT(at("SetNetworkInterfaces"), at("SetNetworkDefaultGateway"));
    }
    // A camera that takes a setting without keeping it is caught on read-back.
    FakeCamera stubborn;
    stubborn.ignoreHostname = true;
    LoopbackCamera server([&](const std::string& r) { return stubborn.Answer(r); });
    NetworkOnvifService service(QuickSettings());
    OnvifChange change;
    change.hostname = "lobby";
    OnvifDeviceState after;
    const OnvifResult r = service.Apply(AtPort(server), {"admin", "pw"}, change, after);
    EXPECT_EQ(r.status, OnvifStatus::Mismatch);
    EXPECT_NE(r.detail.find("hostname"), std::string::npos);
}

// A new password, the clock and zone, and a move the camera never
// confirmed, in one change: the read-back signs with the new password.
TEST(OnvifSessions, ApplyPasswordClockAndAnUnconfirmedMove) {
    FakeCamera camera;
    camera.checkToken = true;
    camera.dropOnMove = true;
    camera.clockOff = std::chrono::hours(-24 * 40);
    LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
    NetworkOnvifService service(QuickSettings());
    service.localTimeZone = [] { return std::string("CET-1CEST,M3.5.0,M10.5.0/3"); };
    service.fixedAddressUrl = AtLoopback;
    OnvifChange change;
    change.newPassword = "n3w&pw";
    change.syncTime = true;
    change.ipv4 = OnvifIpv4{false, "10.20.30.41", 24};
    OnvifDeviceState after;
    const OnvifResult r = service.Apply(AtPort(server), {"admin", "pw"}, change, after);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(camera.state["password"], "n3w&pw");
    EXPECT_EQ(camera.state["tz"], "CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(after.time.offsetSeconds, 0);
    EXPECT_EQ(Ipv4Text(after.ipv4), "10.20.30.41/24");
    // The old password is refused from now on.
    OnvifDeviceState state;
    EXPECT_EQ(service.Read(AtPort(server), {"admin", "pw"}, state).status, OnvifStatus::NotAuthorized);
}

// Another device that took the camera's address between the login and the
// change (a DHCP lease handed on) answers with its own MAC: it is read, not
// written to.
TEST(OnvifSessions, AnotherDeviceAtTheAddressIsNotWrittenTo) {
    FakeCamera camera;
    LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
    NetworkOnvifService service(QuickSettings());
    OnvifDevice device = AtPort(server);
    OnvifDeviceState state;
    ASSERT_TRUE(service.Read(device, {"admin", "pw"}, state).ok());
    device.mac = MacText(kCameraMac);
    EXPECT_TRUE(service.Read(device, {"admin", "pw"}, state).ok());
    device.mac = "00:04:7d:0e:b8:5d";
    const OnvifResult read = service.Read(device, {"admin", "pw"}, state);
    EXPECT_EQ(read.status, OnvifStatus::Refused);
    EXPECT_NE(read.detail.find("00:04:7d:0e:b8:5d"), std::string::npos) << read.detail;
    OnvifChange change;
    change.hostname = "lobby";
    OnvifDeviceState after;
    EXPECT_EQ(service.Apply(device, {"admin", "pw"}, change, after).status, OnvifStatus::Refused);
    EXPECT_EQ(std::count(camera.actions.begin(), camera.actions.end(), "SetHostname"), 0);
}

// NTP servers given to a camera that keeps its clock by hand make it keep
// time by them; a clock far off is set first, so it starts right.
TEST(OnvifSessions, ApplyNtpServersSwitchAHandKeptClockToNtp) {
    const struct {
        const char* what;
        bool syncFirst;
        bool stubborn;  // takes the switch, stays on its own clock: the clock type read back says so
    } cases[] = {{"servers only", false, false}, {"clock set first", true, false}, {"stays on its own clock", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCamera camera;
        camera.clockOff = std::chrono::hours(-24 * 183);
        camera.keepsManualClock = c.stubborn;
        LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
        NetworkOnvifService service(QuickSettings());
        service.localTimeZone = [] { return std::string("UTC0"); };
        OnvifChange change;
        change.ntp = std::vector<std::string>{"10.0.0.123"};
        change.syncTime = c.syncFirst;
        OnvifDeviceState after;
        const OnvifResult r = service.Apply(AtPort(server), {"admin", "pw"}, change, after);
        if (c.stubborn) {
            EXPECT_EQ(r.status, OnvifStatus::Mismatch) << r.detail;
            EXPECT_NE(r.detail.find("clock"), std::string::npos) << r.detail;
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.detail;
        EXPECT_EQ(camera.state["ntp"], "10.0.0.123");
        EXPECT_EQ(camera.state["clock"], "NTP");
        EXPECT_EQ(camera.clockOff == std::chrono::seconds(0), c.syncFirst);
    }
}

// A neighbour answering the search for a camera that went to DHCP with the
// camera's reference: the camera's new address counts only with the
// camera's hardware address, and a reference heard from the neighbour as
// well stops the work, both addresses named, before any call to either.
// A camera whose hardware address cannot be seen is not sent to DHCP.
TEST(OnvifSessions, ApplyTrustsTheLinkLayerNotTheSearch) {
    const auto routed = [](const std::string&, const std::string&, const std::string&) {
        return hostnet::LinkLayerAnswer{hostnet::LinkLayerStatus::Routed, {}, "beyond a router"};
    };
    const struct {
        const char* what;
        std::vector<uint32_t> heardFrom;
        LinkLookup link;
        OnvifStatus status;
        const char* named;  // in the detail
        bool moved;         // SetNetworkInterfaces sent
    } cases[] = {
        {"only the neighbour answers: never used, the wait runs out", {0x7f000002}, LoopbackLink, OnvifStatus::NotFound,
         "did not show up", true},
        {"the camera and the neighbour answer: stop", {0x7f000001, 0x7f000002}, LoopbackLink, OnvifStatus::Fault,
         "127.0.0.1 and 127.0.0.2", true},
        // No hardware address to know the camera by later: not sent to DHCP.
        {"beyond a router", {0x7f000001}, routed, OnvifStatus::Refused, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCamera camera;
        LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
        NetworkOnvifService service(QuickSettings());
        service.linkAddress = c.link;
        std::vector<std::string> reached;
        service.reach = [&](const std::string& a, int) {
            reached.push_back(a);
            return true;
        };
        service.find = [&](const std::string& endpoint, std::chrono::milliseconds) {
            DiscoveredOnvifDevice d;
            d.endpoint = endpoint;
            d.xaddrs = {"http://127.0.0.1:" + server.PortText() + "/onvif/device_service"};  // names the camera
            d.replyFrom = c.heardFrom.front();
            d.heardFrom = c.heardFrom;
            return std::optional<DiscoveredOnvifDevice>(d);
        };
        OnvifChange change;
        change.ipv4 = OnvifIpv4{true, "", 0};
        change.gateway = "10.20.0.1";
        OnvifDeviceState after;
        const OnvifResult r = service.Apply(AtPort(server), {"admin", "pw"}, change, after);
        EXPECT_EQ(r.status, c.status) << r.detail;
        EXPECT_NE(r.detail.find(c.named), std::string::npos) << r.detail;
        EXPECT_EQ(std::count(camera.actions.begin(), camera.actions.end(), "SetNetworkInterfaces"), c.moved ? 1 : 0);
        // Nothing after the move: not the gateway, no temporary address.
        EXPECT_EQ(std::count(camera.actions.begin(), camera.actions.end(), "SetNetworkDefaultGateway"), 0);
        EXPECT_TRUE(reached.empty());
    }
}

TEST(OnvifChanges, TargetsPlansAndReadBack) {
    const struct {
        const char* target;
        bool ok;
        const char* url;
    } targets[] = {
        {"192.168.1.64", true, "http://192.168.1.64/onvif/device_service"},
        {"192.168.1.64:8080", true, "http://192.168.1.64:8080/onvif/device_service"},
        {"HTTP://169.254.3.4:81/onvif/dev", true, "http://169.254.3.4:81/onvif/dev"},
        {"https://192.168.1.64/onvif/device_service", false, ""},  // no TLS client here
        {"192.168.1.640", false, ""},
        {"192.168.1.64:0", false, ""},
        {"http://cam/a b", false, ""},  // would split the request line
        {"http://cam/a\r\nX: y", false, ""},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.target);
        ServiceUrl url;
        std::string why;
        ASSERT_EQ(ParseDeviceTarget(t.target, url, why), t.ok);
        if (t.ok) EXPECT_EQ(FormatServiceUrl(url), t.url);
    }

    OnvifDeviceState s;
    s.ipv4 = {false, "192.168.0.90", 24};
    s.hostname = "cam";
    s.dns = {"192.168.0.1"};
    s.time = {"2026-01-01T00:00:00Z", "UTC0", 3600};
    OnvifChange c;
    c.ipv4 = OnvifIpv4{true, "", 0};
    c.hostname = "cam";  // already so: not listed, not sent
    c.dns = std::vector<std::string>{"192.168.0.1", "203.0.113.53"};
    c.syncTime = true;
    c.newPassword = "x";
    std::string lines;
    for (const FieldChange& f : PlannedChanges(s, c, "CET-1CEST,M3.5.0,M10.5.0/3"))
        lines += f.field + ": " + f.before + " -> " + f.after + "\n";
    EXPECT_EQ(lines,
              "ipv4: 192.168.0.90/24 -> dhcp\n"
              "dns: 192.168.0.1 -> 192.168.0.1,203.0.113.53\n"
              "time: 2026-01-01T00:00:00Z (offset 3600 s) -> the PC's UTC\n"
              "tz: UTC0 -> CET-1CEST,M3.5.0,M10.5.0/3\n"
              "password: (secret) -> (secret)\n");
    OnvifDeviceState after = s;
    after.ipv4 = {true, "192.168.0.77", 24};
    after.dns = *c.dns;
    after.time = {"", "CET-1CEST,M3.5.0,M10.5.0/3", 4};  // within the tolerance
    EXPECT_TRUE(UnmetFields(c, after, "CET-1CEST,M3.5.0,M10.5.0/3").empty());
    after.time.offsetSeconds = 40;
    after.dns = {"203.0.113.53"};
    EXPECT_EQ(UnmetFields(c, after, "CET-1CEST,M3.5.0,M10.5.0/3"), (std::vector<std::string>{"dns", "time"}));

    // The PC's zone comes from its zone file's own footer.
    if (std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
        EXPECT_EQ(PosixTimeZoneFor("Europe/Berlin"), "CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_FALSE(PosixTimeZoneFor("../../etc/passwd"));
}

// A JPEG file's bones: start, a frame header of the size given, a scan
// header, a little coded data (with a stuffed 0xFF) and the end marker.
std::string JpegFile(int width, int height) {
    std::string j = "\xFF\xD8";
    j += std::string("\xFF\xC0\x00\x11\x08", 5) + char(height >> 8) + char(height & 0xFF) + char(width >> 8) +
         char(width & 0xFF) + std::string("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10);
    j += std::string("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00", 14);
    j += std::string("\x12\x34\xFF\x00\x56", 5);
    return j + "\xFF\xD9";
}

// What a camera sends as its snapshot, and whether it is taken for a JPEG.
TEST(OnvifSnapshot, OnlyAWholeJpegIsTakenForThePicture) {
    const std::string good = JpegFile(640, 360);
    const std::string frame = good.substr(2, 19), scan = good.substr(21);
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
        const char* why;  // a part of the reason given
    } cases[] = {
        {"a whole picture", good, true, ""},
        {"zeros after the end marker (a camera's buffer)", good + std::string(64, '\0'), true, ""},
        {"fill bytes before a marker", "\xFF\xD8\xFF\xFF" + good.substr(3), true, ""},
        {"an error page sent with 200 OK", "<html><body>No video signal</body></html>", false, "not a JPEG"},
        {"cut short mid-scan", good.substr(0, good.size() - 3), false, "cut short"},
        {"a start and an end, nothing between", std::string("\xFF\xD8\xFF\xD9", 4), false, "ends or restarts"},
        {"a header segment longer than the file", std::string("\xFF\xD8\xFF\xE0\x7F\xFF\x00\xFF\xD9", 9), false, "runs past"},
        {"image data before any frame header", "\xFF\xD8" + scan, false, "no frame size"},
        {"a Huffman table is not a frame header",
         std::string("\xFF\xD8\xFF\xC4\x00\x08\x00\x00\x00\x00\x00\x00", 12) + scan, false, "no frame size"},
        {"a frame of no size", "\xFF\xD8" + JpegFile(0, 0).substr(2), false, "no frame size"},
        {"bytes that are no marker between segments", "\xFF\xD8" + frame + "xx" + scan, false, "damaged"},
        // A frame size read before the damage is not handed out.
        {"a frame header, then a segment past the end", "\xFF\xD8" + frame + std::string("\xFF\xE1\x7F\xFF", 4) + scan,
         false, "runs past"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JpegFacts facts;
        std::string why;
        EXPECT_EQ(CheckJpeg(c.bytes, facts, why), c.ok) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(std::pair(facts.width, facts.height), c.ok ? std::pair(640, 360) : std::pair(0, 0));
    }
}

// The picture is fetched from the camera the device service was reached
// at, whatever host its snapshot address names: credentials go nowhere else.
TEST(OnvifSnapshot, TheAddressIsAlwaysTheCamerasOwn) {
    const ServiceUrl camera{"192.168.0.90", "8080", kDeviceServicePath};
    const struct {
        const char* uri;
        const char* source;  // empty: refused
    } cases[] = {
        {"http://192.168.0.90:8080/onvif/snapshot?Profile_1", "http://192.168.0.90:8080/onvif/snapshot?Profile_1"},
        {"http://203.0.113.9/cgi-bin/snapshot.cgi", "http://192.168.0.90/cgi-bin/snapshot.cgi"},
        {"http://0.0.0.0:81/snap.jpg", "http://192.168.0.90:81/snap.jpg"},
        {"http://cam-factory.local/snap.jpg", "http://192.168.0.90/snap.jpg"},
        {"http://admin:secret@192.168.0.90/snap.jpg", "http://192.168.0.90/snap.jpg"},
        {"HTTP://192.168.0.90/a@b.jpg", "http://192.168.0.90/a@b.jpg"},
        {"https://192.168.0.90/snap.jpg", ""},
        {"rtsp://192.168.0.90/snap", ""},
        {"http://192.168.0.90/snap jpg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        ServiceUrl source;
        std::string why;
        const bool ok = SnapshotSource(c.uri, camera, source, why);
        EXPECT_EQ(ok, *c.source != '\0') << why;
        if (ok) EXPECT_EQ(FormatServiceUrl(source), c.source);
    }
}

// One GET answered as the camera asks, bounded in size and time.
TEST(OnvifSnapshot, FetchAnswersTheCameraAndBoundsThePicture) {
    const std::string jpeg = JpegFile(1920, 1080);
    const auto picture = [](const std::string& body, const std::string& type = "image/jpeg") {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    };
    const std::string digest401 =
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"cam\"\r\nWWW-Authenticate: Digest realm=\"cam\", "
        "qop=\"auth\", nonce=\"abc\", algorithm=MD5\r\nContent-Length: 0\r\n\r\n";
    const std::string basic401 = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"cam\"\r\nContent-Length: 0\r\n\r\n";
    const struct {
        const char* what;
        std::vector<LoopbackCamera::Turn> turns;
        OnvifCredentials login;
        OnvifStatus status;
        std::size_t requests;      // how many GETs the camera saw
        const char* authorization;  // a part of the second request's Authorization, when there is one
    } cases[] = {
        {"no login asked", {{picture(jpeg)}}, {"admin", "pw"}, OnvifStatus::Ok, 1, ""},
        {"Digest preferred to Basic", {{digest401}, {picture(jpeg)}}, {"admin", "pw"}, OnvifStatus::Ok, 2,
         "Digest username=\"admin\", realm=\"cam\", nonce=\"abc\", uri=\"/snap.jpg?ch=1\""},
        {"Basic when it is all the camera offers", {{basic401}, {picture(jpeg)}}, {"admin", "pw"}, OnvifStatus::Ok, 2,
         "Basic YWRtaW46cHc="},
        {"refused after the answer", {{digest401}, {digest401}}, {"admin", "bad"}, OnvifStatus::NotAuthorized, 2, "Digest"},
        {"a login asked of a caller without one", {{digest401}}, {}, OnvifStatus::NotAuthorized, 1, ""},
        {"an error page with 200 OK", {{picture("<html>No signal</html>", "text/html")}}, {"admin", "pw"},
         OnvifStatus::BadReply, 1, ""},
        {"a picture over the bound", {{picture(std::string(9u << 20, '\xFF'))}}, {"admin", "pw"}, OnvifStatus::BadReply, 1, ""},
        {"nothing at the address", {{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}}, {"admin", "pw"},
         OnvifStatus::NotSupported, 1, ""},
        {"a redirect is not followed",
         {{"HTTP/1.1 302 Found\r\nLocation: http://203.0.113.9/x.jpg\r\nContent-Length: 0\r\n\r\n"}}, {"admin", "pw"},
         OnvifStatus::BadReply, 1, ""},
        {"a chunked picture", {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + jpeg.substr(0, 16) +
                                "\r\n" + [&] { std::ostringstream h; h << std::hex << jpeg.size() - 16; return h.str(); }() +
                                "\r\n" + jpeg.substr(16) + "\r\n0\r\n\r\n"}},
         {"admin", "pw"}, OnvifStatus::Ok, 1, ""},
        {"a picture that never ends", {{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n\xFF\xD8", true}},
         {"admin", "pw"}, OnvifStatus::TimedOut, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackCamera camera(c.turns);
        OnvifSnapshot out;
        const auto start = std::chrono::steady_clock::now();
        const OnvifResult r =
            FetchSnapshot(OnvifCallSettings{500, 1200}, ServiceUrl{"127.0.0.1", camera.PortText(), "/snap.jpg?ch=1"},
                          c.login, out);
        EXPECT_EQ(r.status, c.status) << r.detail;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        const std::vector<std::string> requests = camera.Requests();
        ASSERT_EQ(requests.size(), c.requests);
        EXPECT_EQ(requests.front().rfind("GET /snap.jpg?ch=1 HTTP/1.1\r\n", 0), 0u) << requests.front();
        EXPECT_EQ(requests.front().find("Authorization"), std::string::npos);
        if (*c.authorization) EXPECT_NE(requests.back().find(c.authorization), std::string::npos) << requests.back();
        if (r.ok()) EXPECT_EQ(out.jpeg, jpeg);
        else EXPECT_TRUE(out.jpeg.empty());
    }
}

// The whole operation against a camera: its media service found, its
// first profile's snapshot address asked, the picture fetched from it.
TEST(OnvifSnapshot, TheServiceFindsTheFirstProfilesPicture) {
    const std::string jpeg = JpegFile(800, 450);
    const std::string media2Ns = "xmlns:tr2=\"http://www.onvif.org/ver20/media/wsdl\"";
    const struct {
        const char* what;
        bool media2 = false;           // GetServices lists Media2
        bool noServices = false;       // GetServices not offered: GetCapabilities names Media
        bool noSnapshotCall = false;   // GetSnapshotUri not offered
        bool noProfiles = false;
        const char* uriHost = nullptr;  // the host the snapshot address names (default: the camera)
        OnvifStatus status = OnvifStatus::Ok;
        const char* uriAction = "ver10/media/wsdl/GetSnapshotUri";
    } cases[] = {
        {"Media, the address on the camera"},
        {"Media2 where the device lists it", true, false, false, false, nullptr, OnvifStatus::Ok,
         "ver20/media/wsdl/GetSnapshotUri"},
        {"an older camera that names Media only in its capabilities", false, true},
        {"an address naming another host is fetched from the camera", false, false, false, false, "192.0.2.1"},
        {"no snapshot offered", false, false, true, false, nullptr, OnvifStatus::NotSupported},
        {"no profile to take", false, false, false, true, nullptr, OnvifStatus::NotSupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCamera device;
        std::string port;
        std::vector<std::string> actions, gets;
        std::mutex seen;
        LoopbackCamera server([&](const std::string& request) -> LoopbackCamera::Turn {
            std::lock_guard lock(seen);
            if (request.rfind("GET ", 0) == 0) {
                gets.push_back(request);
                return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(jpeg.size()) + "\r\n\r\n" + jpeg};
            }
            std::smatch m;
            std::regex_search(request, m, std::regex("action=\"([^\"]*)\""));
            const std::string action = m.size() > 1 ? m[1].str() : "";
            actions.push_back(action);
            const std::string media = "http://192.0.2.200:" + port + (c.media2 ? "/onvif/media2" : "/onvif/media");
            const std::string snap = "http://" + std::string(c.uriHost ? c.uriHost : "127.0.0.1") + ":" + port + "/snap/1.jpg";
            const auto ends = [&](const char* tail) { return action.size() >= std::strlen(tail) &&
                                                             action.compare(action.size() - std::strlen(tail), std::string::npos, tail) == 0; };
            if (ends("device/wsdl/GetServices") && !c.noServices)
                return {Http(Envelope12("<tds:GetServicesResponse><tds:Service><tds:Namespace>http://www.onvif.org/ver" +
                                        std::string(c.media2 ? "20" : "10") + "/media/wsdl</tds:Namespace><tds:XAddr>" +
                                        media + "</tds:XAddr></tds:Service></tds:GetServicesResponse>"))};
            if (ends("GetCapabilities"))
                return {Http(Envelope12("<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Media><tt:XAddr>" + media +
                                        "</tt:XAddr></tt:Media></tds:Capabilities></tds:GetCapabilitiesResponse>"))};
            if (ends("ver10/media/wsdl/GetProfiles"))
                return {Http(Envelope12("<trt:GetProfilesResponse>" +
                                        std::string(c.noProfiles ? "" : "<trt:Profiles token=\"main\"/><trt:Profiles token=\"sub\"/>") +
                                        "</trt:GetProfilesResponse>"))};
            if (ends("ver20/media/wsdl/GetProfiles"))
                return {Http(Envelope12("<tr2:GetProfilesResponse " + media2Ns + "><tr2:Profiles token=\"main\"/>"
                                        "</tr2:GetProfilesResponse>"))};
            if (ends("GetSnapshotUri") && !c.noSnapshotCall && request.find(">main</") != std::string::npos) {
                if (c.media2)
                    return {Http(Envelope12("<tr2:GetSnapshotUriResponse " + media2Ns + "><tr2:Uri>" + snap +
                                            "</tr2:Uri></tr2:GetSnapshotUriResponse>"))};
                return {Http(Envelope12("<trt:GetSnapshotUriResponse><trt:MediaUri><tt:Uri>" + snap +
                                        "</tt:Uri></trt:MediaUri></trt:GetSnapshotUriResponse>"))};
            }
            return device.Answer(request);
        });
        port = server.PortText();
        NetworkOnvifService service(QuickSettings());
        OnvifSnapshot picture;
        const OnvifResult r = service.Snapshot(DeviceAt({"127.0.0.1", port}), {"admin", "pw"}, picture);
        ASSERT_EQ(r.status, c.status) << r.detail;
        if (!r.ok()) {
            EXPECT_TRUE(gets.empty());
            continue;
        }
        EXPECT_EQ(std::count_if(actions.begin(), actions.end(),
                                [&](const std::string& a) { return a.find(c.uriAction) != std::string::npos; }),
                  1);
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_EQ(picture.jpeg, jpeg);
        EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(800, 450));
        EXPECT_EQ(picture.fetchedFrom, "http://127.0.0.1:" + port + "/snap/1.jpg");
        EXPECT_NE(gets.front().find("Host: 127.0.0.1:" + port), std::string::npos);
    }
}

// Firmware to cameras of different kinds, through the service: the image
// reaches the camera however it wants it, and only the version read back
// afterwards says whether it took. Catches an upload sent to the host the
// camera names instead of the one it answers on, a Digest challenge to the
// upload taken for a refusal, an attachment the envelope does not point at,
// a version assumed rather than read, and an image sent to another device
// that took the camera's address.
TEST(OnvifSessions, FirmwareReachesTheCameraAndIsReadBack) {
    const auto file = std::filesystem::temp_directory_path() / ("onvif_fw_" + std::to_string(getpid()) + ".bin");
    const std::string image = "IMAGE\r\n--not-a-boundary--\r\n" + std::string(100000, 'z');
    std::ofstream(file, std::ios::binary) << image;
    const struct {
        const char* what;
        void (*shape)(FakeCamera&);
        std::string mac;  // the MAC the caller read before ("" none)
        OnvifStatus status;
        const char* method;
        const char* after;
    } cases[] = {
        {"an upload address on another host; Digest asked for before the upload",
         [](FakeCamera& c) { c.uploadNeedsDigest = true; }, "", OnvifStatus::Ok, "StartFirmwareUpgrade", "1.3"},
        {"only UpgradeSystemFirmware: the image inside the call",
         [](FakeCamera& c) { c.offersStartFirmwareUpgrade = false; }, "00:04:7d:0e:b8:5c", OnvifStatus::Ok,
         "UpgradeSystemFirmware", "1.3"},
        {"takes the image, keeps its version", [](FakeCamera& c) { c.firmwareAfter = "1.2"; }, "", OnvifStatus::Mismatch,
         "StartFirmwareUpgrade", "1.2"},
        {"another device at the address since it was read", [](FakeCamera&) {}, "02:00:00:00:06:66",
         OnvifStatus::Refused, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCamera camera;
        c.shape(camera);
        LoopbackCamera server([&](const std::string& r) { return camera.Answer(r); });
        camera.uploadPort = server.PortText();
        NetworkOnvifService service(QuickSettings());
        service.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(std::min(d, 20ms)); };
        OnvifDevice target = AtPort(server);
        target.mac = c.mac;
        FirmwareReport report;
        std::vector<FirmwareProgress::Stage> stages;
        const OnvifResult r = service.UpgradeFirmware(target, {"admin", "pw"}, {file.string(), ""},
                                                      [&](const FirmwareProgress& p) {
                                                          if (stages.empty() || stages.back() != p.stage)
                                                              stages.push_back(p.stage);
                                                      },
                                                      report);
        EXPECT_EQ(r.status, c.status) << r.detail;
        EXPECT_EQ(report.method, c.method);
        EXPECT_EQ(report.after, c.after);
        if (c.status == OnvifStatus::Refused) {
            EXPECT_EQ(std::count(camera.actions.begin(), camera.actions.end(), "StartFirmwareUpgrade"), 0);
            EXPECT_NE(r.detail.find("nothing was sent"), std::string::npos) << r.detail;
            continue;
        }
        EXPECT_EQ(report.before, "1.2");
        EXPECT_TRUE(report.uploadComplete);
        EXPECT_EQ(report.sent, image.size());
        EXPECT_EQ(stages.size(), 4u) << "upload, restart, finding, reading";
        // The image arrived byte for byte, where the request says it is.
        const std::size_t at = camera.upload.find(image);
        ASSERT_NE(at, std::string::npos);
        if (std::string(c.method) == "UpgradeSystemFirmware") {
            EXPECT_NE(camera.upload.find("Content-Type: multipart/related;"), std::string::npos);
            EXPECT_NE(camera.upload.find("href=\"cid:firmware@orvanta\""), std::string::npos);
            EXPECT_NE(camera.upload.rfind("Content-ID: <firmware@orvanta>\r\n", at), std::string::npos);
            EXPECT_NE(camera.upload.find("<wsse:Username>admin</wsse:Username>"), std::string::npos);
        } else {
            EXPECT_EQ(camera.upload.size() - at, image.size()) << "nothing after the image";
        }
        if (c.status == OnvifStatus::Mismatch)
            EXPECT_NE(r.detail.find("runs 1.2 still"), std::string::npos) << r.detail;
    }
    std::filesystem::remove(file);
}

// The calls of one read side by side: never more at once than the bound,
// the bound reached when there is enough to do, a call queued first run
// ahead of those waiting, and Wait covering calls that calls queued.
TEST(OnvifCallPool, BoundedOrderedAndWaitedFor) {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int running = 0, most = 0;
    std::vector<int> order;
    const auto call = [&](int id, bool gated) {
        std::unique_lock lock(mutex);
        most = std::max(most, ++running);
        order.push_back(id);
        opened.notify_all();
        if (gated) opened.wait(lock, [&] { return open; });
        lock.unlock();
        std::this_thread::sleep_for(10ms);
        lock.lock();
        --running;
    };
    {
        CallPool pool(3);
        // Three calls hold every lane; the rest queue behind them.
        for (int i = 0; i < 3; ++i) pool.Submit([&, i] { call(i, true); });
        {
            std::unique_lock lock(mutex);
            opened.wait(lock, [&] { return running == 3; });
        }
        for (int i = 3; i < 9; ++i) pool.Submit([&, i] { call(i, false); });
        // A chain's step, queued ahead of the waiting calls, queues its next
        // step ahead of them as well.
        pool.Submit([&] {
            call(100, false);
            pool.Submit([&] { call(101, false); }, true);
        }, true);
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
        pool.Wait();
        EXPECT_EQ(order.size(), 11u);  // Wait saw the step queued by a call
    }
    EXPECT_EQ(most, 3);
    const auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_EQ(at(100), 3);          // first once a lane was free
    EXPECT_LT(at(101), at(8));      // the chain's next step did not wait behind the queue
}


// A range survey on the loopback network: nothing takes the probe (the
// closed discovery port sends the address straight to its ports), the
// one port that answers GetSystemDateAndTime as a device service makes
// the row, a port that answers something else makes none, and the survey
// ends once every address had its last try rather than by a clock.
TEST(OnvifRangeSurvey, SilentAddressesAreAskedOnTheirPorts) {
    FakeCamera camera;
    LoopbackCamera device([&](const std::string& r) { return camera.Answer(r); });
    LoopbackCamera web([](const std::string&) {
        return LoopbackCamera::Turn{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"};
    });
    RangeSurveySettings settings;
    settings.ports = {web.PortText(), device.PortText()};
    settings.probeRetry = 50ms;
    settings.probeWait = 5s;  // only a closed port ends the wait this early
    settings.connectWait = 500ms;
    settings.call.connectLimitMs = 500;
    settings.call.overallLimitMs = 2000;
    std::vector<std::string> heard;
    settings.heard = [&](const DiscoveredOnvifDevice& d) { heard.push_back(d.xaddrs.at(0)); };
    RangeSurveyReport report;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<DiscoveredOnvifDevice> found = SurveyAddresses({0x7F000001}, settings, report);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(report.ran) << report.why;
    EXPECT_TRUE(report.complete);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(heard, std::vector<std::string>{"http://127.0.0.1:" + device.PortText() + "/onvif/device_service"});
    EXPECT_EQ(found[0].replyFrom, 0x7F000001u);
    EXPECT_TRUE(found[0].endpoint.empty());  // a port tells no reference
    EXPECT_FALSE(found[0].routed);           // on this host's own link
    EXPECT_EQ(found[0].interfaceName, "lo");
    EXPECT_LT(took, 4s);
    // Only the clock was asked, and without a login (the connection that
    // found the port open closes unused: an empty request).
    std::erase(camera.actions, std::string());
    EXPECT_EQ(camera.actions, std::vector<std::string>{"GetSystemDateAndTime"});
    for (const std::string& r : device.Requests()) EXPECT_EQ(r.find("wsse:"), std::string::npos);
}

// The bound on packets a second holds: 100 addresses whose closed
// discovery port answers the first probe at once (no second try, no port
// to ask), at 200 a second, take half a second of sending.
TEST(OnvifRangeSurvey, PacketRateIsBounded) {
    RangeSurveySettings settings;
    settings.packetsPerSecond = 200;
    settings.ports = {};
    settings.probeRetry = 10ms;
    settings.probeWait = 10ms;
    std::vector<uint32_t> addresses;
    // 127.1.0.x: loopback addresses nobody listens on.
    for (uint32_t i = 1; i <= 100; ++i) addresses.push_back(0x7F010000 + i);
    RangeSurveyReport report;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(SurveyAddresses(addresses, settings, report).empty());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.asked, 100u);
    EXPECT_GE(took, 450ms);
    EXPECT_LT(took, 3s);
}

}  // namespace
}  // namespace orvanta::onvif
