#pragma once

namespace fw {

// Whether a view model may skip working out values that no page shows yet.
// The window builds a page the first time it is shown, so until then the
// page's models need not follow the store: a model made asleep puts off
// every refresh, remembering only that its values are behind, and brings
// them up to date once when its page is about to be built. From then on it
// refreshes as it always did. A model made awake never sleeps.
//
//     void SomePageModel::reload()
//     {
//         if (m_sleep.putOff())
//             return;
//         ...work out the values...
//     }
//     void SomePageModel::wake() { if (m_sleep.wake()) reload(); }
enum class PageStart { Awake, Asleep };

class PageSleep {
public:
    explicit PageSleep(PageStart start) : m_asleep(start == PageStart::Asleep) {}

    bool asleep() const { return m_asleep; }

    // True while asleep, noting that the values are now behind: the caller
    // skips its refresh.
    bool putOff()
    {
        if (m_asleep)
            m_behind = true;
        return m_asleep;
    }

    // Ends the sleep. True when a refresh was put off, so the caller must
    // bring its values up to date now; false when awake already.
    bool wake()
    {
        if (!m_asleep)
            return false;
        m_asleep = false;
        return m_behind;
    }

private:
    bool m_asleep;
    bool m_behind = false;
};

} // namespace fw
