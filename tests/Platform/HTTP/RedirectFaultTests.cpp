#include "SessionFixture.hpp"

namespace corvane {
namespace {

using testing::LoopbackServer;

using RedirectFault = SessionTest;

TEST_F(RedirectFault, EndsInOneCompletionWithItsCode) {
    server.route("GET", "/endless/*",
                 [](const LoopbackRequest& request) { return LoopbackResponse::redirect(request.target + 'x'); });

    const struct {
        const char* location;
        URLError code;
    } cases[] = {
        {"/loop", URLError::httpTooManyRedirects},
        {"/endless/", URLError::httpTooManyRedirects},
        {"ftp://127.0.0.1/x", URLError::unsupportedURL},
        {"file:///etc/hostname", URLError::unsupportedURL},
        {"http://", URLError::redirectToNonExistentLocation},
        {"http://a b/", URLError::redirectToNonExistentLocation},
        {"http://127.0.0.1:99999/", URLError::redirectToNonExistentLocation},
        {"http://127.0.0.1:1/", URLError::cannotConnectToHost},
    };

    for (const auto& [location, code] : cases) {
        server.route("GET", "/loop", LoopbackResponse::redirect(location));
        const Completion completion = load(request("/loop"));
        EXPECT_TRUE(completion.error == code) << location << ": " << completion.code();
        EXPECT_FALSE(completion.data);
    }
}

TEST_F(RedirectFault, TwentyAreFollowedAndNoMore) {
    server.route("GET", "/*", [](const LoopbackRequest& request) {
        const int left = std::stoi(request.target.substr(1));
        return left == 0 ? LoopbackResponse::json("there") : LoopbackResponse::redirect('/' + std::to_string(left - 1));
    });
    EXPECT_EQ(load(request("/20")).body(), "there");
    EXPECT_TRUE(load(request("/21")).error == URLError::httpTooManyRedirects);
    EXPECT_EQ(server.connectionsAccepted(), 1U);
}

TEST_F(RedirectFault, CredentialsStayWithTheirHost) {
    LoopbackServer other;
    other.route("GET", "/there", LoopbackResponse::json("there").with("Set-Cookie", "other=1"));
    other.route("GET", "/chain", LoopbackResponse::redirect("/there"));
    server.route("GET", "/there", LoopbackResponse::json("there"));
    server.route("GET", "/home", LoopbackResponse::redirect("/there"));
    server.route("GET", "/away", LoopbackResponse::redirect(other.url("/chain", "localhost")));
    server.route("GET", "/set", LoopbackResponse::json("").with("Set-Cookie", "session=secret"));

    auto configuration = URLSessionConfiguration::defaultConfiguration();
    configuration.httpAdditionalHeaders = {{"Session-Token", "secret"}, {"X-App", "kept"}};
    configuration.originBoundFields.emplace_back("session-token");
    useConfiguration(configuration);
    load(request("/set"));
    const std::string withCredentials = "http://ann:right@127.0.0.1:" + std::to_string(server.port());
    for (const std::string target : {"/home", "/away"}) {
        URLRequest asked = request(target);
        asked.setValue("Basic secret", "Authorization");
        for (URLRequest each : {asked, URLRequest(*URL::parse(withCredentials + target))}) {
            each.setValue("kept", "X-Other");
            const Completion completion = load(each);
            EXPECT_EQ(completion.body(), "there") << target;
            if (target == "/away") {
                EXPECT_EQ(completion.response->url().absoluteString(), other.url("/there", "localhost"));
            }
        }
    }
    for (const LoopbackServer* const seeing : {&server, &other}) {
        for (const LoopbackRequest& seen : seeing->requests()) {
            if (seen.target == "/set") continue;
            const bool isHome = seeing == &server;
            EXPECT_EQ(seen.header("Authorization").has_value(), isHome) << seen.target;
            EXPECT_EQ(seen.header("Session-Token").has_value(), isHome) << seen.target;
            EXPECT_EQ(seen.header("Cookie") == "session=secret", isHome) << seen.target;
            for (const char* const field : {"X-App", "X-Other"})
                EXPECT_EQ(seen.header(field), "kept") << seen.target;
            EXPECT_EQ(seen.header("Host")->starts_with("127.0.0.1:"), isHome);
        }
    }
}

TEST_F(RedirectFault, ItsBodyIsNotTheResponse) {
    server.route("GET", "/there", LoopbackResponse::json("there"));
    for (const LoopbackFault fault : {LoopbackFault::none, LoopbackFault::truncatedBody, LoopbackFault::brokenGzip}) {
        LoopbackResponse redirect = LoopbackResponse::redirect("/there").with(fault);
        redirect.body = std::string(1'000'000, 'r');
        server.route("GET", "/from", redirect);
        EXPECT_EQ(load(request("/from")).body(), "there") << static_cast<int>(fault);
    }
}

}  // namespace
}  // namespace corvane
