// A failed load keeps the classes its diagnostics and messages name:
// cancelled, interrupted by a policy answer, no network, time-out,
// certificate, and anything else as "Other" with the engine's code.
#include "external/browser/load_error.h"

#include <gtest/gtest.h>

using namespace fw;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

TEST(LoadErrorClass, MapsTheEngineErrorsToTheRecordedClasses)
{
    // Domain names and codes as WebKitGTK and GIO report them.
    const struct {
        const char* what;
        const char* domain;
        int code;
        bool certificate;
        LoadErrorClass expected;
    } cases[] = {
        {"a cancelled load", "WebKitNetworkError", 302, false, {"NSURLErrorDomain", -999}},
        {"a cancelled socket", "g-io-error-quark", 19, false, {"NSURLErrorDomain", -999}},
        {"a policy answer interrupted it", "WebKitPolicyError", 102, false, {"WebKitErrorDomain", 102}},
        {"another policy error", "WebKitPolicyError", 100, false, {"Other", 100}},
        {"an unresolved host", "g-resolver-error-quark", 0, false, {"NSURLErrorDomain", -1009}},
        {"no network", "g-io-error-quark", 38, false, {"NSURLErrorDomain", -1009}},
        {"an unreachable host", "g-io-error-quark", 37, false, {"NSURLErrorDomain", -1009}},
        {"a time-out", "g-io-error-quark", 24, false, {"NSURLErrorDomain", -1001}},
        {"a TLS error", "g-tls-error-quark", 3, false, {"NSURLErrorDomain", -1202}},
        {"a refused certificate", "WebKitNetworkError", 300, true, {"NSURLErrorDomain", -1202}},
        {"a transport failure", "WebKitNetworkError", 300, false, {"Other", 300}},
        {"a refused connection", "g-io-error-quark", 39, false, {"Other", 39}},
        {"an unknown domain", "SomethingElse", 7, false, {"Other", 7}},
    };
    for (const auto& c : cases) {
        const LoadErrorClass found = loadErrorClass(QString::fromLatin1(c.domain), c.code, c.certificate);
        EXPECT_EQ(found.domain, c.expected.domain) << c.what;
        EXPECT_EQ(found.code, c.expected.code) << c.what;
    }
}

} // namespace
