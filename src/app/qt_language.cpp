#include "app/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vetrolet::app {

bool use_qt_language(int language) {
    static QTranslator* russian = nullptr;
    if (russian != nullptr) {
        QCoreApplication::removeTranslator(russian);
        delete russian;
        russian = nullptr;
    }
    if (language != 0) return true;
    auto* translator = new QTranslator;
    if (!translator->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    russian = translator;
    return true;
}

}  // namespace vetrolet::app
