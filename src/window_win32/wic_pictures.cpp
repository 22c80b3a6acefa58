// The picture loader through WIC: the decoder that the extension names, on the file's bytes, its
// first frame turned into premultiplied BGRA (in memory exactly canvas::Bitmap's 0xAARRGGBB words).
// WIC needs COM, which the program initialises on the thread of its windows.

#include "platform/file_system.h"
#include "platform/windows_api.h"
#include "window_logic/picture_loader.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vetrolet::window {

namespace {

// Holds one COM interface and releases it.
template <class Interface>
class Com {
public:
    Com() = default;
    ~Com() {
        if (p_) p_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Interface* operator->() const { return p_; }
    Interface* get() const { return p_; }
    Interface** put() { return &p_; }

private:
    Interface* p_ = nullptr;
};

// The container of an extension (without its point, lower case), or nothing for an unknown one.
std::optional<GUID> container_of(std::string_view extension) {
    static const std::array<std::pair<std::string_view, const GUID*>, 6> containers{{
        {"jpg", &GUID_ContainerFormatJpeg}, {"jpeg", &GUID_ContainerFormatJpeg}, {"png", &GUID_ContainerFormatPng},
        {"gif", &GUID_ContainerFormatGif}, {"bmp", &GUID_ContainerFormatBmp}, {"ico", &GUID_ContainerFormatIco},
    }};
    for (const auto& [ext, container] : containers) {
        if (extension == ext) return *container;
    }
    return std::nullopt;
}

unsigned byte_at(std::string_view data, std::size_t at) { return static_cast<unsigned char>(data[at]); }

// Not every WIC decoder fails on a file that stops early. Under Wine the PNG decoder takes one
// cut off inside its end chunk and the GIF decoder one without its trailer, both for whole files;
// Wine's JPEG decoder fails on a cut-off JPEG, but Windows' own may show it with the missing part
// grey. So the bytes are walked to the end of the picture's structure as well, once the decoder
// has taken the start of the file; each walk steps over what it does not read by the lengths
// that the file gives.

// A JPEG ends with its end-of-image marker. Segments are stepped over by their lengths (an
// embedded thumbnail's marker does not count); in the coded data 0xFF is followed only by a stuffed
// zero or a restart marker.
bool jpeg_runs_to_end(std::string_view data) {
    std::size_t at = 2;  // past the start-of-image marker
    while (at + 1 < data.size()) {
        if (byte_at(data, at) != 0xFF) {
            ++at;
            continue;
        }
        const unsigned marker = byte_at(data, at + 1);
        if (marker == 0xD9) return true;
        if (marker == 0xFF) {
            ++at;  // fill byte
        } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // stuffed zero or a marker without a segment
        } else {
            if (at + 3 >= data.size()) return false;
            at += 2 + (byte_at(data, at + 2) << 8 | byte_at(data, at + 3));
        }
    }
    return false;
}

// A PNG ends with its whole IEND chunk: chunks of a 4-byte length, a type, the data and a CRC
// after the 8-byte signature.
bool png_runs_to_end(std::string_view data) {
    std::uint64_t at = 8;
    while (at + 12 <= data.size()) {
        const std::uint64_t length = std::uint64_t{byte_at(data, at)} << 24 | byte_at(data, at + 1) << 16 |
                                     byte_at(data, at + 2) << 8 | byte_at(data, at + 3);
        if (data.substr(at + 4, 4) == "IEND") return true;
        at += 12 + length;
    }
    return false;
}

// A GIF ends with its trailer (0x3B) after its blocks: extensions and pictures, each with its
// data in sub-blocks of a length byte each, up to an empty one.
bool gif_runs_to_end(std::string_view data) {
    // A colour table after a field whose top bit says it is there, with 2^(n+1) entries.
    const auto colour_table = [&data](std::size_t field) -> std::size_t {
        const unsigned flags = byte_at(data, field);
        return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0;
    };
    if (data.size() < 13) return false;
    std::size_t at = 13 + colour_table(10);  // header and screen descriptor
    while (at < data.size()) {
        const unsigned block = byte_at(data, at);
        if (block == 0x3B) return true;
        if (block == 0x21) {
            at += 2;  // introducer and label
        } else if (block == 0x2C) {
            if (at + 10 >= data.size()) return false;
            at += 10 + colour_table(at + 9) + 1;  // descriptor, colour table, code size
        } else {
            return false;
        }
        while (at < data.size() && byte_at(data, at) != 0) at += 1 + byte_at(data, at);
        ++at;  // the empty sub-block
    }
    return false;
}

bool runs_to_end(const GUID& container, std::string_view data) {
    if (container == GUID_ContainerFormatJpeg) return jpeg_runs_to_end(data);
    if (container == GUID_ContainerFormatPng) return png_runs_to_end(data);
    if (container == GUID_ContainerFormatGif) return gif_runs_to_end(data);
    return true;  // the BMP and ICO decoders fail on a file that stops early
}

// The size that `size` is scaled down to so as to fit into `box` with its aspect ratio kept, at
// least one pixel each way.
PixelSize fitted(PixelSize size, PixelSize box) {
    const long long width_at_box_height = static_cast<long long>(box.height) * size.width / size.height;
    PixelSize result = width_at_box_height <= box.width
                           ? PixelSize{static_cast<int>(width_at_box_height), box.height}
                           : PixelSize{box.width, static_cast<int>(static_cast<long long>(box.width) * size.height / size.width)};
    return {std::max(result.width, 1), std::max(result.height, 1)};
}

// Decodes `file`; with a `box`, scaled down to fit into it.
FittedPicture decode(const Path& file, std::optional<PixelSize> box) {
    const std::string shown = file.utf8();
    const auto fail = [&shown](const std::string& why) { return PictureError("cannot show the picture " + shown + ": " + why); };
    std::string extension = file.extension().utf8();
    if (!extension.empty()) extension.erase(0, 1);
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::optional<GUID> container = container_of(lower);
    if (!container) throw fail("no decoder for the extension \"" + extension + "\"");

    std::string bytes;
    if (read_whole_file(file, bytes) != WholeFileResult::Read) throw fail(error_text());
    if (bytes.size() > 0xFFFFFFFFu) throw fail("the file is too large");

    const auto check = [&fail](HRESULT result) {
        if (FAILED(result)) {
            char code[11];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
            throw fail(std::string("not a whole picture of its kind (WIC error ") + code + ")");
        }
    };
    Com<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.put())))) {
        throw fail("the system's picture decoders (WIC) cannot be reached");
    }
    Com<IWICStream> stream;
    check(factory->CreateStream(stream.put()));
    check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    Com<IWICBitmapDecoder> decoder;
    check(factory->CreateDecoder(*container, nullptr, decoder.put()));
    check(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand));
    Com<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.put()));
    UINT width = 0, height = 0;
    check(frame->GetSize(&width, &height));
    // Within the memory that one picture may take (1 GB).
    if (width == 0 || height == 0 || std::uint64_t{width} * height > (1u << 28)) {
        throw fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is not shown");
    }
    const PixelSize file_size{static_cast<int>(width), static_cast<int>(height)};
    if (!runs_to_end(*container, bytes)) throw fail("the file is cut off");

    Com<IWICBitmapSource> converted;
    check(::WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.get(), converted.put()));
    IWICBitmapSource* source = converted.get();
    PixelSize size = file_size;
    Com<IWICBitmapScaler> scaler;
    if (box && (size.width > box->width || size.height > box->height)) {
        size = fitted(size, *box);
        check(factory->CreateBitmapScaler(scaler.put()));
        check(scaler->Initialize(source, static_cast<UINT>(size.width), static_cast<UINT>(size.height), WICBitmapInterpolationModeFant));
        source = scaler.get();
    }
    canvas::Bitmap picture(size.width, size.height);
    const UINT stride = static_cast<UINT>(size.width) * 4;
    check(source->CopyPixels(nullptr, stride, stride * static_cast<UINT>(size.height), reinterpret_cast<BYTE*>(picture.pixels.data())));
    return {std::move(picture), file_size};
}

}  // namespace

canvas::Bitmap load_picture(const Path& file) { return decode(file, std::nullopt).picture; }

FittedPicture load_picture_to_fit(const Path& file, PixelSize box) { return decode(file, box); }

}  // namespace vetrolet::window
