// The WIC picture loader on picture files that the tests encode with WIC's own encoders, and the
// busy cursor of the Win32 services.

#include "platform/windows_api.h"
#include "support/test_folder.h"
#include "window_logic/picture_loader.h"
#include "window_win32/win32_services.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vetrolet {
namespace {

using window::PixelSize;

constexpr canvas::Argb kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

void ok(HRESULT result) {
    if (FAILED(result)) throw std::runtime_error("WIC failed: " + std::to_string(static_cast<unsigned long>(result)));
}

template <class Interface>
struct Com {
    Interface* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    Interface* operator->() const { return p; }
};

// A picture of `size` in `container`'s format: its left half red, its right half blue.
std::string encode(const GUID& container, PixelSize size) {
    Com<IWICImagingFactory> factory;
    ok(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory.p)));
    const bool indexed = container == GUID_ContainerFormatGif;
    const UINT stride = static_cast<UINT>(size.width) * (indexed ? 1 : 4);
    std::vector<BYTE> pixels;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const bool left = x < size.width / 2;
            if (indexed) {
                pixels.push_back(left ? 0 : 1);
            } else {
                const canvas::Argb argb = left ? kRed : kBlue;
                for (int shift = 0; shift < 32; shift += 8) pixels.push_back(static_cast<BYTE>(argb >> shift));
            }
        }
    }
    Com<IWICBitmap> bitmap;
    ok(factory->CreateBitmapFromMemory(static_cast<UINT>(size.width), static_cast<UINT>(size.height),
                                       indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat32bppBGRA, stride,
                                       static_cast<UINT>(pixels.size()), pixels.data(), &bitmap.p));
    Com<IWICPalette> palette;
    if (indexed) {
        WICColor colours[] = {kRed, kBlue};
        ok(factory->CreatePalette(&palette.p));
        ok(palette->InitializeCustom(colours, 2));
        ok(bitmap->SetPalette(palette.p));
    }
    Com<IStream> stream;
    ok(::CreateStreamOnHGlobal(nullptr, TRUE, &stream.p));
    Com<IWICBitmapEncoder> encoder;
    ok(factory->CreateEncoder(container, nullptr, &encoder.p));
    ok(encoder->Initialize(stream.p, WICBitmapEncoderNoCache));
    Com<IWICBitmapFrameEncode> frame;
    ok(encoder->CreateNewFrame(&frame.p, nullptr));
    ok(frame->Initialize(nullptr));
    ok(frame->SetSize(static_cast<UINT>(size.width), static_cast<UINT>(size.height)));
    WICPixelFormatGUID format = indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat24bppBGR;
    ok(frame->SetPixelFormat(&format));
    if (indexed) ok(frame->SetPalette(palette.p));
    ok(frame->WriteSource(bitmap.p, nullptr));
    ok(frame->Commit());
    ok(encoder->Commit());
    STATSTG stat{};
    ok(stream->Stat(&stat, STATFLAG_NONAME));
    HGLOBAL memory = nullptr;
    ok(::GetHGlobalFromStream(stream.p, &memory));
    const char* bytes = static_cast<const char*>(::GlobalLock(memory));
    std::string file(bytes, static_cast<std::size_t>(stat.cbSize.QuadPart));
    ::GlobalUnlock(memory);
    return file;
}

// An icon file holding one picture, a PNG (as icons may since Windows Vista).
std::string icon_of(const std::string& png, PixelSize size) {
    std::string file("\0\0\1\0\1\0", 6);  // reserved, type 1 (icon), one picture
    const auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>(value >> (8 * i)));
    };
    put(static_cast<std::uint32_t>(size.width), 1);
    put(static_cast<std::uint32_t>(size.height), 1);
    put(0, 2);   // no palette, reserved
    put(1, 2);   // planes
    put(32, 2);  // bits a pixel
    put(static_cast<std::uint32_t>(png.size()), 4);
    put(22, 4);  // where the picture starts: after this header and its one entry
    return file + png;
}

bool close_to(canvas::Argb a, canvas::Argb b) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) return false;
    }
    return true;
}

// COM as the program has it on the thread of its windows, and a folder for the files.
class ComTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { ::CoUninitialize(); }

    test::TestFolder folder;
};

class WicPictureTest : public ComTest {
protected:
    Path write(const std::string& name, const std::string& bytes) {
        test::write_file(folder / name, bytes);
        return folder / name;
    }

    // The message of the PictureError that loading `file` throws.
    static std::string refusal(const Path& file) {
        try {
            (void)window::load_picture(file);
        } catch (const window::PictureError& error) {
            return error.what();
        }
        ADD_FAILURE() << file.utf8() << " was loaded";
        return {};
    }
};

TEST_F(WicPictureTest, DecodesEachFormatByItsExtensionInAnyLetterCase) {
    const struct {
        const char* name;
        const GUID* container;
    } cases[] = {
        {"a.png", &GUID_ContainerFormatPng}, {"b.PNG", &GUID_ContainerFormatPng}, {"c.jpg", &GUID_ContainerFormatJpeg},
        {"d.JPeG", &GUID_ContainerFormatJpeg}, {"e.bmp", &GUID_ContainerFormatBmp}, {"f.Gif", &GUID_ContainerFormatGif},
        {"g.ICO", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.container ? encode(*c.container, {40, 20}) : icon_of(encode(GUID_ContainerFormatPng, {40, 20}), {40, 20});
        const canvas::Bitmap picture = window::load_picture(write(c.name, bytes));
        ASSERT_EQ(picture.width, 40);
        ASSERT_EQ(picture.height, 20);
        EXPECT_TRUE(close_to(picture.pixel(3, 10), kRed)) << std::hex << picture.pixel(3, 10);
        EXPECT_TRUE(close_to(picture.pixel(36, 10), kBlue)) << std::hex << picture.pixel(36, 10);
    }
}

TEST_F(WicPictureTest, FitsALargerPictureIntoTheBoxKeepingItsAspect) {
    const Path wide = write("wide.png", encode(GUID_ContainerFormatPng, {200, 100}));
    const Path tall = write("tall.jpg", encode(GUID_ContainerFormatJpeg, {100, 300}));
    const struct {
        Path file;
        PixelSize box, shown, file_size;
    } cases[] = {
        {wide, {50, 50}, {50, 25}, {200, 100}},
        {wide, {400, 60}, {120, 60}, {200, 100}},
        {wide, {300, 300}, {200, 100}, {200, 100}},  // never enlarged
        {tall, {60, 60}, {20, 60}, {100, 300}},
        {tall, {1000, 2}, {1, 2}, {100, 300}},  // at least a pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.utf8() + " into " + std::to_string(c.box.width) + "x" + std::to_string(c.box.height));
        const window::FittedPicture fitted = window::load_picture_to_fit(c.file, c.box);
        EXPECT_EQ((PixelSize{fitted.picture.width, fitted.picture.height}), c.shown);
        EXPECT_EQ(fitted.file_size, c.file_size);
    }
    const canvas::Bitmap half = window::load_picture_to_fit(wide, {50, 50}).picture;
    EXPECT_TRUE(close_to(half.pixel(2, 12), kRed));
    EXPECT_TRUE(close_to(half.pixel(47, 12), kBlue));
}

TEST_F(WicPictureTest, RefusesWhatTheExtensionDoesNotName) {
    const std::string png = encode(GUID_ContainerFormatPng, {8, 8});
    // A PNG under a JPEG's name, and pictures that WIC could decode but the extension does not name.
    for (const char* name : {"png.jpg", "png.tif", "png", "png.gif"}) {
        SCOPED_TRACE(name);
        const Path file = write(name, png);
        EXPECT_NE(refusal(file).find(file.utf8()), std::string::npos) << refusal(file);
    }
    EXPECT_NE(refusal(write("x.tif", png)).find("\"tif\""), std::string::npos);
}

TEST_F(WicPictureTest, RefusesAMissingOrCutOffFile) {
    const Path missing = folder / "missing.png";
    EXPECT_NE(refusal(missing).find(missing.utf8()), std::string::npos);
    const struct {
        const char* extension;
        std::string whole;
    } files[] = {
        {"png", encode(GUID_ContainerFormatPng, {64, 48})}, {"jpg", encode(GUID_ContainerFormatJpeg, {64, 48})},
        {"gif", encode(GUID_ContainerFormatGif, {64, 48})}, {"bmp", encode(GUID_ContainerFormatBmp, {64, 48})},
        {"ico", icon_of(encode(GUID_ContainerFormatPng, {64, 48}), {64, 48})},
    };
    for (const auto& [extension, whole] : files) {
        for (const std::size_t kept : {whole.size() / 2, whole.size() - 2}) {
            const std::string name = "cut" + std::to_string(kept) + "." + extension;
            SCOPED_TRACE(name);
            const Path file = write(name, whole.substr(0, kept));
            EXPECT_NE(refusal(file).find(file.utf8()), std::string::npos);
            EXPECT_THROW((void)window::load_picture_to_fit(file, {16, 16}), window::PictureError);
        }
    }
}

// The end of a picture is found by its file's structure, not by its last bytes: bytes after it
// are no harm, and an end marker inside a segment before the picture's data (an embedded
// thumbnail has one) does not end a JPEG. (Wine's JPEG decoder refuses a JPEG without its end
// marker by itself, so that the cut-off case here does not show who refused it.)
TEST_F(WicPictureTest, FindsTheEndOfThePictureByItsStructure) {
    const std::string jpeg = encode(GUID_ContainerFormatJpeg, {64, 48});
    const std::string segment("\xFF\xEF\x00\x06\xFF\xD9\xFF\xD9", 8);  // APP15, length 6
    const std::string jpeg_with_segment = jpeg.substr(0, 2) + segment + jpeg.substr(2);
    EXPECT_EQ(window::load_picture(write("segment.jpg", jpeg_with_segment)).width, 64);
    const Path cut = write("cut.jpg", jpeg_with_segment.substr(0, jpeg_with_segment.size() - 2));
    EXPECT_NE(refusal(cut).find(cut.utf8()), std::string::npos);

    const std::string after("\0\xFF\xD9\x3B more", 9);
    for (const auto& [name, bytes] : {std::pair{"after.jpg", jpeg}, std::pair{"after.png", encode(GUID_ContainerFormatPng, {64, 48})},
                                      std::pair{"after.gif", encode(GUID_ContainerFormatGif, {64, 48})}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(window::load_picture(write(name, bytes + after)).width, 64);
    }
}

class Win32ServicesTest : public ComTest {
protected:
    win32::Win32WindowServices services{[] { return HWND{nullptr}; }};
};

TEST_F(Win32ServicesTest, RunBusyShowsTheWaitCursorAndPutsTheFormerOneBack) {
    const HCURSOR arrow = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    const HCURSOR wait = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));   // IDC_WAIT
    ::SetCursor(arrow);
    HCURSOR during = nullptr;
    services.run_busy([&] { during = ::GetCursor(); });
    EXPECT_EQ(during, wait);
    EXPECT_EQ(::GetCursor(), arrow);

    EXPECT_THROW(services.run_busy([&] {
        during = nullptr;
        during = ::GetCursor();
        throw std::runtime_error("work failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(during, wait);
    EXPECT_EQ(::GetCursor(), arrow);
}

// The name of the folder chosen in the folder tree of the folder dialog `dialog`; empty when it
// has none yet.
std::wstring selected_in_tree(HWND dialog) {
    HWND tree = nullptr;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) -> BOOL {
            wchar_t name[32] = {};
            ::GetClassNameW(child, name, 32);
            if (std::wstring(name) != L"SysTreeView32") return TRUE;
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tree));
    if (tree == nullptr) return {};
    const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item == nullptr) return {};
    wchar_t text[MAX_PATH] = {};
    TVITEMW look{};
    look.mask = TVIF_TEXT;
    look.hItem = item;
    look.pszText = text;
    look.cchTextMax = MAX_PATH;
    if (::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&look)) == 0) return {};
    return text;
}

// The folder dialog, answered from another thread as a person would: confirmed, it gives the
// folder it was opened on; cancelled, nothing.
TEST_F(Win32ServicesTest, TheFolderDialogGivesTheConfirmedFolderOrNothing) {
    const Path start = Path(folder.path()) / "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";  // "папка"
    test::write_file(start / "file", "");
    for (const WPARAM button : {WPARAM{IDOK}, WPARAM{IDCANCEL}}) {
        SCOPED_TRACE(button == IDOK ? "confirmed" : "cancelled");
        std::thread person([button] {
            for (int tries = 0; tries < 400; ++tries) {
                ::Sleep(50);
                const HWND dialog = ::FindWindowW(L"#32770", nullptr);
                if (dialog == nullptr) continue;
                // A person confirms once the dialog shows its start folder chosen; the dialog
                // finds it in the folder tree after it opens, which takes its time.
                for (int looks = 0; button == IDOK && looks < 200 && selected_in_tree(dialog) != L"\u043f\u0430\u043f\u043a\u0430"; ++looks) {
                    ::Sleep(50);
                }
                ::PostMessageW(dialog, WM_COMMAND, button, 0);
                return;
            }
        });
        const std::optional<std::string> chosen = services.choose_folder("Where to?", start.utf8());
        person.join();
        if (button == IDOK) {
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(*chosen, start.utf8());
        } else {
            EXPECT_FALSE(chosen.has_value()) << *chosen;
        }
    }
}

}  // namespace
}  // namespace vetrolet
