#pragma once

// Check values for the rollback journal. A journal names files of the game folder, which the
// program will restore or delete when it plays the journal back. A journal that came with a game
// folder someone downloaded, or that another user wrote, must never be acted on, so every journal
// carries a check value over its bytes, keyed with a secret that only this user can read: the file
// journal.key in the user's private settings folder ($XDG_CONFIG_HOME/Vetrolet, or
// ~/.config/Vetrolet; on Windows %LOCALAPPDATA%\Vetrolet), 32 random bytes made on first use. A
// journal whose check value does not match was not written by this user's own runs.
//
// The check value is HMAC-SHA-256 (RFC 2104 over FIPS 180-4 SHA-256), written here with the
// standard library alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vetrolet {

using CheckValue = std::array<std::uint8_t, 32>;

// SHA-256 over bytes given piece by piece; the digest is the same however the bytes are split.
// finish() pads the message (a 0x80 byte, zero bytes, the bit length as 64 bits big-endian) and
// gives the eight 32-bit state words big-endian. The object is spent after finish().
class Sha256 {
public:
    Sha256();
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
    void add(const char* bytes, std::size_t size);
    CheckValue finish();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t buffered_ = 0;      // bytes waiting in block_
    std::uint64_t total_bytes_ = 0;
};

CheckValue sha256(std::string_view data);

// Whether the processor's SHA extensions do the rounds where it has them (the default); tests
// switch them off to check the portable rounds too. False when the processor has none.
bool use_sha_extensions(bool wanted);

// HMAC-SHA-256 over bytes given piece by piece: SHA-256((K ^ opad) || SHA-256((K ^ ipad) || data)),
// where K is the key padded with zero bytes to 64 bytes (a longer key is first replaced by its
// SHA-256), ipad is 64 bytes of 0x36 and opad 64 bytes of 0x5c. The object is spent after finish().
class KeyedCheck {
public:
    explicit KeyedCheck(std::string_view key);
    void add(std::string_view bytes) { inner_.add(bytes); }
    void add(const char* bytes, std::size_t size) { inner_.add(bytes, size); }
    CheckValue finish();

private:
    Sha256 inner_;
    std::array<std::uint8_t, 64> outer_key_{};  // K ^ opad
};

CheckValue keyed_check(std::string_view key, std::string_view data);

// Whether `bytes` (a check value read from a journal) is `check`, in a time that does not depend
// on where they differ. False when `bytes` is not 32 bytes long.
bool same_check(const CheckValue& check, std::string_view bytes);

// The user's journal key: the 32 bytes of journal.key in the private settings folder. On first
// use the folder is made (mode 0700) and the file written (mode 0600) with bytes of getrandom(2),
// or of /dev/urandom where that call is missing. A key that another process made at the same
// moment is kept and read, never replaced. Throws std::runtime_error naming the file when it
// cannot be made or read, or when it is a symbolic link, not a regular file, owned by another
// user, open to group or others, or not exactly 32 bytes long.
// On Windows the bytes come from BCryptGenRandom, the file is written through the file seam and
// put in place by a rename that does not replace, and the folder's owner and permissions are those
// the user's profile gives it (no other ordinary user may read it); a link (a reparse point) or a
// folder in the key's place, or a file not exactly 32 bytes long, is refused as above.
std::string user_secret();

}  // namespace vetrolet
