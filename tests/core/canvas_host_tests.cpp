#include "core/canvas_host.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

struct HostCase {
    const char* typed;
    const char* origin; // nullptr: the host rule error
};

class CanvasHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(CanvasHostTest, NormalisesOrRefuses)
{
    const HostCase& c = GetParam();
    const QString typed = QString::fromUtf8(c.typed);
    if (c.origin) {
        EXPECT_EQ(normalizeCanvasHost(typed), QString::fromUtf8(c.origin)) << c.typed;
        EXPECT_EQ(normalizedCanvasOrigin(typed), QString::fromUtf8(c.origin));
        return;
    }
    EXPECT_FALSE(normalizedCanvasOrigin(typed).has_value()) << c.typed;
    try {
        normalizeCanvasHost(typed);
        ADD_FAILURE() << "accepted " << c.typed;
    } catch (const PlatformError& error) {
        EXPECT_EQ(error, canvasHostRuleError());
    }
}

INSTANTIATE_TEST_SUITE_P(HostRules, CanvasHostTest, ::testing::Values(
    // Trimming, then nothing left.
    HostCase{"  canvas.school.edu \n", "https://canvas.school.edu"},
    HostCase{"", nullptr},
    HostCase{" \n\t ", nullptr},
    // White space inside.
    HostCase{"canvas school.edu", nullptr},
    HostCase{"canvas.school.edu\tx", nullptr},
    HostCase{"canvas.school.edu\u00a0x", nullptr},
    // Scheme added only when "://" is absent.
    HostCase{"canvas.school.edu", "https://canvas.school.edu"},
    HostCase{"https://canvas.school.edu", "https://canvas.school.edu"},
    // Not URL components / no scheme.
    HostCase{"canvas.school.edu/x://y", nullptr},
    HostCase{"://canvas.school.edu", nullptr},
    // Scheme exactly "https", in lower case.
    HostCase{"HTTPS://canvas.school.edu", nullptr},
    HostCase{"Https://canvas.school.edu", nullptr},
    HostCase{"http://canvas.school.edu", nullptr},
    HostCase{"ftp://canvas.school.edu", nullptr},
    HostCase{"https:canvas.school.edu://", nullptr},
    // Host present with a dot.
    HostCase{"https://", nullptr},
    HostCase{"localhost", nullptr},
    HostCase{"https://:443", nullptr},
    // No user, password, query or fragment, not even empty ones.
    HostCase{"https://student@canvas.school.edu", nullptr},
    HostCase{"https://student:secret@canvas.school.edu", nullptr},
    HostCase{"https://@canvas.school.edu", nullptr},
    HostCase{"https://canvas.school.edu?login=1", nullptr},
    HostCase{"https://canvas.school.edu?", nullptr},
    HostCase{"https://canvas.school.edu#top", nullptr},
    HostCase{"https://canvas.school.edu/#", nullptr},
    // Path empty or "/".
    HostCase{"https://canvas.school.edu/", "https://canvas.school.edu"},
    HostCase{"https://canvas.school.edu/login", nullptr},
    HostCase{"https://canvas.school.edu//", nullptr},
    // Port absent or 443.
    HostCase{"canvas.school.edu:443", "https://canvas.school.edu"},
    HostCase{"https://canvas.school.edu:8443", nullptr},
    HostCase{"https://canvas.school.edu:44a", nullptr},
    HostCase{"https://canvas.school.edu:99999999999999999999", nullptr},
    // Host characters.
    HostCase{"canvas_school.edu", nullptr},
    HostCase{"cañvas.school.edu", nullptr},
    HostCase{"canvas%2Eschool.edu", nullptr},
    HostCase{"https://[::1]", nullptr},
    // Host labels.
    HostCase{"canvas..school.edu", nullptr},
    HostCase{".canvas.school.edu", nullptr},
    HostCase{"canvas.school.edu.", nullptr},
    HostCase{"-canvas.school.edu", nullptr},
    HostCase{"canvas-.school.edu", nullptr},
    HostCase{"can-vas.school-1.edu", "https://can-vas.school-1.edu"},
    // The result: lower-case host, port 443 and trailing "/" dropped.
    HostCase{"https://Canvas.School.EDU:443/", "https://canvas.school.edu"},
    HostCase{"10.0.0.1", "https://10.0.0.1"}));

TEST(CanvasHostRuleErrorTest, CarriesTheBilingualPromptWithTheExampleHost)
{
    const PlatformError error = canvasHostRuleError();
    EXPECT_EQ(error.domain(), QStringLiteral("Fernwhistle"));
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("请输入学校 Canvas 的 HTTPS 域名，例如 canvas.example.edu。"));
    EXPECT_EQ(canvasHostRuleMessageEnglish(),
              QStringLiteral("Enter your school's Canvas HTTPS domain, for example canvas.example.edu."));
    // The example itself passes the rules it illustrates.
    EXPECT_EQ(normalizeCanvasHost(QLatin1String(kCanvasHostExample)), QStringLiteral("https://canvas.example.edu"));
}

} // namespace
} // namespace fw
