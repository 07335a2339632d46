#pragma once

// A project folder holding the stand-in engine's heavy semester (forty
// courses, about 2,400 tasks), written by one stand-in sync, and the fake
// of the engine's classification that answers in-process.

#include "core/json_document.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace fw::bench {

class HeavyProject {
public:
    // Runs the stand-in's sync into a fresh temporary folder; aborts the
    // benchmark with a message when it fails.
    HeavyProject();
    const QString& path() const { return m_path; }
    QString python() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Classifies action items and assessments the way the stand-in's
// personal-context module does, without a process: an item keeps a valid
// applicability of its own; one addressed to sections applies when the
// student is enrolled in one of them; a hidden announcement stays unknown.
std::optional<Json> classifyInProcess(const Json& request);

// The documents a load parses, as bytes: the configuration, the timetable,
// the engine's five documents and the lines of the two logs.
struct DocumentBytes {
    std::vector<std::string> documents;
    std::vector<std::string> logLines;
    std::size_t totalBytes = 0;
};
DocumentBytes readLoadedDocuments(const QString& project);

} // namespace fw::bench
