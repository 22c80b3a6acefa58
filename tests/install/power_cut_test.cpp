// An install or removal cut short by a power cut, at every file operation: every state the disk
// may hold then (unflushed writes lost, kept in part or torn, names not yet flushed lost) comes
// back by recovery to exactly the folder before the run or the folder after it, and the next run
// works. The runs go through a file backend that records each operation and a model of the disk
// that builds those states.

#include "install/apply_package.h"
#include "install/mod_fixture.h"
#include "platform/file_system.h"
#include "platform/keyed_check.h"
#include "platform/temp_folder.h"
#include "support/power_cut.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <random>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::DiskState;
using test::FileOp;

FileOp op_of(FileOp::Kind kind, const fs::path& path = {}) {
    FileOp op;
    op.kind = kind;
    op.path = path;
    return op;
}

// The system's file backend, with every change it makes written down as the model reads it.
class RecordingFileSystem : public FileSystem {
public:
    std::vector<FileOp> ops;

    int open(const Path& path, int flags, unsigned mode) override {
        const int fd = FileSystem::open(path, flags, mode);
        if (fd < 0) return fd;
        struct stat st {};
        ::fstat(fd, &st);
        if (S_ISDIR(st.st_mode)) {
            folders_[fd] = fs::absolute(path);
        } else {
            handles_[fd] = ++next_;
            FileOp op = op_of(FileOp::Kind::Open, fs::absolute(path));
            op.handle = next_;
            op.create = (flags & O_CREAT) != 0;
            op.truncate = (flags & O_TRUNC) != 0;
            ops.push_back(std::move(op));
        }
        return fd;
    }
    int close(int fd) override {
        if (const auto h = handles_.find(fd); h != handles_.end()) {
            FileOp op = op_of(FileOp::Kind::Close);
            op.handle = h->second;
            ops.push_back(std::move(op));
            handles_.erase(h);
        }
        folders_.erase(fd);
        return FileSystem::close(fd);
    }
    long long write_at(int fd, const void* data, std::size_t n, std::uint64_t offset) override {
        const long long put = FileSystem::write_at(fd, data, n, offset);
        if (put > 0) write_op(fd, std::string(static_cast<const char*>(data), static_cast<std::size_t>(put)), offset);
        return put;
    }
    int truncate(int fd, std::uint64_t length) override {
        const int result = FileSystem::truncate(fd, length);
        if (result == 0) {
            FileOp op = op_of(FileOp::Kind::Truncate);
            op.handle = handles_.at(fd);
            op.offset = length;
            ops.push_back(std::move(op));
        }
        return result;
    }
    int sync(int fd) override {
        const int result = FileSystem::sync(fd);
        if (result != 0) return result;
        if (const auto f = folders_.find(fd); f != folders_.end()) {
            ops.push_back(op_of(FileOp::Kind::SyncFolder, f->second));
        } else {
            FileOp op = op_of(FileOp::Kind::SyncFile);
            op.handle = handles_.at(fd);
            ops.push_back(std::move(op));
        }
        return result;
    }
    long long copy(int in, std::uint64_t in_offset, int out, std::uint64_t out_offset, std::size_t n) override {
        // Through memory, so that the bytes are seen.
        std::string data(n, '\0');
        const long long got = FileSystem::read_at(in, data.data(), n, in_offset);
        if (got <= 0) return got;
        data.resize(static_cast<std::size_t>(got));
        return write_at(out, data.data(), data.size(), out_offset);
    }
    int rename(const Path& from, const Path& to, bool replace) override {
        const int result = FileSystem::rename(from, to, replace);
        if (result == 0) {
            FileOp op = op_of(FileOp::Kind::Rename, fs::absolute(from));
            op.to = fs::absolute(to);
            ops.push_back(std::move(op));
        }
        return result;
    }
    int remove_file(const Path& path) override { return named(FileSystem::remove_file(path), FileOp::Kind::Unlink, path); }
    int make_folder(const Path& path, unsigned mode) override {
        return named(FileSystem::make_folder(path, mode), FileOp::Kind::MakeFolder, path);
    }
    int remove_folder(const Path& path) override { return named(FileSystem::remove_folder(path), FileOp::Kind::RemoveFolder, path); }

private:
    void write_op(int fd, std::string data, std::uint64_t offset) {
        FileOp op = op_of(FileOp::Kind::Write);
        op.handle = handles_.at(fd);
        op.offset = offset;
        op.data = std::move(data);
        ops.push_back(std::move(op));
    }
    int named(int result, FileOp::Kind kind, const fs::path& path) {
        if (result == 0) ops.push_back(op_of(kind, fs::absolute(path)));
        return result;
    }

    std::map<int, std::uint64_t> handles_;
    std::map<int, fs::path> folders_;
    std::uint64_t next_ = 0;
};

// The paths that differ between two states, for a readable failure.
std::vector<std::string> differences(const DiskState& a, const DiskState& b) {
    std::vector<std::string> out;
    for (const auto& [path, content] : a) {
        const auto other = b.find(path);
        if (other == b.end()) out.push_back("only before: " + path.string());
        else if (other->second != content) out.push_back("differs: " + path.string());
    }
    for (const auto& [path, content] : b) {
        if (a.count(path) == 0) out.push_back("only after: " + path.string());
    }
    return out;
}

class PowerCut : public testing::Test {
protected:
    void SetUp() override {
        test::make_game_folder(game_);
        test::write_file(installer_, test::installer(test::admiral_package()));
        fs::create_directories(applications_);
        temp_ = private_temp_folder();
        user_secret();
    }

    // The game folder and the menu: what a player sees. The temporary folder is the program's own.
    std::vector<fs::path> seen() const { return {game_, applications_}; }
    std::vector<fs::path> roots() const { return {game_, applications_, temp_}; }

    // Runs `request` through the recording backend; the operations it made.
    std::vector<FileOp> recorded_run(const ApplyRequest& request, ApplyResult& result) {
        RecordingFileSystem recorder;
        test::RecordingReporter reporter;
        {
            FileSystemInUse use(recorder);
            result = apply_package(request, reporter);
        }
        EXPECT_TRUE(result.ok) << testing::PrintToString(reporter.failures);
        return std::move(recorder.ops);
    }

    // Cuts the power after each operation of `ops`, made from `before_all` (the three roots), and
    // checks every state that may be left. `next` is the run that must work afterwards, given
    // whether recovery left the folder as after the run.
    void cut_everywhere(const DiskState& before_all, const std::vector<FileOp>& ops, const DiskState& before,
                        const DiskState& after, const std::function<ApplyRequest(bool)>& next) {
        const char* env = std::getenv("VETROLET_POWER_CUT_SEED");
        const std::uint64_t seed = env != nullptr ? std::strtoull(env, nullptr, 10) : std::random_device{}();
        SCOPED_TRACE("VETROLET_POWER_CUT_SEED=" + std::to_string(seed));
        std::mt19937_64 random(seed);
        test::write_disk(roots(), before_all);
        test::PowerCutModel model(roots());
        std::size_t states = 0;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            model.apply(ops[i]);
            for (const DiskState& state : model.cut_states(random, 2)) {
                ++states;
                SCOPED_TRACE("cut after operation " + std::to_string(i) + " of " + std::to_string(ops.size()));
                test::write_disk(roots(), state);
                const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
                const DiskState now = test::read_disk(seen());
                const bool as_before = now == before;
                const bool as_after = now == after;
                ASSERT_TRUE(as_before || as_after) << (outcome ? describe(*outcome) : std::string("nothing recovered")) << "\n"
                                                   << testing::PrintToString(differences(before, now)) << "\n"
                                                   << testing::PrintToString(differences(after, now));
                // The next run works: every few states, as each costs a run.
                if (states % 7 == 0) {
                    test::RecordingReporter reporter;
                    ASSERT_TRUE(apply_package(next(as_after), reporter).ok) << testing::PrintToString(reporter.failures);
                }
            }
        }
        EXPECT_GT(states, ops.size());
    }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "game";
    fs::path installer_ = dir_ / "mod_admiral.exe";
    fs::path applications_ = dir_ / "home/.local/share/applications";
    fs::path temp_;
};

TEST_F(PowerCut, AnInstallEndsAsBeforeOrAsAfter) {
    const DiskState before_all = test::read_disk(roots());
    const DiskState before = test::read_disk(seen());
    ApplyResult installed;
    const std::vector<FileOp> ops = recorded_run(test::apply_request(installer_, game_, "Admiral"), installed);
    const DiskState after = test::read_disk(seen());
    ASSERT_NE(before, after);
    cut_everywhere(before_all, ops, before, after, [&](bool done) {
        return test::apply_request(done ? installed.uninstaller : Path(installer_), game_, "Admiral");
    });
}

TEST_F(PowerCut, ARemovalEndsAsBeforeOrAsAfter) {
    test::RecordingReporter reporter;
    const ApplyResult installed = apply_package(test::apply_request(installer_, game_, "Admiral"), reporter);
    ASSERT_TRUE(installed.ok) << testing::PrintToString(reporter.failures);
    const DiskState before_all = test::read_disk(roots());
    const DiskState before = test::read_disk(seen());
    ApplyResult removed;
    const std::vector<FileOp> ops = recorded_run(test::apply_request(installed.uninstaller, game_, "Admiral"), removed);
    const DiskState after = test::read_disk(seen());
    ASSERT_NE(before, after);
    cut_everywhere(before_all, ops, before, after, [&](bool done) {
        return test::apply_request(done ? Path(installer_) : installed.uninstaller, game_, "Admiral");
    });
}

}  // namespace
}  // namespace vetrolet
