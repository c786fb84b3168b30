#include <string>

#include <gtest/gtest.h>

#include <Corvane/Platform/HTTP/URL.hpp>

namespace corvane {
namespace {

TEST(URL, ReadsItsParts) {
    const auto url = URL::parse("HTTPS://an%20n:s%40c@Example.org:8443/a/./b/../c?day=3&x=#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "HTTPS://an%20n:s%40c@Example.org:8443/a/./b/../c?day=3&x=#top");
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "Example.org");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/c");
    EXPECT_EQ(url->query(), "day=3&x=");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_EQ(url->user(), "an n");
    EXPECT_EQ(url->password(), "s@c");
    EXPECT_EQ(url->origin(), "https://example.org:8443");
}

TEST(URL, RefusesWhatIsNone) {
    using namespace std::string_literals;
    for (const std::string& text : {""s, "example.org/x"s, "/fixtures"s, "http://"s, "http:///x"s, "http:/x"s,
                                    "http:x"s, "http://:80/"s, "http://h:65536/"s, "http://h:x/"s, "http://a b/"s,
                                    "http://h/\r\nX: y"s, "http://h/\0x"s, "http://h/\x7f"s, "://h/"s, "http//h"s}) {
        EXPECT_FALSE(URL::parse(text)) << text;
    }
    // Known to be a URL, so that a session can say why it does not load it.
    EXPECT_TRUE(URL::parse("ftp://h/x"));
    EXPECT_TRUE(URL::parse("gopher2://h/x"));
}

TEST(URL, EncodesWhatMayNotStandInIt) {
    const auto url = URL::parse("http://h/a b/é\"<>?q=ä|{}#`%41%zz");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "http://h/a%20b/%C3%A9%22%3C%3E?q=%C3%A4%7C%7B%7D#%60%41%zz");
}

TEST(URL, ResolvesReferences) {
    const auto base = URL::parse("http://h:8080/a/b;p?q#f");
    ASSERT_TRUE(base);

    const struct {
        const char* reference;
        const char* target;
    } cases[] = {
        {"g", "http://h:8080/a/g"},
        {"../g", "http://h:8080/g"},
        {"/g?x", "http://h:8080/g?x"},
        {"//other/g", "http://other/g"},
        {"?y", "http://h:8080/a/b;p?y"},
        {"#s é", "http://h:8080/a/b;p?q#s%20%C3%A9"},
        {"", "http://h:8080/a/b;p?q"},
        {"é//x", "http://h:8080/a/%C3%A9//x"},
        {"https://other:444/é", "https://other:444/%C3%A9"},
    };

    for (const auto& [reference, target] : cases) {
        const auto resolved = base->resolving(reference);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->absoluteString(), target) << reference;
    }
    EXPECT_FALSE(base->resolving("http://"));
    EXPECT_FALSE(base->resolving("/a\nb"));
}

TEST(URL, OriginLeavesTheUsualPortOut) {
    EXPECT_EQ(URL::parse("http://h:80/")->origin(), URL::parse("HTTP://H/x")->origin());
    EXPECT_EQ(URL::parse("https://h:443/")->origin(), "https://h");
    EXPECT_EQ(URL::parse("http://[::1]")->origin(), "http://[::1]");
    EXPECT_NE(URL::parse("http://h:443/")->origin(), URL::parse("https://h/")->origin());
}

}  // namespace
}  // namespace corvane
