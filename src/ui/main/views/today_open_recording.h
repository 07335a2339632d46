#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace fw {

struct FirstValueSnapshot;
class WhistleStore;

// When a Today page reports an open to the local usage record: once as it
// comes on screen, then again at each change of its change key while it
// stays there. The store decides whether the open counts.
class TodayOpenRecording {
public:
    void evaluate(WhistleStore& store, bool onScreen, const FirstValueSnapshot& focus,
                  const std::optional<QDateTime>& lastSuccess);

private:
    bool m_onScreen = false;
    QString m_key;
};

} // namespace fw
