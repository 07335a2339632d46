// Which new windows a page may open: the official launch's few in a
// background run, at most twelve in the login window, never over an
// existing frame, another scheme or a fixed reader's persistent store; and
// which page the login window shows when one closes.
#include "external/popup_policy.h"

#include <gtest/gtest.h>

using namespace fw;

// GoogleTest finds PrintTo through argument-dependent lookup, so the overload has to sit in the
// namespace that holds QString. That is the global one unless Qt was built with its own namespace,
// and these macros cover both builds.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Matches connection() twice, by host with the launch origin and by course 42 with the course id.
// The background cases need this page as their source frame; one of them swaps in the bare site
// root and is refused, although the origin is the same.
const QUrl kCourse(QStringLiteral("https://canvas.test/courses/42/modules/items/7"));

// A null readerKind leaves the key out altogether instead of storing a null, and that missing key
// is how the cases below describe a fixed reader.
Json connection(const char* readerKind, bool automaticLaunch = true)
{
    Json made{{"id", "c-1"},
              {"allowed_origin", "https://platform.test"},
              {"course_id", 42},
              {"official_launch_contract",
               {{"launch_origin", "https://canvas.test"},
                {"requires_canvas_session", true},
                {"automatic_launch_allowed", automaticLaunch}}}};
    if (readerKind)
        made["reader_kind"] = readerKind;
    return made;
}

// Builds a request that the policy accepts at low counts, so a case only has to change what it
// tests. A null url leaves requestURL default-constructed, while "" goes through the QUrl
// constructor; both must count as an empty address.
PopupRequest request(bool interactive, int children, const char* url = "https://sso.school.test/login")
{
    PopupRequest made;
    made.interactive = interactive;
    made.connection = connection("generic");
    made.childCount = children;
    made.sourceFrameURL = kCourse;
    if (url)
        made.requestURL = QUrl(QString::fromLatin1(url));
    // An arbitrary id that the checks look for again in the view of the first record.
    made.opener = 7;
    return made;
}

TEST(DecidePopup, AllowsOnlyTheWindowsItsModeAndReaderPermit)
{
    struct Case {
        const char* what;
        PopupRequest request;
        bool create;
        // Null means the window is allowed, and then "popup_requested" must be the only record.
        const char* refusal; // the event after "popup_requested"
    };
    // Takes the request by value, so the change touches a copy and the finished request can be
    // used directly inside the table.
    auto with = [](PopupRequest r, auto change) {
        change(r);
        return r;
    };
    // childCount is the number of windows before this one. In the login window 11 still lets the
    // twelfth open and 12 refuses the thirteenth; in the background 2 lets the third open and 3
    // refuses the fourth.
    const Case cases[] = {
        {"the twelfth window in the login window", request(true, 11), true, nullptr},
        {"the thirteenth", request(true, 12), false, "popup_limit_reached"},
        {"a background launch window below the limit", request(false, 2), true, nullptr},
        {"the fourth background window", request(false, 3), false, "popup_rejected_background"},
        {"a background window from another page",
         with(request(false, 0), [](auto& r) { r.sourceFrameURL = QUrl(QStringLiteral("https://canvas.test/")); }),
         false, "popup_rejected_background"},
        {"a background window without automatic launch",
         with(request(false, 0), [](auto& r) { r.connection = connection("generic", false); }), false,
         "popup_rejected_background"},
        {"a window over an existing frame", with(request(true, 0), [](auto& r) { r.hasTargetFrame = true; }), false,
         "popup_rejected_existing_frame"},
        {"a JavaScript address", request(true, 0, "javascript:alert(1)"), false, "popup_rejected_scheme"},
        {"plain http", request(true, 0, "http://sso.school.test/"), false, "popup_rejected_scheme"},
        {"https with a user name", request(true, 0, "https://user@sso.school.test/"), false, "popup_rejected_scheme"},
        {"an empty address", request(true, 0, ""), true, nullptr},
        {"no address", request(true, 0, nullptr), true, nullptr},
        {"a fixed reader's persistent store", with(request(true, 0), [](auto& r) {
             // Both changes are needed for the refusal: the next case keeps the persistent store
             // with the generic reader and is allowed.
             r.connection = connection(nullptr);
             r.persistentStore = true;
         }),
         false, "popup_rejected_data_store"},
        {"the generic reader's persistent store",
         with(request(true, 0), [](auto& r) { r.persistentStore = true; }), true, nullptr},
    };
    for (const Case& c : cases) {
        const PopupDecision decision = decidePopup(c.request);
        EXPECT_EQ(decision.create, c.create) << c.what;
        // Asserts rather than expects, because front() on an empty list is undefined. A failure
        // here ends the whole test, so later cases do not run.
        ASSERT_GE(decision.records.size(), 1u) << c.what;
        EXPECT_EQ(decision.records.front().name, QStringLiteral("popup_requested")) << c.what;
        EXPECT_EQ(decision.records.front().view, std::optional<WebViewId>(7)) << c.what;
        if (c.refusal) {
            ASSERT_EQ(decision.records.size(), 2u) << c.what;
            EXPECT_EQ(decision.records.back().name, QString::fromLatin1(c.refusal)) << c.what;
        } else {
            EXPECT_EQ(decision.records.size(), 1u) << c.what;
        }
        // Only the login window's limit gives a message; the background limit refuses without one.
        // The null test comes first because a std::string must not be built from a null pointer,
        // and the string compares text instead of addresses.
        EXPECT_EQ(decision.limitMessage.has_value(), c.refusal && std::string(c.refusal) == "popup_limit_reached")
            << c.what;
    }
}

// The first record describes the request whatever the outcome. The count is the one before the new
// window, so four children are reported as 4, and the plain http address is still described, as
// "other", though the scheme rule refuses it.
TEST(DecidePopup, NamesTheWindowCountAndItsFirstPage)
{
    const struct {
        const char* url;
        const char* initial;
    } cases[] = {{nullptr, "empty"}, {"", "empty"}, {"about:blank", "blank"},
                 {"https://sso.school.test/", "https"}, {"http://x.test/", "other"}};
    for (const auto& c : cases) {
        const PopupDecision decision = decidePopup(request(true, 4, c.url));
        EXPECT_EQ(decision.records.front().details, (Json{{"window_count", 4}, {"initial_window", c.initial}}))
            << (c.url ? c.url : "none");
    }
}

// The arguments are the popups still open, the view shown and the view that closed. Closing the
// shown view 4 falls back to 3, the last one left, or to the main view 0 when none is left.
// Closing view 3 while 4 or the main view is shown changes nothing.
TEST(ShownViewAfterClose, ShowsThePreviousPopupOrTheMainView)
{
    EXPECT_EQ(shownViewAfterClose({2, 3}, 4, 4), 3u);
    EXPECT_EQ(shownViewAfterClose({}, 2, 2), 0u);
    EXPECT_EQ(shownViewAfterClose({2, 4}, 4, 3), 4u);
    EXPECT_EQ(shownViewAfterClose({2}, 0, 3), 0u);
}

} // namespace
