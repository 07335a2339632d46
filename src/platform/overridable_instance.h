#pragma once

#include <atomic>
#include <mutex>

namespace fw {

// The one process-wide instance of a service, which a test may replace with
// a stand-in of its own. The real instance is made on first use only, so a
// test that sets its stand-in first never builds the real one.
template <typename T>
class OverridableInstance {
public:
    using Factory = T* (*)();

    constexpr explicit OverridableInstance(Factory makeDefault) : m_makeDefault(makeDefault) {}

    T& get()
    {
        if (T* standIn = m_standIn.load())
            return *standIn;
        std::call_once(m_made, [this] { m_default = m_makeDefault(); });
        return *m_default;
    }

    // nullptr brings back the real instance.
    void setStandIn(T* standIn) { m_standIn.store(standIn); }

private:
    Factory m_makeDefault;
    std::atomic<T*> m_standIn{nullptr};
    std::once_flag m_made;
    T* m_default = nullptr;
};

} // namespace fw
