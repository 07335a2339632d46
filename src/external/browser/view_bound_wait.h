#pragma once

// A step that waits on one view's answer, one at a time: each wait gets a
// number, and the answer counts only while its wait is the one under way.
// The wait ends when its answer is taken, or earlier when its view goes
// (the window closes, its page moves on), so that a late answer for a
// page no longer shown is dropped and a later wait is left alone.

#include "external/navigation_policy.h"

#include <cstdint>

namespace fw {

class ViewBoundWait {
public:
    using Number = std::uint64_t;

    Number begin(WebViewId view)
    {
        m_view = view;
        m_current = ++m_started;
        return m_current;
    }

    // Whether the answer of `wait` still counts; if so the wait ends.
    bool take(Number wait)
    {
        if (m_current == 0 || m_current != wait)
            return false;
        end();
        return true;
    }

    // Ends the wait under way if it waits on `view`; whether it did.
    bool endIn(WebViewId view)
    {
        if (m_current == 0 || m_view != view)
            return false;
        end();
        return true;
    }

    void end()
    {
        m_current = 0;
        m_view = 0;
    }

private:
    Number m_current = 0; // 0: none under way
    Number m_started = 0;
    WebViewId m_view = 0;
};

} // namespace fw
