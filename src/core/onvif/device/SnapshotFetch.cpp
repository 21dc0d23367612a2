#include "core/onvif/device/SnapshotFetch.h"

#include <strings.h>

#include <memory>

#include "core/base/Diagnostics.h"
#include "core/http/Base64.h"
#include "core/http/HttpBasic.h"
#include "core/http/HttpDigest.h"
#include "core/http/HttpReply.h"
#include "core/http/HttpTransport.h"
#include "core/onvif/device/JpegCheck.h"
#include "core/onvif/soap/SoapTransport.h"
#include "core/onvif/soap/UsernameToken.h"

namespace orvanta::onvif {

namespace {

// Room for the reply's head on top of the largest picture taken.
constexpr std::size_t kHeadRoom = 64 * 1024;

// One GET; Ok with any HTTP status in `reply`.
OnvifResult Get(const OnvifCallSettings& settings, const ServiceUrl& source, const std::string& authorization,
                HttpReply& reply) {
    const TransportSettings limits = CallLimits(settings);
    const Deadline deadline = settings.within.Earlier(Deadline::After(settings.overallLimitMs));
    const std::string where = source.host + ":" + source.port;
    int fd = -1;
    if (ConnectPlain(limits, deadline, source.host.c_str(), source.port.c_str(), fd) != 0) {
        if (deadline.Passed()) return {OnvifStatus::TimedOut, "no connection to " + where + " in time"};
        return {OnvifStatus::Unreachable, "no connection to " + where + " for the picture"};
    }
    const std::string request = SnapshotHttpRequest(source, authorization);
    const int sent = SendHttpRequest(limits, deadline, fd, request.data(), request.size());
    if (sent <= 0 || static_cast<std::size_t>(sent) != request.size()) {
        CloseSocket(fd);
        if (deadline.Passed()) return {OnvifStatus::TimedOut, "the picture's request to " + where + " was not sent in time"};
        return {OnvifStatus::Unreachable, "the picture's request could not be sent to " + where};
    }
    const std::size_t capacity = kMaxSnapshotBytes + kHeadRoom;
    auto buffer = std::make_unique<char[]>(capacity + 1);
    const ReceivedReply got = ReceiveReply(limits, deadline, fd, buffer.get(), capacity);
    CloseSocket(fd);
    Diagnostic("ONVIF snapshot at %s: %zu reply bytes", where.c_str(), got.length);
    if (got.end == ReceiveEnd::BufferFull)
        return {OnvifStatus::BadReply, "the picture is larger than " + std::to_string(kMaxSnapshotBytes >> 20) + " MiB"};
    if (got.end == ReceiveEnd::OverallLimit || got.end == ReceiveEnd::RequestLimit)
        return {OnvifStatus::TimedOut, "the picture from " + where + " did not arrive in time"};
    if (got.length == 0) return {OnvifStatus::Unreachable, where + " closed the connection without a picture"};
    switch (ParseHttpReply(std::string_view(buffer.get(), got.length), reply)) {
        case HttpReplyState::Ok: return {};
        case HttpReplyState::CutShort:
            return {OnvifStatus::BadReply, "the picture from " + where + " stopped short of its announced length"};
        case HttpReplyState::Malformed:
            return {OnvifStatus::BadReply, "the picture from " + where + " has an unreadable length or chunk"};
        case HttpReplyState::NotHttp: break;
    }
    return {OnvifStatus::BadReply, where + " did not answer the picture's request in HTTP"};
}

// The Authorization for a 401's challenges: Digest when offered (the
// strongest), else Basic; empty when neither.
std::string AnswerChallenge(const HttpReply& reply, const ServiceUrl& source, const OnvifCredentials& login) {
    const std::vector<std::string> offered = reply.Values("WWW-Authenticate");
    if (const auto digest = StrongestChallenge(ParseDigestChallenges(offered))) {
        const std::string cnonce = Base64Encode(RandomBytes(12).value_or(std::string(12, '\x5a')));
        return DigestAuthorization(*digest, login.user, login.password, "GET", source.path, cnonce, 1);
    }
    for (const std::string& v : offered)
        if (v.size() >= 5 && strncasecmp(v.c_str(), "Basic", 5) == 0)
            return BasicAuthorization(login.user, login.password);
    return {};
}

}  // namespace

bool SnapshotSource(const std::string& uri, const ServiceUrl& camera, ServiceUrl& source, std::string& why) {
    std::string text = uri;
    // "http://user:password@host/..." as some firmware hands it out: the
    // login is ours to give, never the URI's.
    if (const std::size_t scheme = text.find("://"); scheme != std::string::npos) {
        const std::size_t slash = text.find('/', scheme + 3);
        const std::size_t at = text.rfind('@', slash);
        if (at != std::string::npos && at > scheme) text.erase(scheme + 3, at - scheme - 2);
    }
    ServiceUrl parsed;
    if (!ParseServiceUrl(text, parsed)) {
        why = "the camera's snapshot address is not a plain http:// address";
        return false;
    }
    if (parsed.host != camera.host)
        Diagnostic("ONVIF: the snapshot address names %s; the picture is fetched from the camera at %s",
                   parsed.host.c_str(), camera.host.c_str());
    source = ReachableServiceUrl(parsed, camera);
    return true;
}

std::string SnapshotHttpRequest(const ServiceUrl& source, const std::string& authorization) {
    std::string r = "GET " + source.path + " HTTP/1.1\r\nHost: " + source.host +
                    (source.port == "80" ? "" : ":" + source.port) + "\r\nAccept: image/jpeg\r\nConnection: close\r\n";
    if (!authorization.empty()) r += "Authorization: " + authorization + "\r\n";
    return r + "\r\n";
}

OnvifResult FetchSnapshot(const OnvifCallSettings& settings, const ServiceUrl& source, const OnvifCredentials& login,
                          OnvifSnapshot& out) {
    HttpReply reply;
    if (OnvifResult r = Get(settings, source, {}, reply); !r.ok()) return r;
    if (reply.status == 401) {
        if (login.user.empty())
            return {OnvifStatus::NotAuthorized, "the camera asks for a user name and password for its picture"};
        const std::string authorization = AnswerChallenge(reply, source, login);
        if (authorization.empty())
            return {OnvifStatus::NotAuthorized, "the camera asks for a login for its picture that is neither Digest nor Basic"};
        reply = HttpReply{};
        if (OnvifResult r = Get(settings, source, authorization, reply); !r.ok()) return r;
        if (reply.status == 401)
            return {OnvifStatus::NotAuthorized, "the camera refused the user name and password for its picture"};
    }
    if (reply.status >= 300 && reply.status < 400)
        return {OnvifStatus::BadReply, "the snapshot address redirects (HTTP " + std::to_string(reply.status) +
                                           "); only the camera's own address is asked"};
    if (reply.status == 404) return {OnvifStatus::NotSupported, "the camera has no picture at its snapshot address (HTTP 404)"};
    if (reply.status == 403) return {OnvifStatus::NotAuthorized, "the camera forbids its picture to this user (HTTP 403)"};
    if (reply.status < 200 || reply.status >= 300)
        return {OnvifStatus::BadReply, "the camera answered HTTP " + std::to_string(reply.status) + " for its picture"};
    // A chunked body is only known whole once decoded.
    if (reply.body.size() > kMaxSnapshotBytes)
        return {OnvifStatus::BadReply, "the picture is larger than " + std::to_string(kMaxSnapshotBytes >> 20) + " MiB"};
    JpegFacts facts;
    std::string why;
    if (!CheckJpeg(reply.body, facts, why)) return {OnvifStatus::BadReply, why};
    out.fetchedFrom = FormatServiceUrl(source);
    out.jpeg = std::move(reply.body);
    out.width = facts.width;
    out.height = facts.height;
    return {};
}

}  // namespace orvanta::onvif
