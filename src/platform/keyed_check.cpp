/*
 * Computes SHA-256 and HMAC-SHA-256 with the standard library, using the x86 SHA instructions
 * where present, and keeps the per-user key the HMAC uses. Sha256 gathers bytes into 64-byte
 * blocks and passes each full block to compress. compress chooses the instruction path or the
 * portable rounds from the shared extensions_wanted flag and a cached processor check. KeyedCheck
 * feeds the key's inner pad into one Sha256 when it is built, then makes the outer hash in finish.
 * user_secret reads the key file, makes it when it is missing and reads it again; POSIX and
 * Windows each have their own versions of reading, writing and locating it.
 */
#include "platform/keyed_check.h"

#include "platform/file_info.h"
#include "platform/settings_store.h"

#include <algorithm>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#ifndef _WIN32
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include "platform/file_system.h"
#include "platform/file_system_backend.h"
#include "platform/special_folders.h"
#include "platform/windows_api.h"
#include <bcrypt.h>
#endif

namespace vetrolet {

namespace {

// Both the portable and the instruction paths add these in order, one per round; the instruction
// path reads them four at a time.
constexpr std::array<std::uint32_t, 64> ROUND_CONSTANTS = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be from 1 to 31, since n of 0 would shift by 32; every call here passes a constant in
// that range.
constexpr std::uint32_t rotate_right(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

#if defined(__x86_64__) || defined(__i386__)
// The same rounds by the processor's SHA extensions, where it has them: several times faster,
// which counts for a journal that keeps whole files. The state goes in as A..H; the
// instructions work on it as ABEF and CDGH.
__attribute__((target("sha,sse4.1"))) void compress_by_extensions(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
    // Lane reordering for each 16-byte load of the block, so that the message words match the ones
    // the portable rounds assemble from the same bytes.
    const __m128i byte_order = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
    __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
    // abef and cdgh hold the state in the lane layout the round instructions take. The saved
    // copies are added back after the 64 rounds, as the portable path adds its working variables
    // to state_.
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i w[4];
    // Each pass does four rounds, two per sha256rnds2 call: the low half of message feeds the
    // first call, and the shuffle further down moves the high half into place for the second. w is
    // a ring of four vectors that holds the next sixteen schedule words.
    for (int i = 0; i < 16; ++i) {
        // Only the first four passes load message words from the block; later passes use schedule
        // words that msg1 and msg2 built in earlier passes.
        if (i < 4) w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), byte_order);
        __m128i message = _mm_add_epi32(w[i % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ROUND_CONSTANTS[4 * i])));
        cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
        // msg2 finishes the vector the next pass needs. It starts at pass 3, once msg1 has
        // prepared that vector, and stops before the last pass, since no later words are needed.
        if (i >= 3 && i < 15) {
            const __m128i next = _mm_add_epi32(w[(i + 1) % 4], _mm_alignr_epi8(w[i % 4], w[(i + 3) % 4], 4));
            w[(i + 1) % 4] = _mm_sha256msg2_epu32(next, w[i % 4]);
        }
        message = _mm_shuffle_epi32(message, 0x0E);
        abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
        // msg1 starts the vector needed three passes later; its last use, at pass 12, is finished
        // at pass 14 for the final pass.
        if (i >= 1 && i < 13) w[(i + 3) % 4] = _mm_sha256msg1_epu32(w[(i + 3) % 4], w[i % 4]);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
    // Turns the two vectors back into the A..H order of state_ before they are stored.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}

// Checked once per process and cached in the static. Both features are required because the
// extension path also uses SSE4.1 blends and shuffles.
bool has_sha_extensions() {
    static const bool has = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

// Shared by every Sha256 in the process and read on each compress; only use_sha_extensions changes
// it.
bool extensions_wanted = true;

// The exact length, in bytes, that a journal key file must have.
constexpr std::size_t KEY_SIZE = 32;

}  // namespace

// The wish is recorded even on a processor without the extensions, so the return value tells
// whether the fast path will actually run.
bool use_sha_extensions(bool wanted) {
    extensions_wanted = wanted;
#if defined(__x86_64__) || defined(__i386__)
    return wanted && has_sha_extensions();
#else
    return false;
#endif
}

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Folds one 64-byte block into state_; both paths give the same state for the same block.
void Sha256::compress(const std::uint8_t* block) {
#if defined(__x86_64__) || defined(__i386__)
    if (extensions_wanted && has_sha_extensions()) {
        compress_by_extensions(state_, block);
        return;
    }
#endif
    std::array<std::uint32_t, 64> w{};
    // The first sixteen schedule words are the block's bytes taken four at a time, most
    // significant first.
    for (int i = 0; i < 16; ++i) {
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    // Each later word mixes four earlier ones, so all 64 words are built before the rounds start.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotate_right(w[i - 15], 7) ^ rotate_right(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotate_right(w[i - 2], 17) ^ rotate_right(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies; the results are then added into state_ word by word, wrapping
    // modulo 2^32.
    auto [a, b, c, d, e, f, g, h] = state_;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotate_right(e, 6) ^ rotate_right(e, 11) ^ rotate_right(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choose + ROUND_CONSTANTS[i] + w[i];
        const std::uint32_t s0 = rotate_right(a, 2) ^ rotate_right(a, 13) ^ rotate_right(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> added = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) state_[i] += added[i];
}

// When nothing is buffered, full blocks are compressed straight from the input, which saves a
// copy. Otherwise the bytes top up block_, which is compressed once it holds 64. Example: with 10
// bytes buffered and 150 added, 54 fill the block, the next 64 are compressed directly, and 32
// stay buffered.
void Sha256::add(const char* bytes, std::size_t size) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes);
    // Counted before the loop, so finish encodes the whole message length however the bytes were
    // split.
    total_bytes_ += size;
    while (size > 0) {
        if (buffered_ == 0 && size >= block_.size()) {
            compress(in);
            in += block_.size();
            size -= block_.size();
            continue;
        }
        const std::size_t take = std::min(size, block_.size() - buffered_);
        std::memcpy(block_.data() + buffered_, in, take);
        buffered_ += take;
        in += take;
        size -= take;
        if (buffered_ == block_.size()) {
            compress(block_.data());
            buffered_ = 0;
        }
    }
}

// Example of the padding with 60 bytes buffered: the 0x80 makes 61, past the 56 that leave room
// for the length. So the rest of this block is zeroed and compressed, and the length goes into a
// fresh block of zeros. With 55 buffered, the 0x80 makes 56 and one block is enough.
CheckValue Sha256::finish() {
    const std::uint64_t bits = total_bytes_ * 8;
    // buffered_ is always below 64 here, because add compresses a full block at once, so this
    // write stays inside block_.
    block_[buffered_++] = 0x80;
    if (buffered_ > 56) {
        std::fill(block_.begin() + static_cast<std::ptrdiff_t>(buffered_), block_.end(), 0);
        compress(block_.data());
        buffered_ = 0;
    }
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(buffered_), block_.begin() + 56, 0);
    for (int i = 0; i < 8; ++i) block_[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    compress(block_.data());
    CheckValue digest{};
    // Each state word gives four digest bytes, most significant first.
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

CheckValue sha256(std::string_view data) {
    Sha256 hash;
    hash.add(data);
    return hash.finish();
}

// A key longer than 64 bytes is replaced by its 32-byte digest. Either way, the rest of padded
// stays zero before the pads are applied.
KeyedCheck::KeyedCheck(std::string_view key) {
    std::array<std::uint8_t, 64> padded{};
    if (key.size() > padded.size()) {
        const CheckValue hashed = sha256(key);
        std::copy(hashed.begin(), hashed.end(), padded.begin());
    } else {
        std::memcpy(padded.data(), key.data(), key.size());
    }
    std::array<char, 64> inner_key{};
    for (std::size_t i = 0; i < padded.size(); ++i) {
        inner_key[i] = static_cast<char>(padded[i] ^ 0x36);
        outer_key_[i] = static_cast<std::uint8_t>(padded[i] ^ 0x5c);
    }
    // Only the inner pad is hashed now; the outer pad is kept for finish, which needs the inner
    // digest first.
    inner_.add(inner_key.data(), inner_key.size());
}

// Hashes the outer pad and then the 32-byte inner digest in a fresh Sha256.
CheckValue KeyedCheck::finish() {
    const CheckValue inner = inner_.finish();
    Sha256 outer;
    outer.add(reinterpret_cast<const char*>(outer_key_.data()), outer_key_.size());
    outer.add(reinterpret_cast<const char*>(inner.data()), inner.size());
    return outer.finish();
}

CheckValue keyed_check(std::string_view key, std::string_view data) {
    KeyedCheck check(key);
    check.add(data);
    return check.finish();
}

bool same_check(const CheckValue& check, std::string_view bytes) {
    // A length mismatch returns at once, which reveals only the length.
    if (bytes.size() != check.size()) return false;
    // Every byte is looked at, so the time taken does not tell how much of a forged value was right.
    volatile std::uint8_t difference = 0;
    // The volatile accumulator makes every byte's difference be read and combined, rather than
    // letting the loop end at the first mismatch.
    for (std::size_t i = 0; i < check.size(); ++i) difference = difference | (check[i] ^ static_cast<std::uint8_t>(bytes[i]));
    return difference == 0;
}

namespace {

// Every refusal tells the user to delete the file, because a bad key is never repaired, and
// user_secret makes a new one when none exists.
[[noreturn]] void refuse(const Path& file, const std::string& fault) {
    throw std::runtime_error("the journal key " + file.string() + " " + fault + "; delete it and start again");
}

// What is wrong with a key file of `length` bytes, or nothing.
std::string length_fault(std::size_t length) {
    if (length == KEY_SIZE) return {};
    // Example: 33 bytes (KEY_SIZE + 1, the most the POSIX read_key reads) gives "is longer than 32
    // bytes"; 20 bytes gives "has 20 bytes instead of 32".
    return length > KEY_SIZE ? "is longer than " + std::to_string(KEY_SIZE) + " bytes"
                             : "has " + std::to_string(length) + " bytes instead of " + std::to_string(KEY_SIZE);
}

#ifndef _WIN32

[[noreturn]] void fail(const std::string& what, const Path& path, int error) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// getrandom is tried first and is restarted after a signal.
std::string random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::getrandom(bytes.data() + done, count - done, 0);
        if (got < 0 && errno == EINTR) continue;
        // Any other failure leaves done short, so the /dev/urandom path below runs and rewrites
        // all count bytes from the start.
        if (got < 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (done == count) return bytes;
    // Kernels before 3.17 lack getrandom(2).
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot read random bytes from", Path("/dev/urandom"), errno);
    done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, bytes.data() + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        // A zero-byte read is reported as EIO instead of looping forever.
        if (got <= 0) {
            const int error = got < 0 ? errno : EIO;
            ::close(fd);
            fail("cannot read random bytes from", Path("/dev/urandom"), error);
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return bytes;
}

// Reads the key file after checking that only this user could have written or read it. Gives
// nothing when the file does not exist.
std::optional<std::string> read_key(const Path& file) {
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, which is reported as a refusal. O_NONBLOCK
    // keeps the open from waiting if a FIFO stands in the key's place; fstat then refuses it.
    const int fd = ::open(file.native().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) refuse(file, "is a symbolic link");
        fail("cannot read the journal key", file, errno);
    }
    struct stat st {};
    std::string fault;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        fail("cannot read the journal key", file, error);
    }
    // The checks use the open descriptor, so the file tested is the one read. They run in order
    // and only the first fault found is reported; 0066 is the read and write bits for group and
    // others.
    if (!S_ISREG(st.st_mode)) {
        fault = "is not a regular file";
    } else if (st.st_uid != ::getuid()) {
        fault = "belongs to another user";
    } else if ((st.st_mode & 0066) != 0) {
        fault = "can be read or written by other users";
    }
    // One byte more than a key, to tell a longer file from a key.
    std::string key(KEY_SIZE + 1, '\0');
    std::size_t done = 0;
    // Nothing is read once a fault is known; otherwise the loop stops at end of file or after
    // KEY_SIZE + 1 bytes.
    while (fault.empty() && done < key.size()) {
        const ssize_t got = ::read(fd, key.data() + done, key.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            fail("cannot read the journal key", file, error);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // A type, owner or mode fault is reported ahead of a wrong length.
    if (fault.empty()) fault = length_fault(done);
    if (!fault.empty()) refuse(file, fault);
    // Drops the extra byte, which is zero here because a longer file was already refused.
    key.resize(KEY_SIZE);
    return key;
}

// Flushes the folder entry so that the new key's name lasts through a crash along with its
// contents, which make_key flushed before linking.
void sync_folder(const Path& folder) {
    const int fd = ::open(folder.native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail("cannot open the folder", folder, errno);
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) fail("cannot flush the folder", folder, error);
}

// Makes the folder and the parents it lacks (mode 0777 less the umask); 0, or the errno of the
// step that failed.
int make_folder_tree(const Path& folder) {
    std::error_code ec;
    // An existing folder ends the recursion, which climbs through the parents until it finds one
    // that exists.
    if (folder.empty() || files::is_folder(folder, ec)) return 0;
    const Path parent = folder.parent_path();
    // The parent != folder test stops at a root whose parent is itself.
    if (!parent.empty() && parent != folder) {
        if (const int error = make_folder_tree(parent); error != 0) return error;
    }
    if (::mkdir(folder.native().c_str(), 0777) == 0) return 0;
    const int error = errno;
    // EEXIST counts as success only when what exists is a folder, as when another process made it
    // meanwhile; a file in the way returns EEXIST.
    return error == EEXIST && files::is_folder(folder, ec) ? 0 : error;
}

// Writes a new key beside `file` and puts it in place, unless another process made `file` first.
void make_key(const Path& file) {
    const Path folder = file.parent_path();
    // The parents get default modes from make_folder_tree. Only the key's own folder is made 0700,
    // and an existing one is kept with whatever mode it has.
    if (const int error = make_folder_tree(folder.parent_path()); error != 0) {
        throw std::runtime_error("cannot create the folder " + folder.parent_path().string() + ": " +
                                 std::generic_category().message(error));
    }
    if (::mkdir(folder.native().c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create the folder", folder, errno);

    const std::string key = random_bytes(KEY_SIZE);
    Path temporary;
    int fd = -1;
    // Picks a random six-digit hex suffix and retries only when that name is taken. O_EXCL with
    // O_NOFOLLOW makes the create fail rather than open anything already there.
    while (fd < 0) {
        std::string unique;
        // Each random byte picks one of the 16 hex digits by its low four bits.
        for (const char c : random_bytes(6)) unique += "0123456789abcdef"[static_cast<unsigned char>(c) % 16];
        temporary = folder / ("." + file.filename().string() + "." + unique);
        fd = ::open(temporary.native().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) fail("cannot write the journal key", temporary, errno);
    }
    std::size_t done = 0;
    int error = 0;
    // A short write continues from where it stopped. An error ends the loop and is held until the
    // temporary is closed and removed.
    while (error == 0 && done < key.size()) {
        const ssize_t wrote = ::write(fd, key.data() + done, key.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) error = errno;
        else done += static_cast<std::size_t>(wrote);
    }
    // The key is flushed before it takes its final name, so the name appears only after its bytes
    // are on disk.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // Both fail rather than replace a file that appeared meanwhile, which a plain rename would do;
    // the rename is for file systems without hard links.
    bool placed = false;
    if (error == 0) {
        // link is tried first; if it fails for any reason other than EEXIST, renameat2 with
        // RENAME_NOREPLACE tries the same placement. EEXIST from either means another process's
        // key is already there. That is not an error: placed stays false and user_secret reads
        // that key.
        placed = ::link(temporary.native().c_str(), file.native().c_str()) == 0 ||
                 (errno != EEXIST &&
                  ::renameat2(AT_FDCWD, temporary.native().c_str(), AT_FDCWD, file.native().c_str(), RENAME_NOREPLACE) == 0);
        if (!placed && errno != EEXIST) error = errno;
    }
    ::unlink(temporary.native().c_str());
    // By here the temporary name is removed whether or not the key was placed; after a link it was
    // only a second name for the same file.
    if (error != 0) fail("cannot write the journal key", file, error);
    // Only a key this process placed needs the folder flushed.
    if (placed) sync_folder(folder);
}

// On POSIX the key sits beside the settings file.
Path key_file() { return Path(default_settings_file()).parent_path() / "journal.key"; }

#else

// Reports what failed on `path`, with the file seam's text for the failure just seen.
[[noreturn]] void fail(const std::string& what, const Path& path) {
    throw std::runtime_error(what + " " + path.string() + ": " + error_text());
}

// One call fills all count bytes; a failure status is reported in hex.
std::string random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<ULONG>(count),
                                              BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) {
        char code[16] = {};
        std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
        throw std::runtime_error(std::string("cannot have random bytes from the system: status ") + code);
    }
    return bytes;
}

// Reads the key file, refusing a link or a folder in its place. Gives nothing when the file does
// not exist. The folder is the user's own, which no other ordinary user may read.
std::optional<std::string> read_key(const Path& file) {
    // The attributes are checked by name before opening, so a reparse point or a folder is refused
    // without being followed.
    const DWORD attributes = ::GetFileAttributesW(file.native().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // A missing file and a missing folder both mean there is no key yet.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        system_files::fail_with(error);
        fail("cannot read the journal key", file);
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) refuse(file, "is a symbolic link");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) refuse(file, "is not a regular file");
    const int fd = file_system().open(file, O_RDONLY, 0);
    if (fd < 0) {
        // The file can vanish between the attribute check and the open; that also counts as no
        // key.
        if (errno == ENOENT) return std::nullopt;
        fail("cannot read the journal key", file);
    }
    files::FileStatus status;
    // One byte more than a key, to tell a longer file from a key.
    std::string key;
    // Reads at most KEY_SIZE + 1 bytes, and only from a regular file. After a failed status or
    // read, the seam's error text is taken before close can change it.
    const bool read = open_file_status(fd, status) && (status.kind != files::FileKind::Regular || read_to_end(fd, key, KEY_SIZE + 1));
    const std::string reason = read ? std::string() : error_text();
    file_system().close(fd);
    if (!read) throw std::runtime_error("cannot read the journal key " + file.string() + ": " + reason);
    if (status.kind != files::FileKind::Regular) refuse(file, "is not a regular file");
    if (const std::string fault = length_fault(key.size()); !fault.empty()) refuse(file, fault);
    return key;
}

// Writes a new key beside `file` and puts it in place, unless another process made `file` first.
void make_key(const Path& file) {
    const Path folder = file.parent_path();
    make_folders(folder);
    const std::string key = random_bytes(KEY_SIZE);
    Path temporary;
    const int fd = make_unique_file((folder / ("." + file.filename().string() + ".")).string(), temporary);
    std::string error;
    // Write and flush errors are caught so that the descriptor is still closed and the temporary
    // dealt with before one combined error is thrown.
    try {
        write_exact(fd, key.data(), key.size(), 0, "the journal key " + temporary.string());
        sync_fd(fd, temporary);
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    // A close failure is reported only when nothing failed before it.
    if (file_system().close(fd) != 0 && error.empty()) error = "cannot write the journal key " + temporary.string() + ": " + error_text();
    // Fails rather than replace a key that another process put in place meanwhile.
    bool placed = false;
    if (error.empty()) {
        // errno is read straight after a failed rename_no_replace. EEXIST means another process's
        // key is in place, which user_secret then reads.
        placed = rename_no_replace(temporary, file);
        if (!placed && errno != EEXIST) error = "cannot write the journal key " + file.string() + ": " + error_text();
    }
    // A placed temporary has become the key, so only an unplaced one is removed.
    if (!placed) remove_file(temporary);
    if (!error.empty()) throw std::runtime_error(error);
}

Path key_file() { return private_data_folder() / "journal.key"; }

#endif

}  // namespace

// Two processes starting together may both find no key. make_key lets only one of them place its
// file, and both return the key that was placed.
std::string user_secret() {
    const Path file = key_file();
    if (std::optional<std::string> key = read_key(file)) return *key;
    make_key(file);
    // Read back what is in place now: this process's key, or the one another process made first.
    if (std::optional<std::string> key = read_key(file)) return *key;
    // Reached only when the file has gone again after make_key placed one or found one.
    throw std::runtime_error("the journal key " + file.string() + " disappeared while it was being made");
}

}  // namespace vetrolet
