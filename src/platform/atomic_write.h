#pragma once

#include "platform/file_system.h"

#include <functional>
#include <string_view>

namespace vetrolet {

// Replaces a file's content through a temporary file in the same folder and a rename, so that
// the file is always either wholly old or wholly new. The temporary file gets `mode` (the permission
// bits, 07777) before it
// takes the file's place. A link is followed: the file it points to is replaced and the link
// stays. Throws std::runtime_error naming the file when anything fails; the
// temporary file is then removed and the old file is left as it was.
void write_file_atomically(const Path& file, std::string_view bytes, unsigned mode = 0644);

// The same, for content that is written piece by piece: `fill` writes into the open temporary
// file and throws on failure.
void write_file_atomically(const Path& file, const std::function<void(OutputFile&)>& fill, unsigned mode = 0644);

// While an object of this class lives on the calling thread, write_file_atomically does not
// flush a file's new content to disk before it takes the file's place; its owner flushes the
// files later, all at once. Only for a run whose journal can put every old content back until
// then: one flush at the end costs far less than one for each file.
class DeferredFlush {
public:
    DeferredFlush();
    ~DeferredFlush();
    DeferredFlush(const DeferredFlush&) = delete;
    DeferredFlush& operator=(const DeferredFlush&) = delete;
};

// Deletes the temporary files that replacements of `file` left beside it when the process died
// before it could (a crash test or a power cut); nothing else.
void remove_atomic_write_leftovers(const Path& file);

}  // namespace vetrolet
