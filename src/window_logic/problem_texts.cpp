/*
 * Turns an install problem into a message in one language of the table. texts_of picks the text
 * pair for the kind. fill_in puts the file in for %1 and the vehicle for %2. problem_text appends
 * a separate file line when the kind's own text has no %1, and a details line when the engine gave
 * one. An unknown language index falls back to the English column. The vehicle name arrives in
 * Windows-1251 and is converted first, so the whole result is UTF-8.
 */
#include "window_logic/problem_texts.h"

#include "platform/cp1251.h"
#include "window_logic/language_table.h"

#include <array>

namespace vetrolet::ui {

namespace {

using Kind = InstallProblemKind;

// One text per language of the language table, in its order.
using Texts = std::array<const char*, LANGUAGE_COUNT>;

// %1 is the file, %2 the vehicle, where the text names them. A switch, so that the compiler
// names every kind that has no text.
Texts texts_of(Kind kind) {
    // No default case, so a kind with no text shows up at compile time. A value outside the listed
    // kinds reaches the fallback after the switch.
    switch (kind) {
        case Kind::BadPackage: return {"Установщик повреждён или не содержит мода.", "The installer is damaged or holds no mod."};
        // This text and UnknownVehicle use only %2, so problem_text still adds the file line after
        // them when a file is given.
        case Kind::WrongVehicle:
            return {"Этот деинсталлятор не может восстановить модель %2.", "This uninstaller cannot restore the vehicle %2."};
        case Kind::UnknownVehicle: return {"Модели %2 нет в игре.", "The vehicle %2 is not a vehicle of the game."};
        case Kind::NoAccess: return {"Ошибка! Нет доступа к файлу %1 !!!", "Error! No access to the file %1 !!!"};
        // The only text using both markers. The file goes on its own final line, so names_file is
        // true and no extra file line is added.
        case Kind::AlreadyInstalled:
            return {"Этот мод уже установлен на модель %2.\nСначала удалите его деинсталлятором:\n%1",
                    "This mod is already installed over the vehicle %2.\nRemove it first with its uninstaller:\n%1"};
        case Kind::CannotStart:
            return {"Не удалось начать работу. В папке игры ничего не изменено.",
                    "The work could not start. Nothing in the game folder was changed."};
        case Kind::DamagedArchive:
            return {"Архив моделей игры повреждён, в нём ничего не изменено. Восстановите его из резервной копии "
                    "или переустановите игру:\n%1",
                    "The game's model archive is damaged; nothing in it was changed. Restore it from a backup or "
                    "reinstall the game:\n%1"};
        // "The cause below" is the details line that problem_text appends after a blank line when
        // the problem carries a detail.
        case Kind::RolledBack:
            return {"Произошла ошибка. Всё изменённое восстановлено, папка игры осталась прежней. "
                    "Устраните причину, указанную ниже, и повторите попытку.",
                    "Something went wrong. Everything that was changed has been put back; the game folder is as it was. "
                    "Fix the cause below and try again."};
        case Kind::NotRolledBack:
            return {"Произошла ошибка, и восстановить всё изменённое не удалось. "
                    "При следующем запуске программа попробует ещё раз.",
                    "Something went wrong, and not everything that was changed could be put back. "
                    "The program tries again at its next start."};
        case Kind::NotInstalledHere:
            return {"Этот деинсталлятор не устанавливался в эту папку игры; в ней ничего не изменено. "
                    "Запустите деинсталлятор из папки Vetrolet той игры, в которую установлен мод:\n%1",
                    "This uninstaller was not installed in this game folder; nothing in it was changed. Run the "
                    "uninstaller from the Vetrolet folder of the game that the mod was installed into:\n%1"};
        case Kind::MenuEntryLeft:
            return {"Не удалось удалить ярлык деинсталлятора из меню:\n%1", "The uninstaller's menu entry could not be deleted:\n%1"};
        case Kind::UninstallerLeft:
            return {"Мод удалён, но сам деинсталлятор удалить не удалось; удалите его вручную:\n%1",
                    "The mod was removed, but the uninstaller itself could not be deleted; delete it by hand:\n%1"};
        case Kind::UnfinishedInstallUndone:
            return {"Прошлая установка была прервана. Всё, что она успела изменить, восстановлено.",
                    "An earlier install was interrupted. Everything it had changed has been put back."};
        case Kind::UnfinishedRemovalUndone:
            return {"Прошлое удаление было прервано. Мод снова установлен, как до него.",
                    "An earlier removal was interrupted. The mod is installed again, as it was before it."};
        case Kind::UnfinishedRemovalFinished:
            return {"Прошлое удаление было прервано. Оно завершено: мод удалён.",
                    "An earlier removal was interrupted. It has now been finished: the mod is removed."};
        case Kind::RemovalLeftToFinish:
            return {"При удалении мода в архиве моделей произошла ошибка. "
                    "Удаление будет завершено при следующем запуске.",
                    "Something went wrong in the model archive while the mod was being removed. The removal will be "
                    "finished at the next start."};
        case Kind::FolderBusy:
            return {"Другая программа сейчас устанавливает или удаляет мод в этой папке игры. Дождитесь её окончания.",
                    "Another program is installing or removing a mod in this game folder right now. Wait until it has finished."};
        case Kind::RecoveryRefused:
            return {"Журнал прерванной установки повреждён; в папке игры ничего не изменено:\n%1",
                    "The journal of an interrupted install is damaged; nothing in the game folder was changed:\n%1"};
        case Kind::ForeignJournal:
            return {"Журнал %1 оставлен не вашей установкой или удалением (возможно, он попал сюда вместе со скопированной "
                    "папкой игры); в папке игры ничего не изменено. Удалите этот файл, чтобы продолжить.",
                    "The journal %1 was not left by an install or removal of yours (it may have come with a copied game "
                    "folder); nothing in the game folder was changed. Delete that file to go on."};
        case Kind::RecoveryFailed:
            return {"Не удалось до конца отменить или завершить прерванную установку или удаление. "
                    "Попытка повторится при следующем запуске:\n%1",
                    "An interrupted install or removal could not be fully undone or finished. It will be tried again at the "
                    "next start:\n%1"};
        case Kind::NotEnoughSpace:
            return {"На диске с папкой игры не хватает свободного места для установки; в папке игры ничего не изменено. "
                    "Освободите место и повторите установку:\n%1",
                    "There is not enough free space for the install on the disk of the game folder; nothing in the game "
                    "folder was changed. Free some space and install again:\n%1"};
    }
    // Reached only for a kind value outside the switch. It has no %1, so the file line is appended
    // to it as well.
    return {"Неизвестная ошибка.", "Unknown error."};
}

// Kinds whose text does not name the file itself get it on a line of its own.
bool names_file(Kind kind) { return std::string_view(texts_of(kind)[0]).find("%1") != std::string_view::npos; }

// Filled with the file only: added when the kind's text does not already name the file.
constexpr Texts file_line = {"Файл: %1", "File: %1"};
// The detail goes in as the %1 value, so a marker inside the detail itself is never expanded.
constexpr Texts detail_line = {"Подробности: %1", "Details: %1"};

// A language with a row in the table indexes its own column. Any other value, such as a negative
// one, falls back to the ENGLISH column.
std::size_t index_of(int language) { return static_cast<std::size_t>(language_row(language) != nullptr ? language : ENGLISH); }

// Puts the file for %1 and the vehicle for %2 in one pass, so that neither can bring a marker of
// its own into the text.
std::string fill_in(std::string_view text, std::string_view file, std::string_view vehicle = {}) {
    // The output is built apart from `text`, and the scan moves only over `text`. So an inserted
    // file containing "%2" is never read as a marker. Text "Model %2: %1" with file "a%2b" and
    // vehicle "X" gives "Model X: a%2b".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only %1 and %2 count. Any other "%" sequence, such as "%3" or a "%" at the very end, is
        // copied as is.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? file : vehicle;
            // Skips the marker's digit, which was consumed along with the "%".
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string problem_text(int language, const InstallProblem& problem) {
    const std::size_t lang = index_of(language);
    // An empty path makes `file` empty, which suppresses the separate file line below.
    const std::string& file = problem.file.string();
    const std::string vehicle = cp1251_to_utf8(problem.vehicle);
    std::string text = fill_in(texts_of(problem.kind)[lang], file, vehicle);
    // names_file checks only the first column. So whether the file line is added is decided the
    // same way for every language, and the columns must agree on where %1 appears. For example,
    // RolledBack with file "x.txd" in English gets "\nFile: x.txd" after its text.
    if (!names_file(problem.kind) && !file.empty()) text += "\n" + fill_in(file_line[lang], file);
    // The blank line sets the technical detail apart from the worded message.
    if (!problem.detail.empty()) text += "\n\n" + fill_in(detail_line[lang], problem.detail);
    return text;
}

// A fixed text with no markers: it names neither the file nor a detail.
std::string folder_charset_text(int language) {
    constexpr Texts text = {
        "Путь к папке игры содержит символы, которые программа не может использовать.\n"
        "Переместите игру в папку с другим именем.",
        "The path of the game folder holds characters that the program cannot use.\n"
        "Move the game to a folder with another name."};
    return text[index_of(language)];
}

std::string settings_text(int language, std::string_view detail) {
    constexpr Texts text = {"Не удалось запомнить папку игры в настройках.",
                            "The game folder could not be remembered in the settings."};
    const std::size_t lang = index_of(language);
    // The details line is appended whatever `detail` holds. An empty `detail` leaves "Details: "
    // with nothing after it.
    return text[lang] + std::string("\n\n") + fill_in(detail_line[lang], detail);
}

}  // namespace vetrolet::ui
