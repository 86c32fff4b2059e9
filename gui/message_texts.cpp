#include "gui/message_texts.h"

#include <algorithm>
#include <span>
#include <vector>

#include "gui/language_texts.h"
#include "problems/program_options.h"

namespace {

// Texts that are translated only when they are the whole text: captions and short words that
// also occur inside other sentences.
constexpr TLanguageText kWholeTexts[] = {
    {"Informacja", "Information", "Інформація"},
    {"Pytanie", "Question", "Питання"},
    {"Ostrzeżenie", "Warning", "Попередження"},
    {"Błąd", "Error", "Помилка"},
    {"Wystąpił błąd", "An error occurred", "Сталася помилка"},
    {"Wystąpił błąd", "An error has occurred", "Сталася помилка"},
    {"Wynik szukania mata", "Mate search result", "Результат пошуку мату"},
    {"Wynik analizy", "Result of analysis", "Результат аналізу"},
    {"Nawigacja między problemami", "Navigation between problems", "Навігація між задачами"},
    {"Operacja nie powiodła się", "Operation failed", "Операція не вдалася"},
    {"Wątek zakończył pracę.", "A thread has completed.", "Потік завершив роботу."},
    {"Wątek zakończył pracę z błędem.", "A thread has completed with error.", "Потік завершив роботу з помилкою."},
    {"Wątek zakończył pracę z błędem", "The thread completed with error", "Потік завершив роботу з помилкою"},
    {"Błąd otwarcia pliku", "Error opening file", "Помилка відкриття файлу"},
    {"Błąd zapisu do pliku", "Error writing to file", "Помилка запису у файл"},
    {"Błąd zapisu pliku", "Error saving to file", "Помилка збереження файлу"},
    {"Nieprawidłowa pozycja", "Invalid position", "Неправильна позиція"},
    {"Nieprawidłowe dane", "Invalid data", "Неправильні дані"},
    {"Nieznany błąd", "Unknown error", "Невідома помилка"},
    {"Nie znaleziono rozwiązania", "No solution found", "Розв'язку не знайдено"},
    {"Powtórzenie pozycji", "Position repetition", "Повторення позиції"},
};

// Sentences and leading phrases, put in the current language wherever they stand in a text.
constexpr TLanguageText kPhrases[] = {
    // Opening and saving files.
    {"Liczba problemów szachowych w tym pliku: ", "Number of chess problems in this file: ",
        "Кількість шахових задач у цьому файлі: "},
    {"UWAGA: To nie jest pierwsza uruchomiona kopia programu.\n",
        "WARNING: This is not the first instance of the program running.\n",
        "УВАГА: це не перший запущений примірник програми.\n"},
    {"Otwarty plik zawiera ", "The opened file contains ", "Відкритий файл містить "},
    {" problem(y) szachowe", " chess problem(s)", " шахових задач(і)"},
    {"Otwieranie pliku...", "Opening file...", "Відкриття файлу..."},
    {"Błąd otwarcia pliku ", "Error opening file ", "Помилка відкриття файлу "},
    {"Błąd odczytu pliku.", "Error reading file.", "Помилка читання файлу."},
    {"Błąd odczytu pliku ", "Error reading file ", "Помилка читання файлу "},
    {"Błąd zapisu do pliku ", "Error writing to file ", "Помилка запису у файл "},
    {"W bieżącym problemie są zmiany.\nCzy chcesz je zapisać?",
        "There are changes in the current problem.\nDo you want to save them?",
        "У поточній задачі є зміни.\nЗберегти їх?"},
    {"To jest ostatni problem.\nCzy chcesz utworzyć nowy?",
        "This is the last problem.\nDo you want to create a new one?", "Це остання задача.\nСтворити нову?"},
    {"Ta sama pozycja jest już w tym pliku jako problem:\n",
        "The same position already exists in this file as the following problem:\n",
        "Така сама позиція вже є в цьому файлі як задача:\n"},
    // Solving.
    {"Sprawdzanie typu pozycji początkowej...", "Initial position type check...",
        "Перевірка типу початкової позиції..."},
    {"Usuwanie danych tymczasowych z pamięci...", "Removing temporary data from memory...",
        "Вилучення тимчасових даних з пам'яті..."},
    {"(opcja czyszczenia tych danych przy rozpoczęciu rozwiązywania jest włączona)",
        "(the option to clear this data on start solving is on)",
        "(увімкнено параметр очищення цих даних на початку розв'язування)"},
    {"Zatrzymywanie...", "Stop pending...", "Зупинка..."},
    {"Analiza zatrzymana przez użytkownika", "Analysis stopped by user", "Аналіз зупинено користувачем"},
    {"Nie znaleziono rozwiązań dla #", "Not found any solutions for #", "Не знайдено жодного розв'язку для #"},
    {"Znaleziono więcej niż jedno rozwiązanie: ", "More than one solution found: ",
        "Знайдено більше одного розв'язку: "},
    {"Szukanie rozwiązań przerwano po wykryciu duala.",
        "Search for solutions has been stopped after detection of dual.",
        "Пошук розв'язків зупинено після виявлення дуалю."},
    {"Szukanie rozwiązań przerwano po znalezieniu 3 rozwiązań",
        "Search for solutions has been stopped after finding 3 solutions",
        "Пошук розв'язків зупинено після знаходження 3 розв'язків"},
    {"Dotychczas znalezione rozwiązania: ", "Solutions found so far: ", "Знайдені досі розв'язки: "},
    {"Szukanie rozwiązania bieżącego problemu jest w toku", "Search for solution of the current problem is pending",
        "Пошук розв'язку поточної задачі триває"},
    {"Szukanie mata w toku. Czy chcesz przerwać to zadanie?", "Search for mate pending. Do you want to stop this task?",
        "Пошук мату триває. Зупинити це завдання?"},
    {"Wszystkie wątki szukania mata zostaną zatrzymane.\nCzy chcesz kontynuować?",
        "All pending threads of mate search will be stopped.\nDo you want to continue?",
        "Усі потоки пошуку мату буде зупинено.\nПродовжити?"},
    {"Nie udało się uruchomić wątku rozwiązującego.", "The solving thread could not be started.",
        "Не вдалося запустити потік розв'язування."},
    {"Nie znaleziono poprawnego ruchu", "No valid move found", "Не знайдено допустимого ходу"},
    {"Rozwiązywanie w toku.", "Solving is pending.", "Розв'язування триває."},
    {"Analiza w toku.", "Analysis is pending.", "Аналіз триває."},
    {"Wątek rozwiązujący problem ", "Thread solving problem ", "Потік, що розв'язує задачу "},
    {" zakończył pracę pomyślnie.", " completed successfully.", " успішно завершив роботу."},
    {" zakończył pracę z błędem:", " completed with error:", " завершив роботу з помилкою:"},
    {" zakończył pracę z błędem.", " completed with error.", " завершив роботу з помилкою."},
    {"Nie znaleziono rozwiązania problemu ", "No solution found of the problem ", "Не знайдено розв'язку задачі "},
    {" rozwiązanie(a) problemu ", " solution(s) found of the problem ", " розв'язок(ки) задачі "},
    {"Uwaga:\n", "Note:\n", "Примітка:\n"},
    {" sek.)", " sec.)", " с)"},
    {"groźba: ", "threat: ", "загроза: "},
    {"Nie znaleziono obrony przed matem. Najlepsza wydaje się: ",
        "Not found any defence against mate. The best looks: ", "Не знайдено захисту від мату. Найкращим видається: "},
    {"Jedyna odpowiedź zapobiegająca szybkiemu matowi: ", "The only reply that prevents fast mate: ",
        "Єдина відповідь, що запобігає швидкому мату: "},
    {"Jedyna odpowiedź: ", "The only reply: ", "Єдина відповідь: "},
    {"Mat w zadanej liczbie ruchów odparty przez: ", "Mate in the requested stipulation was refuted with: ",
        "Мат у заданій кількості ходів спростовано ходом: "},
    {"Nie można wykonać więcej ruchów z powodu warunku #", "No more moves can be made because of stipulation #",
        "Більше ходів зробити не можна через умову #"},
    // The board and the clipboard.
    {"Nieprawidłowa pozycja: ", "Invalid position: ", "Неправильна позиція: "},
    {"Król czarnych nie może być szachowany w pozycji początkowej.",
        "Black king cannot be checked in starting position.", "Чорного короля не можна шахувати в початковій позиції."},
    {"Narzędzie jest niedostępne, gdy silnik analizuje pozycję",
        "The tool is unavailable when engine is analysing a position",
        "Інструмент недоступний, поки рушій аналізує позицію"},
    {"Operacja nie powiodła się:\n", "Operation failed:\n", "Операція не вдалася:\n"},
    {"Brak danych tekstowych w schowku", "No text data in clipboard", "У буфері обміну немає текстових даних"},
    {"Kod FEN jest niedostępny", "FEN code is unavailable", "Код FEN недоступний"},
    {"Analiza w toku - modyfikacja pozycji nie jest możliwa", "Analysis pending - position cannot be modified",
        "Аналіз триває - змінити позицію неможливо"},
    {"Bieżąca pozycja nie jest pozycją początkową problemu.\nCzy chcesz kontynuować?",
        "Current position is not a starting position of the problem.\nDo you want to continue?",
        "Поточна позиція не є початковою позицією задачі.\nПродовжити?"},
    {"Niepoprawna liczba królów.", "Illegal number of kings.", "Неправильна кількість королів."},
    {"Oba króle są atakowane.", "Both kings attacked.", "Обидва королі під ударом."},
    {"Piony nie mogą stać na 1. ani na 8. linii szachownicy.",
        "Pawns cannot occupy 1st nor 8th line of the chessboard.",
        "Пішаки не можуть стояти на 1-й чи 8-й горизонталі шахівниці."},
    {"Oczekiwano nawiasu otwierającego.", "Opening bracket expected.", "Очікувалася відкривна дужка."},
    {"Oczekiwano nawiasu zamykającego.", "Closing bracket expected.", "Очікувалася закривна дужка."},
    {"Liczba ruchów poza zakresem: ", "Number of moves out of range: ", "Кількість ходів поза діапазоном: "},
    {"Niepoprawny tekst UTF-8.", "Invalid UTF-8 text.", "Неправильний текст UTF-8."},
    {"Niedozwolony ruch", "Illegal move", "Неприпустимий хід"},
    // Tags and variants.
    {"Do tego problemu nie przypisano tagów", "No tags are assigned to this problem", "Цій задачі не призначено тегів"},
    {"Wybierz z listy tag do usunięcia", "Select the tag to delete from the list",
        "Виберіть зі списку тег для вилучення"},
    {"Komentarze można dodawać tylko do ruchów należących do wariantu",
        "You can add comments only to moves that belong to a variant",
        "Коментарі можна додавати лише до ходів, що належать до варіанта"},
    {"Ta funkcja jest dostępna tylko w pozycji początkowej problemu.",
        "This functionality is available only at the starting position of a problem.",
        "Ця функція доступна лише в початковій позиції задачі."},
};

// The phrases longest first, so that a phrase inside a longer one never cuts it.
const std::vector<const TLanguageText*>& PhrasesLongestFirst()
{
    static const std::vector<const TLanguageText*> sorted = [] {
        std::vector<const TLanguageText*> phrases;
        for (const TLanguageText& phrase : kPhrases)
            phrases.push_back(&phrase);
        std::stable_sort(phrases.begin(), phrases.end(), [](const TLanguageText* a, const TLanguageText* b) {
            return std::char_traits<char>::length(a->english) > std::char_traits<char>::length(b->english);
        });
        return phrases;
    }();
    return sorted;
}

bool IsTranslated() { return LanguageId == 0 || LanguageId == 2; }

}  // namespace

std::string LocalMessageText(const std::string& english)
{
    if (!IsTranslated() || english.empty())
        return english;
    for (const TLanguageText& whole : kWholeTexts)
        if (english == whole.english)
            return TextForLanguage(whole);
    // Each phrase is replaced once in the text as it was built: a translation is not searched
    // again for a shorter phrase.
    std::string out;
    size_t at = 0;
    const std::vector<const TLanguageText*>& phrases = PhrasesLongestFirst();
    while (at < english.size()) {
        const TLanguageText* found = nullptr;
        for (const TLanguageText* phrase : phrases) {
            if (english.compare(at, std::char_traits<char>::length(phrase->english), phrase->english) == 0) {
                found = phrase;
                break;
            }
        }
        if (found) {
            out += TextForLanguage(*found);
            at += std::char_traits<char>::length(found->english);
        } else {
            out += english[at++];
        }
    }
    return out;
}

QString LocalMessageQText(const std::string& english) { return QString::fromStdString(LocalMessageText(english)); }

QString OkButtonText() { return QStringLiteral("OK"); }

QString CancelButtonText() { return QString::fromUtf8(TextForLanguage("Anuluj", "Cancel", "Скасувати")); }

QString YesButtonText() { return QString::fromUtf8(TextForLanguage("Tak", "Yes", "Так")); }

QString NoButtonText() { return QString::fromUtf8(TextForLanguage("Nie", "No", "Ні")); }
