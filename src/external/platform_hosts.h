#pragma once

// The public host names of the platforms whose pages the browser reads
// with a fixed reader. Configuration rather than rules: tests point them at
// fixture hosts.

#include <QStringList>

namespace fw {

struct PlatformHosts {
    // The bare domain and its www subdomain under the commercial, Canadian
    // and European top-level domains.
    QStringList gradescope;
    // The practice platform: its bare domain and its www subdomain.
    QStringList practice;
};

const PlatformHosts& platformHosts();

// Replaces the host lists until called again; the default lists come back
// with an empty argument.
void setPlatformHostsForTesting(const PlatformHosts* hosts);

} // namespace fw
