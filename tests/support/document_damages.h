#pragma once

// Damaged documents for the tests that load them: every way a clumsy user,
// a full disk, another program or an attacker can leave a document. Each
// damage is made at test time from the document's good bytes; the big
// inputs (a 50 MB string, 100,000 levels of nesting) are built once per
// process and shared.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace fw::test {

struct DocumentDamage {
    const char* name;
    // After this damage a JSON document can no longer be read as an object.
    // (A JSON-lines log only ever loses lines, so this says nothing about logs.)
    bool unreadable;
    // Replaces whatever is at path. good holds the former bytes (empty when
    // there was no file); jsonLines says the file is a JSON-lines log.
    std::function<void(const QString& path, const QByteArray& good, bool jsonLines)> apply;
};

// The whole table: truncation, an empty file, wrong top-level and member
// types, invalid UTF-8, NaN, duplicate keys, a 50 MB string, 100,000-deep
// nesting, ten thousand rows (a hundred thousand log lines), a FIFO, links to /dev/zero and
// /dev/urandom, a folder and random bytes.
const std::vector<DocumentDamage>& documentDamages();
const DocumentDamage& documentDamage(const char* name);

// Documents inside their size caps whose content alone once stalled the
// window for minutes: a text of megabytes where a short one belongs, tens
// of thousands of rows where a handful belong. Each is made for one
// document (its path relative to the project) from that document's good
// bytes, and stays valid JSON that the store reads.
struct OversizedContent {
    const char* name;
    const char* document;
    std::function<QByteArray(const QByteArray& good)> make;
};

// A 3.3 MB "canvas_base_url", 18,933 external platform connections, a
// status document whose lists make it 19 MB, the status and the timetable
// each with its longest list grown to 19 MB, and a configuration with
// 1,000,001 automatic run hours.
const std::vector<OversizedContent>& oversizedContents();
// The content's name as a test's name: letters, digits and underscores.
std::string oversizedContentTestName(std::size_t index);

// A digest of everything under root: every path with its kind, a regular
// file's bytes, a link's target. Special files are never opened. Paths
// under the excluded folders (relative to root) are left out.
std::string folderTreeDigest(const QString& root, const QStringList& excludedFolders = {});

// Copies the folders and regular files under from into to (which exists).
void copyFolderTree(const QString& from, const QString& to);

} // namespace fw::test
