#include "ui/picture_file.h"

#include <QFile>
#include <QImageReader>

#include <array>
#include <utility>

namespace vetrolet::ui {

namespace {

// The decoder of an extension (without its point, lower case), or nullptr for an unknown one.
const char* decoder_of(const QString& extension) {
    static const std::array<std::pair<const char*, const char*>, 6> decoders{{
        {"jpg", "jpeg"}, {"jpeg", "jpeg"}, {"png", "png"}, {"gif", "gif"}, {"bmp", "bmp"}, {"ico", "ico"},
    }};
    for (const auto& [ext, decoder] : decoders) {
        if (extension == QLatin1String(ext)) return decoder;
    }
    return nullptr;
}

// A picture file that notes when its decoder asks for bytes past its end. Qt's JPEG and GIF
// decoders do not fail on a file that is cut off: they return what they decoded so far, the rest
// left black or empty. A whole picture is decoded without reading past the end.
class WatchedFile : public QFile {
public:
    using QFile::QFile;
    bool ran_out() const { return ran_out_; }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        const qint64 got = QFile::readData(data, max_size);
        if (got == 0 && max_size > 0) ran_out_ = true;
        return got;
    }

private:
    bool ran_out_ = false;
};

}  // namespace

QImage load_picture(const std::filesystem::path& file) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(file.native()));
    const std::string shown = file.string();
    QString extension = QFile::decodeName(QByteArray::fromStdString(file.extension().native()));
    if (extension.startsWith('.')) extension.remove(0, 1);
    const char* decoder = decoder_of(extension.toLower());
    if (decoder == nullptr) {
        throw PictureError("cannot show the picture " + shown + ": no decoder for the extension \"" +
                           extension.toStdString() + "\"");
    }
    WatchedFile data(name);
    // Unbuffered: every read of the decoder reaches the file as it was asked.
    if (!data.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw PictureError("cannot show the picture " + shown + ": " + data.errorString().toStdString());
    }
    QImageReader reader(&data, decoder);
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull()) {
        throw PictureError("cannot show the picture " + shown + ": " + reader.errorString().toStdString());
    }
    if (data.ran_out()) throw PictureError("cannot show the picture " + shown + ": the file is cut off");
    return picture;
}

}  // namespace vetrolet::ui
