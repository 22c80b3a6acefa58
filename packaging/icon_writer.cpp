// Writes the program's icon, drawn by the skin, for the freedesktop icon theme:
//   icon_writer OUT SIZE...   ->   OUT/hicolor/SIZExSIZE/apps/vetrolet-installer.png

#include "canvas/qt/qt_canvas.h"
#include "skin/skin.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_writer OUT SIZE...\n");
        return 1;
    }
    // Drawn at build time, where there may be no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "icon_writer: %s is no icon size\n", argv[i]);
            return 1;
        }
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        const QString file = folder + QStringLiteral("/vetrolet-installer.png");
        if (!QDir().mkpath(folder) || !vetrolet::canvas::to_qimage(vetrolet::skin::window_icon(size)).save(file, "PNG")) {
            std::fprintf(stderr, "icon_writer: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
