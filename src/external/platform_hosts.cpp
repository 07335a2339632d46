/*
 * Hands out the platform host lists through one atomic pointer: while it is null the built-in
 * lists answer, otherwise the replacement does.
 */
#include "platform_hosts.h"

#include <atomic>

namespace fw {
namespace {

const PlatformHosts kPublicHosts{
    {QStringLiteral("gradescope.com"), QStringLiteral("www.gradescope.com"), QStringLiteral("gradescope.ca"),
     QStringLiteral("www.gradescope.ca"), QStringLiteral("gradescope.eu"), QStringLiteral("www.gradescope.eu")},
    {QStringLiteral("mathmatize.com"), QStringLiteral("www.mathmatize.com")},
};

std::atomic<const PlatformHosts*> g_testHosts{nullptr};

} // namespace

const PlatformHosts& platformHosts()
{
    const PlatformHosts* test = g_testHosts.load();
    return test ? *test : kPublicHosts;
}

void setPlatformHostsForTesting(const PlatformHosts* hosts)
{
    // Only the pointer is kept, so the caller's lists must outlive their use here.
    g_testHosts.store(hosts);
}

} // namespace fw
