#pragma once

#include "core/json_document.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace fw::test {

// A throw-away application bundle (Resources/Info.plist and friends) that
// fw::Bundle points at for the object's lifetime; the build's own bundle is
// restored afterwards.
class TempBundle {
public:
    explicit TempBundle(const Json& info = Json::object());
    ~TempBundle();
    TempBundle(const TempBundle&) = delete;
    TempBundle& operator=(const TempBundle&) = delete;

    QString root() const { return m_root; }
    QString resourcePath(const QString& name) const;
    void setInfo(const Json& info) const;
    // Writes Resources/ProjectLocation.plist from a JSON object.
    void setLocation(const Json& location) const;
    void writeResource(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_root;
};

} // namespace fw::test
