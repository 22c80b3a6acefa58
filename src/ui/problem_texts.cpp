/*
 * Turns an install problem into a message in Russian or English. problem_text finds the kind's
 * pair of texts in a fixed table and fills the file and vehicle markers in a single pass. It then
 * adds the file on a line of its own when the text does not name it, and any detail after a blank
 * line. folder_charset_text and settings_text give two fixed messages through the same language
 * index, and settings_text always adds a detail line. Any language other than 0 gets English.
 */
#include "ui/problem_texts.h"

#include "platform/cp1251.h"

#include <array>

namespace vetrolet::ui {

namespace {

using Kind = InstallProblemKind;

// Index 0 of text holds Russian and index 1 English, as index_of picks them.
struct ProblemTexts {
    Kind kind;
    // %1 is the file, %2 the vehicle, where the text names them.
    std::array<const char*, 2> text;
};

// A kind missing from this table leaves problem_text with an empty text. The loop does not stop at
// a match, so with two entries for one kind the later one would win.
constexpr std::array<ProblemTexts, 9> problems{{
    {Kind::BadPackage,
     {"Установщик повреждён или не содержит мода.", "The installer is damaged or holds no mod."}},
    {Kind::WrongVehicle,
     {"Этот деинсталлятор не может восстановить модель %2.", "This uninstaller cannot restore the vehicle %2."}},
    {Kind::UnknownVehicle,
     {"Модели %2 нет в игре.", "The vehicle %2 is not a vehicle of the game."}},
    {Kind::NoAccess,
     {"Ошибка! Нет доступа к файлу %1 !!!", "Error! No access to the file %1 !!!"}},
    {Kind::AlreadyInstalled,
     {"Этот мод уже установлен на модель %2.\nСначала удалите его деинсталлятором:\n%1",
      "This mod is already installed over the vehicle %2.\nRemove it first with its uninstaller:\n%1"}},
    {Kind::CannotStart,
     {"Не удалось начать работу. В папке игры ничего не изменено.",
      "The work could not start. Nothing in the game folder was changed."}},
    {Kind::RolledBack,
     {"Произошла ошибка. Всё изменённое восстановлено, игра осталась прежней.",
      "Something went wrong. Everything that was changed has been put back; the game is as it was."}},
    {Kind::NotRolledBack,
     {"Произошла ошибка, и восстановить всё изменённое не удалось.",
      "Something went wrong, and not everything that was changed could be put back."}},
    {Kind::MenuEntryLeft,
     {"Не удалось удалить ярлык деинсталлятора из меню:\n%1", "The uninstaller's menu entry could not be deleted:\n%1"}},
}};

// Kinds whose text does not name the file itself get it on a line of its own.
bool names_file(Kind kind) { return kind == Kind::NoAccess || kind == Kind::AlreadyInstalled || kind == Kind::MenuEntryLeft; }

constexpr std::array<const char*, 2> file_line = {"Файл: %1", "File: %1"};
constexpr std::array<const char*, 2> detail_line = {"Подробности: %1", "Details: %1"};

// Only 0 picks Russian. Every other value, negatives included, picks English, so no language can
// index past a two-entry array.
std::size_t index_of(int language) { return language == 0 ? 0 : 1; }

// Puts the file for %1 and the vehicle for %2 in one pass, so that neither can bring a marker of
// its own into the text.
QString fill_in(const QString& text, const QString& file, const QString& vehicle) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only '%' followed by '1' or '2' is a marker. Any other '%', or a '%' at the very end, is
        // copied as it is. With text "%2 at %1", file "a%2" and vehicle "V", the result is "V at
        // a%2", because inserted text is never scanned again.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? file : vehicle;
            // Steps over the marker's digit, which has already been handled.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

QString problem_text(int language, const InstallProblem& problem) {
    const std::size_t lang = index_of(language);
    const QString file = QString::fromStdString(problem.file.string());
    // The vehicle goes through cp1251_to_utf8 before it becomes a QString.
    const QString vehicle = QString::fromStdString(cp1251_to_utf8(problem.vehicle));
    QString text;
    for (const ProblemTexts& p : problems) {
        if (p.kind == problem.kind) text = QString::fromUtf8(p.text[lang]);
    }
    text = fill_in(text, file, vehicle);
    // Used only for kinds whose own text leaves the file out. An empty file adds no line.
    if (!names_file(problem.kind) && !file.isEmpty()) text += "\n" + QString::fromUtf8(file_line[lang]).arg(file);
    if (!problem.detail.empty()) {
        // The detail follows a blank line and is added only when there is one.
        text += "\n\n" + QString::fromUtf8(detail_line[lang]).arg(QString::fromStdString(problem.detail));
    }
    return text;
}

QString folder_charset_text(int language) {
    constexpr std::array<const char*, 2> text = {
        "Путь к папке игры содержит символы, которые программа не может использовать.\n"
        "Переместите игру в папку с другим именем.",
        "The path of the game folder holds characters that the program cannot use.\n"
        "Move the game to a folder with another name."};
    return QString::fromUtf8(text[index_of(language)]);
}

QString settings_text(int language, const QString& detail) {
    constexpr std::array<const char*, 2> text = {"Не удалось запомнить папку игры в настройках.",
                                                 "The game folder could not be remembered in the settings."};
    const std::size_t lang = index_of(language);
    // The detail line is always added, even when detail is empty.
    return QString::fromUtf8(text[lang]) + "\n\n" + QString::fromUtf8(detail_line[lang]).arg(detail);
}

}  // namespace vetrolet::ui
