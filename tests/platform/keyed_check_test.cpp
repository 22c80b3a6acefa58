/*
 * Tests sha256 and the streaming Sha256, keyed_check and the streaming KeyedCheck, same_check and
 * user_secret. Both streaming types take add(pointer, size) calls and then finish(), and each
 * vector is fed whole and in several piece patterns so block edges fall everywhere.
 * use_sha_extensions switches between the processor path and portable rounds, and that switch is
 * shared by the whole process, so the hashing test sets it back afterwards. On non-Windows builds
 * the UserSecret fixture gives each test a private folder and restores the environment variables
 * afterwards.
 */
#include "platform/keyed_check.h"

#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TestFolder;
using test::write_file;

// Lower-case hex, high nibble first, for comparison with the digest strings: a byte 0xba gives 'b'
// from 0xba >> 4 = 11 and then 'a' from 0xba & 15 = 10.
std::string hex(const CheckValue& value) {
    std::string out;
    for (const std::uint8_t byte : value) {
        out += "0123456789abcdef"[byte >> 4];
        out += "0123456789abcdef"[byte & 15];
    }
    return out;
}

// Feeds `data` to `sink` in pieces whose sizes repeat `sizes`, to cross block edges in every way.
template <class Sink>
void add_in_pieces(Sink& sink, std::string_view data, const std::vector<std::size_t>& sizes) {
    // i counts pieces and cycles through sizes, and the last piece is cut to what remains. With
    // sizes {3, 61} and 100 bytes the pieces are 3, 61, 3, 33. A zero in the pattern adds an empty
    // piece, which must change nothing.
    for (std::size_t at = 0, i = 0; at < data.size(); ++i) {
        const std::size_t size = std::min(sizes[i % sizes.size()], data.size() - at);
        sink.add(data.data() + at, size);
        at += size;
    }
}

// Single bytes; two pieces making one 64-byte block; whole blocks; a block plus one with an empty
// add; short pieces around a two-block piece.
const std::vector<std::vector<std::size_t>> PIECE_SIZES = {{1}, {3, 61}, {64}, {65, 0, 2}, {7, 128, 5}};

TEST(Sha256, MatchesTheStandardVectorsWholeAndInPieces) {
    const struct {
        std::string message;
        std::string digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        // 56 bytes: the length no longer fits the block, so the padding takes a second one.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The processor's SHA extensions where it has them, and the portable rounds.
    for (const bool extensions : {true, false}) {
        // The trace label comes from use_sha_extensions' result, not from the requested flag.
        SCOPED_TRACE(use_sha_extensions(extensions) ? "SHA extensions" : "portable rounds");
        for (const auto& c : cases) {
            // Only the first 60 characters label the trace, so the million-byte message does not
            // flood the output.
            SCOPED_TRACE(c.message.substr(0, 60));
            EXPECT_EQ(hex(sha256(c.message)), c.digest);
            for (const auto& sizes : PIECE_SIZES) {
                Sha256 hash;
                add_in_pieces(hash, c.message, sizes);
                EXPECT_EQ(hex(hash.finish()), c.digest) << "pieces of " << sizes[0];
            }
        }
    }
    // Sets the switch back to true, so later tests do not run on whatever this loop left.
    use_sha_extensions(true);
}

TEST(KeyedCheck, MatchesTheRfc4231VectorsWholeAndInPieces) {
    // Shared by both long-key cases; at 131 bytes it is over twice the 64-byte block.
    const std::string long_key(131, '\xaa');
    const struct {
        int number;
        std::string key;
        std::string data;
        std::string check;
    } cases[] = {
        {1, std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {2, "Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {3, std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {4, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19",
         std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        // Keys longer than a block are hashed first.
        {6, long_key, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {7, long_key,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("test case " + std::to_string(c.number));
        EXPECT_EQ(hex(keyed_check(c.key, c.data)), c.check);
        for (const auto& sizes : PIECE_SIZES) {
            // A fresh KeyedCheck for each pattern, so each one starts from the key alone.
            KeyedCheck check(c.key);
            add_in_pieces(check, c.data, sizes);
            EXPECT_EQ(hex(check.finish()), c.check) << "pieces of " << sizes[0];
        }
    }
}

// same_check must reject one flipped bit at the first, a middle and the last byte, and any other
// length: a 31-byte prefix, one extra NUL and empty text.
TEST(KeyedCheck, SameCheckNeedsEveryByteAndTheRightLength) {
    const CheckValue check = keyed_check("key", "journal");
    const std::string bytes(check.begin(), check.end());
    EXPECT_TRUE(same_check(check, bytes));
    for (const std::size_t at : {std::size_t{0}, std::size_t{17}, std::size_t{31}}) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(same_check(check, changed)) << "byte " << at;
    }
    EXPECT_FALSE(same_check(check, bytes.substr(0, 31)));
    EXPECT_FALSE(same_check(check, bytes + '\0'));
    EXPECT_FALSE(same_check(check, ""));
}

#ifndef _WIN32
// (Linux: the key's place follows the XDG variables and its privacy is the file's mode.)
// Each test gets a private home (from TestFolder) and puts back the environment it found.
class UserSecret : public testing::Test {
protected:
    // Saves each variable, or its absence, before folder_ is made, so the values put back are
    // those from before the test's folder existed.
    UserSecret() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR", "WINEPREFIX"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        folder_.emplace();
    }
    // The folder goes first; then each variable is set back, or unset if it was absent at the
    // start.
    ~UserSecret() override {
        folder_.reset();
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

    // Where the key is expected when the config home lies under the test folder's home.
    fs::path config_folder() const { return *folder_ / "home/.config/Vetrolet"; }
    fs::path key_file() const { return config_folder() / "journal.key"; }

    // Permission bits only, special bits included, read with lstat so a symbolic link reports its
    // own mode rather than its target's.
    static mode_t mode_of(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::optional<TestFolder> folder_;
};

// The first call must create a 32-byte key that is not all zero, mode 0600, in a 0700 folder. The
// second call must return the stored bytes. The folder must then hold the key alone.
TEST_F(UserSecret, IsMadeOnFirstUsePrivatelyAndKeptAfterwards) {
    const std::string secret = user_secret();
    ASSERT_EQ(secret.size(), 32u);
    EXPECT_NE(secret, std::string(32, '\0'));
    EXPECT_EQ(read_file(key_file()), secret);
    EXPECT_EQ(mode_of(key_file()), 0600u);
    EXPECT_EQ(mode_of(config_folder()), 0700u);
    EXPECT_EQ(user_secret(), secret);
    // The temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(config_folder()), fs::directory_iterator()), 1);
}

// A missing or relative XDG_CONFIG_HOME must fall back to $HOME/.config. Each pass gets a fresh
// HOME, so each creates its own key.
TEST_F(UserSecret, LivesUnderHomeWhenXdgConfigHomeIsMissingOrRelative) {
    for (const char* config : {static_cast<const char*>(nullptr), "relative/config"}) {
        if (config != nullptr) ::setenv("XDG_CONFIG_HOME", config, 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        const fs::path home = *folder_ / (config != nullptr ? "home-relative" : "home-missing");
        ::setenv("HOME", home.c_str(), 1);
        const std::string secret = user_secret();
        EXPECT_EQ(read_file(home / ".config/Vetrolet/journal.key"), secret);
    }
}

TEST_F(UserSecret, FirstUsesAtTheSameMomentAgreeOnOneKey) {
    // A key replaced after another caller read it would leave that caller's journals unreadable.
    for (int round = 0; round < 20; ++round) {
        // Each round starts with no key, so all four threads race to create it, and each must
        // return the bytes that end up on disk.
        fs::remove_all(config_folder());
        std::vector<std::string> secrets(4);
        std::vector<std::thread> threads;
        for (std::string& secret : secrets) threads.emplace_back([&secret] { secret = user_secret(); });
        for (std::thread& thread : threads) thread.join();
        for (const std::string& secret : secrets) EXPECT_EQ(secret, read_file(key_file())) << "round " << round;
    }
}

TEST_F(UserSecret, RefusesAKeyThatIsNotPrivateOrNotAKey) {
    // Returns a maker that writes the bytes and then sets the exact mode, so the result does not
    // depend on how write_file created the file.
    const auto key_with_mode = [](std::string bytes, unsigned mode) {
        return [bytes, mode](const fs::path& file) {
            write_file(file, bytes);
            fs::permissions(file, fs::perms(mode));
        };
    };
    const struct {
        const char* fault;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"is a symbolic link",
         [&](const fs::path& file) {
             // The link's target is itself a well-formed private key, so only the link is at
             // fault.
             const fs::path elsewhere = *folder_ / "planted.key";
             key_with_mode(std::string(32, 'k'), 0600)(elsewhere);
             fs::create_symlink(elsewhere, file);
         }},
        {"has 31 bytes instead of 32", key_with_mode(std::string(31, 'k'), 0600)},
        {"has 0 bytes instead of 32", key_with_mode("", 0600)},
        {"is longer than 32 bytes", key_with_mode(std::string(33, 'k'), 0600)},
        {"can be read or written by other users", key_with_mode(std::string(32, 'k'), 0640)},
        {"can be read or written by other users", key_with_mode(std::string(32, 'k'), 0602)},
        {"is not a regular file", [](const fs::path& file) { fs::create_directories(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case starts from an empty config folder holding only what make puts there.
        fs::remove_all(config_folder());
        fs::create_directories(config_folder());
        c.make(key_file());
        try {
            // user_secret must throw a runtime_error naming both the key file and the fault. The
            // 0640 and 0602 cases expect the same phrase.
            user_secret();
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(key_file().string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
}
#endif

}  // namespace
}  // namespace vetrolet
