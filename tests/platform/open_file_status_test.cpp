// What the system says about an open descriptor of the file seam, on Linux and on Windows.

#include "platform/file_info.h"
#include "platform/file_system.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace vetrolet::test {
namespace {

// A write descriptor reports a regular file's kind, its size of 5 and the owner-write bit; a
// folder opened read-only reports Folder.
TEST(OpenFileStatus, TellsAFileFromAFolderAndAClosedDescriptor) {
    const Path folder = make_unique_folder("open-status-");
    const Path file = folder / "data";
    files::FileStatus status;
    {
        const Fd out(file, O_RDWR | O_CREAT | O_EXCL, 0644);
        write_exact(out.get(), "12345", 5, 0, "data");
        ASSERT_TRUE(open_file_status(out.get(), status));
        EXPECT_EQ(status.kind, files::FileKind::Regular);
        EXPECT_EQ(status.size, 5u);
        EXPECT_EQ(status.mode & 0200u, 0200u);
        const Fd in(folder, O_RDONLY);
        ASSERT_TRUE(open_file_status(in.get(), status));
        EXPECT_EQ(status.kind, files::FileKind::Folder);
    }
    // A real descriptor number is opened and then closed, so open_file_status must fail on it with
    // errno EBADF.
    const int closed = file_system().open(file, O_RDONLY, 0);
    ASSERT_GE(closed, 0);
    file_system().close(closed);
    EXPECT_FALSE(open_file_status(closed, status));
    EXPECT_EQ(errno, EBADF);
    remove_file(file);
    remove_folder(folder);
}

}  // namespace
}  // namespace vetrolet::test
