#include "file_modes_enforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fw::test {
namespace {

// Both lie in the first word of the sets.
constexpr std::uint32_t kPassModeBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct ThreadCapabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    bool read() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool write() { return ::syscall(SYS_capset, &header, data) == 0; }
};

} // namespace

FileModesEnforced::FileModesEnforced()
{
    ThreadCapabilities capabilities;
    if (!capabilities.read()) {
        m_failed = true;
        return;
    }
    m_effective = capabilities.data[0].effective;
    if ((m_effective & kPassModeBits) == 0)
        return;
    capabilities.data[0].effective &= ~kPassModeBits;
    m_failed = !capabilities.write();
    m_dropped = !m_failed;
}

FileModesEnforced::~FileModesEnforced()
{
    ThreadCapabilities capabilities;
    if (!m_dropped || !capabilities.read())
        return;
    capabilities.data[0].effective = m_effective;
    capabilities.write();
}

} // namespace fw::test
