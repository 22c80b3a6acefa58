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
    QImageReader reader(name, decoder);
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull()) {
        throw PictureError("cannot show the picture " + shown + ": " + reader.errorString().toStdString());
    }
    return picture;
}

}  // namespace vetrolet::ui
