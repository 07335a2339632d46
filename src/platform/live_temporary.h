#pragma once

// Tells the hidden temporary of a write in progress from one a killed run
// left behind.
//
// A writer holds its temporary locked (flock, exclusive) on the descriptor
// it writes through, from just after creating it until the temporary has
// its final name or is removed. The kernel drops that lock when the writer
// closes the file or dies, so a temporary whose lock can be taken at once
// belongs to no live write: it is a leftover, and nothing else would ever
// remove it. The clean-up removes only such temporaries, under the lock it
// took, so no timing lets it remove a live one; and since no writer waits
// for another, a stopped or slow writer delays no one.
//
// The clean-up removes only regular files of this user, never a link, a
// folder or another user's file of the same name.

#include <functional>
#include <string_view>

namespace fw {

// Creates a new temporary and returns its descriptor, or -1 when it cannot:
// each call makes a file of a new name, exclusively (it must not exist).
using CreateTemporary = std::function<int()>;

// Whether a name in a folder is one of a writer's temporaries.
using TemporaryName = std::function<bool(std::string_view name)>;

// A new temporary from `create`, locked as a live write's. A clean-up may
// have taken the new file between its creation and its lock; that file is
// left to the clean-up and another one is made. -1 when `create` fails (its
// errno is kept) or the clean-ups keep taking the new files. Where the file
// system keeps no locks the temporary stays unlocked: a clean-up can lock
// nothing there either, so it removes nothing.
int createLiveTemporary(const CreateTemporary& create);

// Removes each temporary in the folder open as `folder` that `isTemporary`
// names and no live write holds.
void removeDeadTemporaries(int folder, const TemporaryName& isTemporary);

} // namespace fw
