#pragma once

// A URL opener for tests: records what would have been opened, installs
// itself as the process-wide opener for its lifetime.

#include "platform/url_opener.h"

#include <QList>
#include <QUrl>

namespace fw::test {

class RecordingUrlOpener final : public UrlOpener {
public:
    RecordingUrlOpener() { UrlOpener::install(this); }
    ~RecordingUrlOpener() override { UrlOpener::install(nullptr); }
    RecordingUrlOpener(const RecordingUrlOpener&) = delete;
    RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

    QList<QUrl> opened;

protected:
    bool openAllowedUrl(const QUrl& url, OpenFailed) override
    {
        opened.append(url);
        return true;
    }
};

} // namespace fw::test
