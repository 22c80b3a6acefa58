// The file seam on Windows, on real files in a folder of the test's own under the temporary
// folder: descriptors over handles, renames, the sharing that lets an open file be renamed or
// deleted, the lock, new names, the atomic write and what vetrolet::files reports.
#ifdef _WIN32

#include "platform/atomic_write.h"
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "support/seam_files.h"

#include <windows.h>

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vetrolet::test {
namespace {

// Opens the file read-only and reads exactly file_size bytes from offset 0; read_at throws if
// fewer come back.
std::string read_whole(const Path& file) {
    const Fd in(file, O_RDONLY);
    return read_at(in.get(), 0, files::file_size(file), file.string());
}

class FileSeam : public ::testing::Test {
protected:
    // GetTempPathW returns the length without the terminating null, so the wstring holds exactly
    // the folder's name, and make_unique_folder adds a fresh suffix to 'seam-'.
    FileSeam() {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        root_ = make_unique_folder((Path::from_native(std::wstring(temp, length)) / "seam-").string());
    }
    // Removes the test's folder and everything in it after each test, failed ones included.
    ~FileSeam() override { remove_tree(root_); }

    Path root_;
};

TEST_F(FileSeam, ReadsWritesAndTruncatesAtOffsets) {
    const Path file = root_ / "data.bin";
    const Fd fd(file, O_RDWR | O_CREAT | O_EXCL, 0600);
    write_exact(fd.get(), "hello", 5, 0, "data");
    // Writing at offset 10, past the 5-byte end, leaves a 5-byte gap that reads back as zeros, for
    // 15 bytes in all.
    write_exact(fd.get(), "world", 5, 10, "data");
    EXPECT_EQ(read_at(fd.get(), 0, 15, "data"), std::string("hello\0\0\0\0\0world", 15));
    // Bytes 10 to 14 are 'world', so 3 bytes from offset 11 are 'orl'.
    EXPECT_EQ(read_at(fd.get(), 11, 3, "data"), "orl");
    EXPECT_THROW(read_at(fd.get(), 12, 4, "data"), std::runtime_error);  // ends early
    // Truncating to 3 leaves 'hel'; the size is then read by name through files rather than
    // through the descriptor.
    ASSERT_EQ(file_system().truncate(fd.get(), 3), 0);
    EXPECT_EQ(files::file_size(file), 3u);
    sync_fd(fd.get(), file);
}

TEST_F(FileSeam, OpenFlagsBecomeTheCreationRules) {
    write_whole(root_ / "there", "12345");
    make_folders(root_ / "folder");
    struct Case {
        const char* name;
        int flags;
        int error;  // 0: opens
        std::uint64_t size_after;
    };
    // Each row says how a set of open flags must behave. size_after shows that only O_TRUNC
    // empties an existing file, and that O_CREAT without it keeps the 5 bytes.
    const Case cases[] = {
        {"missing", O_RDONLY, ENOENT, 0},
        {"missing", O_WRONLY, ENOENT, 0},
        {"there", O_RDWR | O_CREAT | O_EXCL, EEXIST, 5},
        {"there", O_RDONLY, 0, 5},
        {"there", O_WRONLY | O_CREAT, 0, 5},
        {"there", O_WRONLY | O_TRUNC, 0, 0},
        {"new-a", O_RDWR | O_CREAT, 0, 0},
        {"new-b", O_WRONLY | O_CREAT | O_TRUNC, 0, 0},
        {"folder", O_WRONLY, EISDIR, 0},
        {"folder", O_RDONLY, 0, 0},  // for flushing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.flags));
        // Every open passes mode 0644, which matters only for the rows that create a file.
        const int fd = file_system().open(root_ / c.name, c.flags, 0644);
        if (c.error != 0) {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.error);
            EXPECT_FALSE(error_text().empty());
        } else {
            ASSERT_GE(fd, 0);
            EXPECT_EQ(file_system().close(fd), 0);
            // Sizes are checked only for regular files, since the folder row opens something with
            // no file size to compare.
            if (files::is_regular_file(root_ / c.name)) { EXPECT_EQ(files::file_size(root_ / c.name), c.size_after); }
        }
    }
    // A descriptor number this test never opened must fail to close with EBADF.
    EXPECT_EQ(file_system().close(12345), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_F(FileSeam, RenamesReplaceOnlyWhenAsked) {
    struct Case {
        bool replace;
        bool target_there;
        bool target_read_only;
        bool renamed;
    };
    // Without replace, an existing target stops the rename with EEXIST and keeps 'old'. With
    // replace, the new file lands even over a read-only target.
    const Case cases[] = {
        {false, false, false, true},
        {false, true, false, false},
        {true, false, false, true},
        {true, true, false, true},
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.replace) + std::to_string(c.target_there) + std::to_string(c.target_read_only));
        const Path from = root_ / "from", to = root_ / "to";
        write_whole(from, "new");
        if (c.target_there) write_whole(to, "old");
        if (c.target_read_only) set_mode(to, 0444);
        const bool done = c.replace ? rename_replacing(from, to) : rename_no_replace(from, to);
        EXPECT_EQ(done, c.renamed);
        if (!done) { EXPECT_EQ(errno, EEXIST); }
        EXPECT_EQ(read_whole(to), c.renamed ? "new" : "old");
        EXPECT_EQ(files::exists(from), !c.renamed);
        // Both names are removed so each row starts empty; the results are ignored because 'from'
        // is already gone after a rename.
        remove_file(to);
        remove_file(from);
    }
}

TEST_F(FileSeam, AnOpenFileCanBeRenamedAndDeleted) {
    const Path first = root_ / "first", second = root_ / "second";
    write_whole(first, "kept");
    {
        // A handle held open across the rename and the delete must keep reading the data, so the
        // seam's opens have to share rename and delete access.
        const Fd held(first, O_RDWR);
        ASSERT_TRUE(rename_no_replace(first, second)) << error_text();
        EXPECT_EQ(read_at(held.get(), 0, 4, "held"), "kept");
        ASSERT_TRUE(remove_file(second)) << error_text();
        EXPECT_EQ(read_at(held.get(), 0, 4, "held"), "kept");
    }
    // Once the handle closes, neither name is left and the folder is empty.
    EXPECT_FALSE(files::exists(first));
    EXPECT_FALSE(files::exists(second));
    EXPECT_TRUE(files::folder_is_empty(root_));
}

TEST_F(FileSeam, ALockIsHeldOnceAndLeavesTheDataOpen) {
    const Path file = root_ / "journal";
    write_whole(file, "0123456789");
    const Fd other(file, O_RDWR);
    {
        const Fd holder(file, O_RDWR);
        ASSERT_EQ(file_system().lock(holder.get()), 0) << error_text();
        // A second descriptor on the same file cannot take the lock. The call fails at once with
        // EWOULDBLOCK instead of waiting.
        EXPECT_EQ(file_system().lock(other.get()), -1);
        EXPECT_EQ(errno, EWOULDBLOCK);
        // The system's words, not the C library's "Unknown error" for a number it lacks.
        EXPECT_NE(error_text(), std::strerror(EWOULDBLOCK));
        EXPECT_FALSE(error_text().empty());
        // The lock keeps other runs out, not reads and writes.
        write_exact(other.get(), "ab", 2, 0, "journal");
        // The write through 'other' at offset 0 shows through 'holder': 'ab' replaced '01', so the
        // first three bytes read 'ab2'.
        EXPECT_EQ(read_at(holder.get(), 0, 3, "journal"), "ab2");
    }
    // Closing 'holder' at the end of the block released its lock, so 'other' can now take it.
    EXPECT_EQ(file_system().lock(other.get()), 0) << error_text();
}

TEST_F(FileSeam, UniqueFilesAndFoldersGetFreshNames) {
    const std::string prefix = (root_ / "tmp.").string();
    Path a, b;
    // make_unique_file returns a descriptor and fills in the name it made: the prefix plus six
    // characters.
    const int fa = make_unique_file(prefix, a);
    const int fb = make_unique_file(prefix, b);
    EXPECT_NE(a, b);
    for (const Path& made : {a, b}) {
        EXPECT_EQ(made.string().size(), prefix.size() + 6);
        EXPECT_EQ(made.string().compare(0, prefix.size(), prefix), 0);
    }
    write_exact(fa, "x", 1, 0, "a");
    EXPECT_EQ(read_at(fa, 0, 1, "a"), "x");
    file_system().close(fa);
    file_system().close(fb);
    // A folder made from the same prefix also gets a name of its own.
    const Path folder = make_unique_folder(prefix);
    EXPECT_TRUE(files::is_folder(folder));
    EXPECT_NE(folder, a);
}

TEST_F(FileSeam, CyrillicFoldersAreMadeListedAndResolved) {
    const Path nested = root_ / "Игры" / "GTA Сан Андреас" / "модели";
    make_folders(nested);
    // A second make_folders over an existing tree succeeds without error.
    make_folders(nested);  // already there
    EXPECT_TRUE(files::is_folder(nested));
    const std::vector<Path> top = files::list_folder(root_);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].filename().string(), "Игры");

    const Path file = nested / "машина.dff";
    write_whole(file, "dff");
    const Path real = files::canonical(file);
    EXPECT_TRUE(real.is_absolute());
    // The root is canonicalized too, so the expected name is built from the same resolved spelling
    // of the temporary folder as 'real'.
    EXPECT_EQ(real, files::canonical(root_) / "Игры" / "GTA Сан Андреас" / "модели" / "машина.dff");
    EXPECT_TRUE(files::same_file(real, file));
    EXPECT_EQ(files::canonical(nested / ".." / "модели" / "машина.dff"), real);
    // weakly_canonical folds 'нет/..' lexically even though нет does not exist.
    EXPECT_EQ(files::weakly_canonical(nested / "нет" / ".." / "машина.dff"), real);
}

TEST_F(FileSeam, AnAtomicWriteReplacesTheFileAndLeavesNothingElse) {
    const Path file = root_ / "gta.dat";
    write_whole(file, "old content");
    write_file_atomically(file, std::string_view("new"));
    EXPECT_EQ(read_whole(file), "new");
    set_mode(file, 0444);
    // The target is read-only, yet the atomic write must still replace it and leave the new file
    // at 0444.
    write_file_atomically(file, std::string_view("newer"), 0444);
    EXPECT_EQ(read_whole(file), "newer");
    EXPECT_EQ(files::status(file).mode, 0444u);
    const std::vector<Path> left = files::list_folder(root_);
    // A single entry left means no temporary file from either write remains.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], file);
}

TEST_F(FileSeam, StatusListingSpaceAndTimesRoundTrip) {
    // Names differ in more than case: Windows takes "b" and "B" for one name.
    const char* names[] = {"b.txt", "a.txt", "Я.txt", "C.txt", "z"};
    for (const char* name : names) write_whole(root_ / name, name);
    make_folders(root_ / "sub");

    std::vector<std::string> listed;
    for (const Path& entry : files::list_folder(root_)) listed.push_back(entry.filename().string());
    // Entries sort by their UTF-8 bytes: uppercase 'C' comes before the lowercase names, and 'Я',
    // whose first byte is above every ASCII one, comes last.
    EXPECT_EQ(listed, (std::vector<std::string>{"C.txt", "a.txt", "b.txt", "sub", "z", "Я.txt"}));

    const files::FileStatus file = files::status(root_ / "Я.txt");
    EXPECT_EQ(file.kind, files::FileKind::Regular);
    // Each file holds its own name, so the size is the UTF-8 length of 'Я.txt': 2 bytes for 'Я'
    // plus 4, giving 6.
    EXPECT_EQ(file.size, std::string("Я.txt").size());
    // A writable file reports mode 0666.
    EXPECT_EQ(file.mode, 0666u);
    EXPECT_EQ(files::status(root_ / "sub").kind, files::FileKind::Folder);
    EXPECT_EQ(files::status(root_ / "missing").kind, files::FileKind::NotFound);
    // A name under a regular file answers NotFound rather than failing.
    EXPECT_EQ(files::status(root_ / "z" / "under-a-file").kind, files::FileKind::NotFound);
    EXPECT_FALSE(files::is_link(root_ / "z"));
    std::error_code ec;
    files::file_size(root_ / "sub", ec);
    EXPECT_EQ(ec.value(), EISDIR);
    files::list_folder(root_ / "z", ec);
    EXPECT_EQ(ec.value(), ENOTDIR);
    EXPECT_FALSE(files::folder_is_empty(root_));
    EXPECT_TRUE(files::folder_is_empty(root_ / "sub"));

    EXPECT_GT(files::free_space(root_), 0u);
    // A file's is that of its folder's disk (others write to the disk meanwhile).
    EXPECT_NEAR(static_cast<double>(files::free_space(root_ / "z")), static_cast<double>(files::free_space(root_)), 1e9);

    // Windows keeps times in steps of 100 ns, from 1601.
    for (const files::FileTime time : {files::FileTime{981'173'106'123'456'700}, files::FileTime{-86'400'000'000'000}}) {
        // The first value is a whole number of 100 ns steps; the second is one day, 86,400 s,
        // before the epoch.
        files::set_last_write_time(root_ / "z", time);
        EXPECT_EQ(files::last_write_time(root_ / "z"), time);
    }
    // A relative name is made absolute by putting the current folder in front of it.
    EXPECT_EQ(files::absolute(Path("rel") / "x"), files::current_folder() / "rel" / "x");
}

TEST_F(FileSeam, SymbolicLinksAreLinks) {
    make_folders(root_ / "target");
    write_whole(root_ / "target" / "файл", "data");
    const Path file_link = root_ / "file-link", folder_link = root_ / "folder-link", dangling = root_ / "dangling";
    const Path target = root_ / "target" / "файл";
    const DWORD unprivileged = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // Wine 8 reports success and makes nothing; Windows without developer mode refuses.
    if (!CreateSymbolicLinkW(file_link.native().c_str(), target.native().c_str(), unprivileged) ||
        GetFileAttributesW(file_link.native().c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "no symbolic links here";
    }
    // A folder link needs SYMBOLIC_LINK_FLAG_DIRECTORY on Windows; the dangling one points at
    // 'gone', which is never made.
    ASSERT_TRUE(CreateSymbolicLinkW(folder_link.native().c_str(), (root_ / "target").native().c_str(),
                                    SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged));
    ASSERT_TRUE(CreateSymbolicLinkW(dangling.native().c_str(), (root_ / "gone").native().c_str(), unprivileged));

    EXPECT_TRUE(files::is_link(file_link));
    // Under link_status, a link's own size is the length of its target's name.
    EXPECT_EQ(files::link_status(file_link).size, target.string().size());
    EXPECT_EQ(files::read_link(file_link), target);
    EXPECT_EQ(files::status(file_link).kind, files::FileKind::Regular);
    EXPECT_EQ(files::canonical(file_link), files::canonical(target));
    EXPECT_EQ(files::status(folder_link).kind, files::FileKind::Folder);
    EXPECT_EQ(files::link_status(folder_link).kind, files::FileKind::Link);
    EXPECT_EQ(files::status(dangling).kind, files::FileKind::NotFound);
    EXPECT_EQ(files::link_status(dangling).kind, files::FileKind::Link);
    std::error_code ec;
    files::read_link(target, ec);
    // read_link on a regular file fails with EINVAL, as it does on Linux.
    EXPECT_EQ(ec.value(), EINVAL);

    // Deleting a link deletes the link alone, whether it leads to a file or a folder.
    EXPECT_TRUE(remove_file(file_link)) << error_text();
    EXPECT_TRUE(remove_file(folder_link)) << error_text();
    EXPECT_TRUE(remove_file(dangling)) << error_text();
    EXPECT_EQ(read_whole(target), "data");
    // Only the target folder is left in the root.
    EXPECT_EQ(files::list_folder(root_).size(), 1u);
}

TEST_F(FileSeam, DeletingFollowsTheLinuxRules) {
    write_whole(root_ / "read-only", "r");
    set_mode(root_ / "read-only", 0444);
    EXPECT_EQ(files::status(root_ / "read-only").mode, 0444u);
    // Flushing needs a handle that may write; the seam finds one.
    sync_together({root_ / "read-only", root_, root_ / "missing"});
    // A read-only file is still deleted, as on Linux, where the folder's rights decide.
    EXPECT_TRUE(remove_file(root_ / "read-only")) << error_text();

    make_folders(root_ / "full" / "inner");
    write_whole(root_ / "x", "a file");
    struct Case {
        const char* what;
        std::function<bool()> call;
        int error;  // 0: done
    };
    // The rows run in order. 'full' still holds 'inner' for the first row, and the sixth row
    // removes 'inner', so the seventh finds it missing.
    const Case cases[] = {
        {"remove_folder of a full one", [&] { return remove_folder(root_ / "full"); }, ENOTEMPTY},
        {"remove_file of a folder", [&] { return remove_file(root_ / "full"); }, EISDIR},
        {"remove_folder of a file", [&] { return remove_folder(root_ / "x"); }, ENOTDIR},
        {"remove_file of a missing one", [&] { return remove_file(root_ / "missing"); }, ENOENT},
        {"make_folder of an existing one", [&] { return file_system().make_folder(root_ / "full", 0755) == 0; }, EEXIST},
        {"remove_folder of an empty one", [&] { return remove_folder(root_ / "full" / "inner"); }, 0},
        {"remove_folder of a missing one", [&] { return remove_folder(root_ / "full" / "inner"); }, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so the errno checked afterwards was set by this row's call, not an earlier one.
        errno = 0;
        EXPECT_EQ(c.call(), c.error == 0);
        if (c.error != 0) { EXPECT_EQ(errno, c.error) << error_text(); }
    }
}

}  // namespace
}  // namespace vetrolet::test

#endif
