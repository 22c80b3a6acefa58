/*
 * Checks a power-cut model of the file system against the real disk. Each scenario runs its
 * operations twice: on a real folder through POSIX calls in RealDisk, and in PowerCutModel. After
 * every step, the model's present view must equal what read_disk finds. At the last step, or at
 * every step when every_step is set, the test samples states a cut could leave. No sample may
 * satisfy `impossible`, and each `possible` check must match some sample. A second test writes a
 * DiskState into a real folder and reads it back.
 */
#include "support/power_cut.h"

#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::DiskState;
using test::FileOp;
using test::PowerCutModel;
using test::TestFolder;
using Kind = FileOp::Kind;

// A disk state with names relative to the root, so that scenarios read plainly.
using Files = std::map<std::string, std::optional<std::string>>;
using Check = std::function<bool(const Files&)>;

// Page size that the torn-write scenario assumes: a write of 3 * PAGE bytes may land in some pages
// and not others.
constexpr std::size_t PAGE = 4096;

// Paths given here are relative to the scenario's root; the test loop joins them to the root
// before running them. The trailing false leaves the last field off.
FileOp op(Kind kind, const char* path = "", const char* to = "", std::uint64_t handle = 0, std::uint64_t offset = 0,
          std::string data = {}, bool create = false) {
    return FileOp{kind, path, to, handle, offset, std::move(data), create, false};
}
// Creates the file by default; pass false to open a file placed by `before`.
FileOp open_file(std::uint64_t handle, const char* path, bool create = true) { return op(Kind::Open, path, "", handle, 0, {}, create); }
FileOp write(std::uint64_t handle, std::uint64_t offset, std::string data) {
    return op(Kind::Write, "", "", handle, offset, std::move(data));
}
FileOp sync_file(std::uint64_t handle) { return op(Kind::SyncFile, "", "", handle); }
FileOp close_file(std::uint64_t handle) { return op(Kind::Close, "", "", handle); }
FileOp rename(const char* from, const char* to) { return op(Kind::Rename, from, to); }
FileOp make_folder(const char* path) { return op(Kind::MakeFolder, path); }
FileOp sync_folder(const char* path) { return op(Kind::SyncFolder, path); }

// Matches only an exact state: every file with its content and every folder as nullopt, nothing
// more.
Check is(Files expected) {
    return [expected = std::move(expected)](const Files& files) { return files == expected; };
}

// Turns absolute keys into root-relative names, e.g. root/d/f becomes "d/f", so scenarios compare
// against plain names.
Files relative(const DiskState& state, const fs::path& root) {
    Files files;
    for (const auto& [path, content] : state) files[path.lexically_relative(root).generic_string()] = content;
    return files;
}

// Prints at most 16 characters of each file plus its length, and "/" for a folder, e.g. { a=new(3)
// d/ }.
std::string describe(const Files& files) {
    std::string text = "{";
    for (const auto& [name, content] : files) {
        text += " " + name + (content ? "=" + content->substr(0, 16) + "(" + std::to_string(content->size()) + ")" : "/");
    }
    return text + " }";
}

// Performs the operations on the real disk, so that the model's view of a killed process can be checked against it.
class RealDisk {
public:
    // Closes descriptors still open, e.g. when a scenario fails before its Close step.
    ~RealDisk() {
        for (const auto& [handle, fd] : fds_) ::close(fd);
    }

    // An ASSERT here returns only from run, so the test loop goes on to the model step after a
    // failed call.
    void run(const FileOp& op) {
        switch (op.kind) {
        case Kind::Open: {
            // O_CREAT and O_TRUNC are added only when the operation asks for them; mode 0644
            // matters only when the file is created.
            const int fd = ::open(op.path.c_str(), O_RDWR | (op.create ? O_CREAT : 0) | (op.truncate ? O_TRUNC : 0), 0644);
            ASSERT_GE(fd, 0) << op.path;
            // Maps the scenario's handle number to the real descriptor; later steps look it up
            // with at(), which throws for a handle never opened.
            fds_[op.handle] = fd;
            return;
        }
        case Kind::Write:
            // pwrite writes at the operation's own offset, independent of the file position; a
            // short write fails the assertion.
            ASSERT_EQ(::pwrite(fds_.at(op.handle), op.data.data(), op.data.size(), static_cast<off_t>(op.offset)),
                      static_cast<ssize_t>(op.data.size()));
            return;
        case Kind::Truncate:
            ASSERT_EQ(::ftruncate(fds_.at(op.handle), static_cast<off_t>(op.offset)), 0);
            return;
        case Kind::SyncFile:
            ASSERT_EQ(::fsync(fds_.at(op.handle)), 0);
            return;
        case Kind::Close:
            ::close(fds_.at(op.handle));
            fds_.erase(op.handle);
            return;
        case Kind::Rename:
            ASSERT_EQ(::rename(op.path.c_str(), op.to.c_str()), 0) << op.path;
            return;
        case Kind::Unlink:
            ASSERT_EQ(::unlink(op.path.c_str()), 0) << op.path;
            return;
        case Kind::MakeFolder:
            ASSERT_EQ(::mkdir(op.path.c_str(), 0755), 0) << op.path;
            return;
        case Kind::RemoveFolder:
            ASSERT_EQ(::rmdir(op.path.c_str()), 0) << op.path;
            return;
        case Kind::SyncFolder: {
            // A folder is fsynced through a read-only descriptor opened with O_DIRECTORY.
            const int fd = ::open(op.path.c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(fd, 0) << op.path;
            EXPECT_EQ(::fsync(fd), 0);
            ::close(fd);
            return;
        }
        }
    }

private:
    std::map<std::uint64_t, int> fds_;
};

// Every entry of `before` must hold content, since the test dereferences it when writing the
// files.
struct Scenario {
    const char* name;
    Files before;  // on disk, durable, when the operations start
    std::vector<FileOp> ops;
    std::vector<std::pair<const char*, Check>> possible;  // each holds for some state a cut at the end may leave
    Check impossible;                                     // holds for no state a cut may leave
    bool every_step = false;                              // check `impossible` after every operation, not only at the end
};

TEST(PowerCutModel, CutsLeaveEveryPossibleStateAndNoImpossibleOne) {
    // Three pages of 'o' and of 'n' make each page of a torn file recognisable as wholly old or
    // wholly new.
    const std::string old_pages(3 * PAGE, 'o');
    const std::string new_pages(3 * PAGE, 'n');
    const std::vector<Scenario> scenarios = {
        {"a synced file whose folder is not flushed may be missing",
         {},
         {open_file(1, "a"), write(1, 0, "new"), sync_file(1), close_file(1)},
         {{"missing", is({})}, {"whole", is({{"a", "new"}})}},
         [](const Files& f) { return f.count("a") != 0 && f.at("a") != "new"; }},
        {"a synced file in a flushed folder is always there whole",
         {},
         {open_file(1, "a"), write(1, 0, "new"), sync_file(1), close_file(1), sync_folder("")},
         {{"whole", is({{"a", "new"}})}},
         [](const Files& f) { return f != Files{{"a", "new"}}; }},
        {"an unflushed write is lost, kept or torn at page boundaries",
         {{"a", old_pages}},
         {open_file(1, "a", false), write(1, 0, new_pages), close_file(1)},
         {{"lost", is({{"a", old_pages}})},
          {"kept", is({{"a", new_pages}})},
          {"page 0 old, page 1 new",
           [](const Files& f) {
               // Page 2 is left unchecked here, so either content there still counts as this
               // outcome.
               const auto& a = f.at("a");
               return a && a->size() == 3 * PAGE && a->substr(0, PAGE) == std::string(PAGE, 'o') &&
                      a->substr(PAGE, PAGE) == std::string(PAGE, 'n');
           }}},
         [](const Files& f) {
             // Anything other than a single three-page file "a" is impossible, and so is any page
             // mixing old and new bytes.
             if (f.size() != 1 || !f.count("a") || !f.at("a") || f.at("a")->size() != 3 * PAGE) return true;
             for (std::size_t page = 0; page < 3; ++page) {
                 const std::string bytes = f.at("a")->substr(page * PAGE, PAGE);
                 if (bytes != std::string(PAGE, 'o') && bytes != std::string(PAGE, 'n')) return true;
             }
             return false;
         }},
        {"a file grown by unflushed writes may keep its length with zeros",
         {{"a", ""}},
         {open_file(1, "a", false), write(1, 0, std::string(5000, 'n')), close_file(1)},
         {{"lost", is({{"a", ""}})},
          {"kept", is({{"a", std::string(5000, 'n')}})},
          {"zeros", is({{"a", std::string(5000, '\0')}})}},
         [](const Files& f) { return f.count("a") == 0; }},
        {"an unflushed rename may be undone",
         {{"a", "A"}},
         {rename("a", "b")},
         {{"undone", is({{"a", "A"}})}, {"done", is({{"b", "A"}})}},
         [](const Files& f) { return f != Files{{"a", "A"}} && f != Files{{"b", "A"}}; }},
        {"replacing through a synced temporary file leaves the old or the new content",
         {{"t", "old"}},
         {open_file(1, "t.tmp"), write(1, 0, "new"), sync_file(1), close_file(1), rename("t.tmp", "t")},
         {{"old", is({{"t", "old"}})}, {"old and the temporary", is({{"t", "old"}, {"t.tmp", "new"}})}, {"new", is({{"t", "new"}})}},
         [](const Files& f) { return !f.count("t") || (f.at("t") != "old" && f.at("t") != "new"); },
         true},
        {"a replacement whose folder is flushed leaves only the new content",
         {{"t", "old"}},
         {open_file(1, "t.tmp"), write(1, 0, "new"), sync_file(1), close_file(1), rename("t.tmp", "t"), sync_folder("")},
         {{"new", is({{"t", "new"}})}},
         [](const Files& f) { return f != Files{{"t", "new"}}; }},
        {"a write after a rename lands in the renamed file",
         {},
         {open_file(1, "a"), write(1, 0, "1"), rename("a", "b"), write(1, 1, "2"), sync_file(1), sync_folder(""), close_file(1)},
         {{"whole", is({{"b", "12"}})}},
         [](const Files& f) { return f != Files{{"b", "12"}}; }},
        {"a folder whose making is lost takes its flushed files along",
         {},
         {make_folder("d"), open_file(1, "d/f"), write(1, 0, "x"), sync_file(1), close_file(1), sync_folder("d")},
         {{"missing", is({})}, {"there", is({{"d", std::nullopt}, {"d/f", "x"}})}},
         [](const Files& f) { return f != Files{} && f != Files{{"d", std::nullopt}, {"d/f", "x"}}; }},
    };

    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Each scenario gets a fresh folder, model and disk, so no state carries over.
        TestFolder folder;
        const fs::path root = folder / "disk";
        fs::create_directories(root);
        for (const auto& [name, content] : scenario.before) test::write_file(root / name, *content);
        // The model is built after `before` is written, so its starting state includes those
        // files.
        PowerCutModel model({root});
        RealDisk disk;
        // A fixed seed makes the sampled cut states the same on every run.
        std::mt19937_64 random(7);
        std::vector<DiskState> states;
        for (std::size_t step = 0; step < scenario.ops.size(); ++step) {
            FileOp step_op = scenario.ops[step];
            // SyncFolder with an empty path means the root itself, so it is joined even when
            // empty; Write, SyncFile and Close keep their empty path.
            if (!step_op.path.empty() || step_op.kind == Kind::SyncFolder) step_op.path = root / step_op.path;
            if (!step_op.to.empty()) step_op.to = root / step_op.to;
            disk.run(step_op);
            model.apply(step_op);
            // The model's live view must equal the real disk before any cut is considered.
            ASSERT_EQ(relative(model.now(), root), relative(test::read_disk({root}), root)) << "after step " << step;
            // Sampling is skipped on earlier steps unless the scenario checks every step.
            if (!scenario.every_step && step + 1 < scenario.ops.size()) continue;
            // `states` is overwritten on each sampled step, so the possible checks below see only
            // the last step's samples.
            states = model.cut_states(random, 400);
            for (const auto& state : states) {
                const Files files = relative(state, root);
                EXPECT_FALSE(scenario.impossible(files)) << "after step " << step << ": " << describe(files);
            }
        }
        // Each possible outcome must appear among the samples; with no samples, any_of is false
        // and the expectation fails.
        for (const auto& [what, check] : scenario.possible) {
            EXPECT_TRUE(std::any_of(states.begin(), states.end(), [&](const DiskState& s) { return check(relative(s, root)); }))
                << "no cut leaves: " << what;
        }
    }
}

TEST(PowerCutModel, DiskStatesRoundTripThroughRealFolders) {
    TestFolder folder;
    const fs::path root = folder / "disk";
    // This file is absent from `state`, so the exact comparison below passes only if write_disk
    // removes it.
    test::write_file(root / "stale/old", "gone after writing");
    // "a" is built with length 3 so its embedded NUL is kept; nullopt entries are folders, and
    // "empty" is a folder with nothing in it.
    const DiskState state = {
        {root / "a", std::string("x\0y", 3)},
        {root / "d", std::nullopt},
        {root / "d/e", std::nullopt},
        {root / "d/e/f", "deep"},
        {root / "empty", std::nullopt},
    };
    test::write_disk({root}, state);
    // Links are not part of a disk state: a power cut model has no use for them.
    fs::create_symlink(root / "a", root / "d/link");
    // The link made after writing must not appear in what read_disk returns.
    EXPECT_EQ(test::read_disk({root}), state);
    // A path outside the given root is rejected with invalid_argument.
    EXPECT_THROW(test::write_disk({root}, {{folder / "outside", "x"}}), std::invalid_argument);
}

}  // namespace
}  // namespace vetrolet
