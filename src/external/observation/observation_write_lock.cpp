#include "observation_write_lock.h"

#include <QRegularExpression>
#include <QString>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fw {
namespace {

bool lockFolder(int descriptor, int operation)
{
    int result;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Removes the pending result files in the folder. Only called while the
// folder is locked exclusively, so none of them belongs to a live write.
void removeLeftoverPendingFiles(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        // Not following links: a link of that name is removed itself.
        if (isObservationPendingName(entry->d_name))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace

bool isObservationPendingName(const char* name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\.source-observation-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json\\.pending$"));
    return pattern.match(QString::fromLatin1(name)).hasMatch();
}

ObservationWriteLock::ObservationWriteLock(int folderDescriptor)
{
    // A description of its own: the lock belongs to this write, not to
    // everything else sharing the folder's descriptor.
    m_lock = ::openat(folderDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0)
        return;
    if (lockFolder(m_lock, LOCK_EX | LOCK_NB))
        removeLeftoverPendingFiles(folderDescriptor);
    // From the exclusive lock down to the shared one; waits only while
    // another run removes its leftovers.
    if (!lockFolder(m_lock, LOCK_SH)) {
        ::close(m_lock);
        m_lock = -1;
    }
}

ObservationWriteLock::~ObservationWriteLock()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

} // namespace fw
