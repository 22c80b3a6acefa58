/*
 * Tests the vetrolet::files status, name-resolution, listing, same-file, write-time and free-space
 * calls by asking std::filesystem the same question about the same name, then comparing the
 * answers and error codes. The FileInfo fixture builds one tree under a test folder:
 * Cyrillic-named files, folders, links, a dangling link, a self-loop and a pipe. Most tests walk a
 * list of names below that tree and turn each into a Path through its UTF-8 text. They compare
 * both the error_code forms and whether the throwing forms throw. InFolder switches the process's
 * current folder for the test that resolves relative names.
 */
#include "platform/file_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_folder.h"

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// Each answer is checked against std::filesystem's for the same name on the same disk.

std::string text(const fs::path& p) {
    // u8string yields the name's UTF-8 bytes, which are copied byte for byte into a std::string so
    // that Cyrillic names compare equal to Path::utf8().
    const std::u8string u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

// Builds our Path from the same UTF-8 text, so both libraries see one spelling of the name, with
// its trailing slashes and '..' parts kept.
Path path_of(const fs::path& p) { return Path(text(p)); }

// Maps std::filesystem's file_type onto FileKind so kinds can be compared directly. none and
// unknown both become Unknown, and every other type, the fifo included, falls to Other, so the
// fixture's pipe is expected as Other.
files::FileKind kind_of(fs::file_type type) {
    switch (type) {
    case fs::file_type::not_found: return files::FileKind::NotFound;
    case fs::file_type::regular: return files::FileKind::Regular;
    case fs::file_type::directory: return files::FileKind::Folder;
    case fs::file_type::symlink: return files::FileKind::Link;
    case fs::file_type::none:
    case fs::file_type::unknown: return files::FileKind::Unknown;
    default: return files::FileKind::Other;
    }
}

// Only std::system_error counts as a throw; any other exception escapes and fails the test instead
// of passing as a match.
template <typename Call>
bool throws(Call call) {
    try {
        call();
        return false;
    } catch (const std::system_error&) {
        return true;
    }
}

// Runs in `folder` for as long as it lives.
class InFolder {
public:
    // before_ is initialized from the current folder before the body switches away, because
    // members initialize before the constructor body runs; the destructor puts it back when the
    // test returns.
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before_); }
    // Copying is deleted so that no two objects restore the same saved folder.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path before_;
};

// A folder with one name of each kind: files, folders, links to each, a dangling link, a loop of
// links, a pipe. Cyrillic names throughout, the folder's own included.
class FileInfo : public ::testing::Test {
protected:
    // root_ is built from folder_ in the initializer list, which depends on folder_ being declared
    // before root_, since members initialize in declaration order.
    FileInfo() : root_(folder_ / "дерево") {
        test::write_file(root_ / "файл.txt", "12345");
        test::write_file(root_ / "пустой", "");
        test::write_file(root_ / "папка" / "внутри.txt", "x");
        fs::create_directories(root_ / "пустая папка");
        // The relative target is resolved against the link's own folder, so 'к файлу' leads to
        // файл.txt beside it.
        fs::create_symlink("файл.txt", root_ / "к файлу");
        fs::create_directory_symlink(root_ / "папка", root_ / "к папке");
        // A link to a link, so following it takes two steps to reach файл.txt.
        fs::create_symlink("к файлу", root_ / "к ссылке");
        // Dangling: 'нет' is never created, and several tests use the name as the missing one.
        fs::create_symlink("нет", root_ / "висит");
        // A link to itself, so following it fails with ELOOP, which
        // ThrowingFormsNameTheNameAndTheReason expects.
        fs::create_symlink("петля", root_ / "петля");
        // A target longer than a first guess at its length.
        std::string far = "папка";
        // 'папка' is 10 UTF-8 bytes and each '/../папка' is 14, so the target is 10 + 40 * 14 =
        // 570 bytes; each '..' climbs back to дерево, so the link still leads to папка.
        for (int i = 0; i < 40; ++i) far += "/../папка";
        fs::create_directory_symlink(far, root_ / "далеко");
        // The named pipe is the one entry whose kind maps to Other.
        EXPECT_EQ(::mkfifo((root_ / "труба").c_str(), 0600), 0);
        // Gives the file an explicit mode that does not depend on the umask in force when it was
        // written.
        fs::permissions(root_ / "файл.txt", fs::perms(0640));
    }

    // Names below the root, of every kind and a few ways of spelling them.
    static std::vector<std::string> names() {
        // Covers trailing slashes on files and on missing names, a name under a regular file, '..'
        // through a folder and through a link, paths through dangling and long links, and the root
        // itself as '.'.
        return {"файл.txt", "пустой",      "папка",      "папка/",       "пустая папка", "к файлу",
                "к папке",  "к папке/",    "к ссылке",   "висит",        "петля",        "труба",
                "нет",      "нет/",        "файл.txt/под", "файл.txt/", "папка/../файл.txt",
                "к папке/внутри.txt", "к папке/..", "висит/x", ".", "далеко", "далеко/внутри.txt"};
    }

    test::TestFolder folder_;
    fs::path root_;
};

// For each name, and both with and without following links, the kind, error code, mode and size
// are compared. Mode is compared only where the name exists and size only for regular files, since
// those fields carry no answer otherwise.
TEST_F(FileInfo, StatusAnswersAsStdFilesystemDoes) {
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        const fs::path expected_name = root_ / name;
        const Path p = path_of(expected_name);
        std::error_code ours;
        std::error_code theirs;

        for (const bool follow : {true, false}) {
            SCOPED_TRACE(follow ? "status" : "link_status");
            const files::FileStatus s = follow ? files::status(p, ours) : files::link_status(p, ours);
            const fs::file_status st = follow ? fs::status(expected_name, theirs) : fs::symlink_status(expected_name, theirs);
            EXPECT_EQ(s.kind, kind_of(st.type()));
            EXPECT_EQ(ours, theirs);
            if (fs::exists(st)) {
                // perms::mask keeps the twelve permission bits, 07777, so only those are compared
                // with our mode.
                EXPECT_EQ(s.mode, static_cast<unsigned>(st.permissions() & fs::perms::mask));
            }
            if (fs::is_regular_file(st)) {
                EXPECT_EQ(s.size, fs::file_size(expected_name));
            }
            // The two booleans must match, so a throw on either side alone fails the test.
            EXPECT_EQ(throws([&] { follow ? files::status(p) : files::link_status(p); }),
                      throws([&] { follow ? fs::status(expected_name) : fs::symlink_status(expected_name); }));
        }

        // The error codes must match as well as the answers, for the loop and dangling names too.
        EXPECT_EQ(files::exists(p, ours), fs::exists(expected_name, theirs));
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(throws([&] { files::exists(p); }), throws([&] { (void)fs::exists(expected_name); }));
        EXPECT_EQ(files::is_folder(p, ours), fs::is_directory(expected_name, theirs));
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(files::is_regular_file(p, ours), fs::is_regular_file(expected_name, theirs));
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(files::is_link(p, ours), fs::is_symlink(expected_name, theirs));
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(files::file_size(p, ours), fs::file_size(expected_name, theirs));
        EXPECT_EQ(ours, theirs);
    }
}

// Adds names with missing tails. canonical fails on these, while weakly_canonical resolves the
// existing head and appends the rest lexically.
TEST_F(FileInfo, ResolvesNamesAsStdFilesystemDoes) {
    std::vector<std::string> more = names();
    // Missing tails, with ".." and "." in them and through links.
    for (const char* name : {"нет/../файл.txt", "нет/../../дерево/./папка", "папка/нет/ещё/..", "к папке/../нет/./x",
                             "к файлу/../нет", "висит/../к папке/нет", "нет/./", "нет/..", "../дерево/нет/x/../y"}) {
        more.push_back(name);
    }
    for (const std::string& name : more) {
        SCOPED_TRACE(name);
        const fs::path expected_name = root_ / name;
        const Path p = path_of(expected_name);
        std::error_code ours;
        std::error_code theirs;

        // On failure fs::canonical returns an empty path, so our result's text must then be empty
        // too.
        EXPECT_EQ(files::canonical(p, ours).utf8(), text(fs::canonical(expected_name, theirs)));
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(files::weakly_canonical(p, ours).utf8(), text(fs::weakly_canonical(expected_name, theirs)));
        EXPECT_EQ(ours, theirs);
        // read_link on anything that is not a link must fail with the same code and give an empty
        // name.
        EXPECT_EQ(files::read_link(p, ours).utf8(), text(fs::read_symlink(expected_name, theirs)));
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(files::absolute(p).utf8(), text(fs::absolute(expected_name)));
    }
}

// Relative names are taken against the current folder, lexically for absolute.
TEST_F(FileInfo, RelativeNamesAsStdFilesystemDoes) {
    // Held for the whole test, so every relative name below resolves against папка, and the old
    // folder comes back at the end.
    const InFolder here(root_ / "папка");
    EXPECT_EQ(files::current_folder().utf8(), text(fs::current_path()));
    for (const char* name : {"", ".", "..", "a/b", "a/../b", "../файл.txt", "../нет/../папка", "внутри.txt",
                             "нет/x/..", "../к папке/нет", "./", "/", "//x/./y/..", "../петля/x"}) {
        SCOPED_TRACE(name);
        const Path p(name);
        std::error_code ours;
        std::error_code theirs;
        EXPECT_EQ(files::absolute(p, ours).utf8(), text(fs::absolute(name, theirs)));
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(throws([&] { files::absolute(p); }), throws([&] { (void)fs::absolute(name); }));
        // Relative to папка, '../файл.txt' canonicalizes to the fixture's файл.txt, and '..' to
        // дерево.
        EXPECT_EQ(files::canonical(p, ours).utf8(), text(fs::canonical(name, theirs)));
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(files::weakly_canonical(p, ours).utf8(), text(fs::weakly_canonical(name, theirs)));
        EXPECT_EQ(ours, theirs);
    }
}

// Each name is listed by both libraries, and the entries and error codes are compared. Files,
// missing names, dangling links and the loop must fail the same way.
TEST_F(FileInfo, ListsFoldersAsStdFilesystemDoes) {
    for (const char* name : {"", "папка", "пустая папка", "к папке", "к папке/", "далеко", "нет", "файл.txt", "висит", "петля"}) {
        SCOPED_TRACE(name);
        const fs::path expected_name = root_ / name;
        std::error_code ours;
        std::error_code theirs;
        std::vector<std::string> listed;
        for (const Path& entry : files::list_folder(path_of(expected_name), ours)) listed.push_back(entry.utf8());
        std::vector<std::string> expected;
        // increment(theirs) stops at the first error instead of throwing, and the condition tests
        // theirs first, so a folder that fails to open leaves expected empty.
        for (fs::directory_iterator it(expected_name, theirs), end; !theirs && it != end; it.increment(theirs)) {
            expected.push_back(text(it->path()));
        }
        EXPECT_EQ(ours, theirs);
        // list_folder must already return its entries sorted; std::string compares bytes as
        // unsigned, so Cyrillic names sort after ASCII ones.
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);

        // Folders only: std::filesystem answers for files by their size.
        const bool empty = files::folder_is_empty(path_of(expected_name), ours);
        if (fs::is_directory(expected_name, theirs)) {
            EXPECT_EQ(empty, fs::is_empty(expected_name));
            EXPECT_FALSE(ours);
        } else {
            // Missing names, files, dangling links and the loop all land here: our call answers
            // false and sets an error.
            EXPECT_FALSE(empty);
            EXPECT_TRUE(ours);
        }
    }
    // The 11 entries are everything the fixture makes in дерево: файл.txt, пустой, папка, пустая
    // папка, the six links and труба.
    EXPECT_EQ(files::list_folder(path_of(root_)).size(), 11u);
}

// Either name missing is an error, as the current standard has it; g++ 12's library still
// answers false without one when only one of them is missing.
TEST_F(FileInfo, TellsTheSameFileAsStdFilesystemDoes) {
    struct Case {
        const char* a;
        const char* b;
        bool error;
    };
    // The error flag says whether a failure is expected. The answer is still compared with
    // fs::equivalent, which returns false when it fails. файл.txt and пустой are two distinct
    // files, giving false with no error.
    const Case cases[] = {
        {"файл.txt", "к файлу", false}, {"к ссылке", "папка/../файл.txt", false}, {"файл.txt", "пустой", false},
        {"папка", "к папке/", false},   {"папка", "файл.txt", false},             {"файл.txt", "нет", true},
        {"висит", "папка", true},        {"висит", "висит", true},                 {"нет", "файл.txt/под", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        std::error_code ours;
        std::error_code theirs;
        EXPECT_EQ(files::same_file(path_of(root_ / c.a), path_of(root_ / c.b), ours),
                  fs::equivalent(root_ / c.a, root_ / c.b, theirs));
        EXPECT_EQ(bool(ours), c.error);
    }
}

TEST_F(FileInfo, WriteTimesRoundTripToTheNanosecond) {
    using std::chrono::nanoseconds;
    const Path file = path_of(root_ / "файл.txt");
    const Path link = path_of(root_ / "к ссылке");
    // FileTime counts signed nanoseconds from the system clock's epoch. The cases are the epoch
    // itself, a time with all nine fractional digits, 1.5 s and 1 ns before the epoch, and a time
    // far ahead with the largest fraction.
    for (const files::FileTime time : {files::FileTime{0}, files::FileTime{1'600'000'000'123'456'789},
                                       files::FileTime{-1'500'000'001}, files::FileTime{4'102'444'800'999'999'999}}) {
        SCOPED_TRACE(time);
        files::set_last_write_time(file, time);
        EXPECT_EQ(files::last_write_time(file), time);
        // file_clock::to_sys converts the library's file time to system_clock, so its nanosecond
        // count can be compared directly with FileTime.
        const auto theirs = std::chrono::file_clock::to_sys(fs::last_write_time(root_ / "файл.txt"));
        EXPECT_EQ(std::chrono::duration_cast<nanoseconds>(theirs.time_since_epoch()).count(), time);
        // Through links, to the file.
        EXPECT_EQ(files::last_write_time(link), time);
    }
    // Setting a time through the link changes the file it leads to.
    files::set_last_write_time(link, 7);
    EXPECT_EQ(files::last_write_time(file), 7);

    std::error_code ec;
    // Following the dangling link reaches nothing, so the error form returns files::no_time and
    // ENOENT.
    EXPECT_EQ(files::last_write_time(path_of(root_ / "висит"), ec), files::no_time);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    // Setting a time on a missing name must fail and must not create the file.
    files::set_last_write_time(path_of(root_ / "нет"), 0, ec);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(root_ / "нет"));
}

TEST_F(FileInfo, FreeSpaceIsWhatStdFilesystemCallsAvailable) {
    std::error_code ec;
    // Compared with space_info::available, the space an unprivileged process may use, rather than
    // with free.
    const std::uint64_t ours = files::free_space(path_of(root_ / "папка"), ec);
    const fs::space_info theirs = fs::space(root_ / "папка");
    EXPECT_FALSE(ec);
    EXPECT_GT(ours, 0u);
    // Others write to the same disk meanwhile.
    const std::uint64_t drift = std::max(ours, theirs.available) - std::min(ours, theirs.available);
    // The two reads may differ by up to 256 MiB (256 << 20 bytes).
    EXPECT_LT(drift, std::uint64_t{256} << 20);
    EXPECT_LE(ours, theirs.capacity);

    // On failure free_space returns the largest uint64_t, the same value std::filesystem puts in
    // fields it cannot fill.
    EXPECT_EQ(files::free_space(path_of(root_ / "нет"), ec), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// The throwing forms name what failed, on which name, and why.
TEST_F(FileInfo, ThrowingFormsNameTheNameAndTheReason) {
    // Returns the exception's text, or 'no throw', which contains neither a name nor an error
    // text, so a call that does not throw fails both checks below.
    const auto message = [](auto call) -> std::string {
        try {
            call();
        } catch (const std::system_error& e) {
            return e.what();
        }
        return "no throw";
    };
    const Path missing = path_of(root_ / "нет");
    const Path file = path_of(root_ / "файл.txt");
    const Path loop = path_of(root_ / "петля");
    struct Case {
        std::string got;
        std::string name;
        int error;
    };
    // Each row holds the message, the name it must mention and the errno whose text it must
    // contain. For same_file the named one is the missing second name.
    const Case cases[] = {
        {message([&] { files::file_size(missing); }), missing.utf8(), ENOENT},
        {message([&] { files::file_size(path_of(root_ / "папка")); }), text(root_ / "папка"), EISDIR},
        {message([&] { files::list_folder(file); }), file.utf8(), ENOTDIR},
        {message([&] { files::folder_is_empty(file); }), file.utf8(), ENOTDIR},
        {message([&] { files::status(loop); }), loop.utf8(), ELOOP},
        {message([&] { files::exists(loop); }), loop.utf8(), ELOOP},
        {message([&] { files::canonical(missing); }), missing.utf8(), ENOENT},
        {message([&] { files::read_link(file); }), file.utf8(), EINVAL},
        {message([&] { files::last_write_time(missing); }), missing.utf8(), ENOENT},
        {message([&] { files::same_file(file, missing); }), missing.utf8(), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.got);
        EXPECT_NE(c.got.find(c.name), std::string::npos);
        // strerror gives the C library's text for the expected code, and that text must appear
        // inside the message.
        EXPECT_NE(c.got.find(std::strerror(c.error)), std::string::npos);
    }
    // A missing name is an answer, not a failure.
    EXPECT_FALSE(files::exists(missing));
    // link_status does not throw on a missing name; it answers NotFound.
    EXPECT_EQ(files::link_status(missing).kind, files::FileKind::NotFound);
    // A name under a regular file, which the system reports as ENOTDIR, also answers false without
    // throwing.
    EXPECT_FALSE(files::is_folder(path_of(root_ / "файл.txt/под")));
}

}  // namespace
}  // namespace vetrolet
