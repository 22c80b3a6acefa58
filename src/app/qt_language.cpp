/*
 * Switches Qt's own texts to a language, keeping at most one translator installed through a
 * function-static pointer.
 */
#include "app/qt_language.h"

#include "window_logic/language_table.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vetrolet::app {

bool use_qt_language(int language) {
    static QTranslator* installed = nullptr;
    // The previous translator goes first, so a failed load or a language without a Qt translation
    // leaves Qt's untranslated texts.
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const ui::Language* row = ui::language_row(language);
    // An unknown language, or one with no Qt translation, counts as success.
    if (row == nullptr || row->qt_translation.empty()) return true;
    auto* translator = new QTranslator;
    const QString file = QString::fromUtf8(row->qt_translation.data(), static_cast<qsizetype>(row->qt_translation.size()));
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace vetrolet::app
