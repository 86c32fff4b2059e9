/*
 * Translates messages the program has composed in English, using tables in which the English
 * wording is the key. A text equal to an entry of kWholeTexts is replaced outright; any other text
 * is scanned from left to right, with kPhrases tried longest first at each position and unmatched
 * bytes copied. The same tables answer the opposite question, which part of a text no entry
 * covers, whatever the language. Keys are compared byte by byte, so changing a message where it is
 * composed means changing its key here too. The tables are constant; the sorted phrase list is
 * built on first use, and the language is read afresh at each translation.
 */
#include "gui/message_texts.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>
#include <vector>

#include "problems/program_options.h"
#include "shell/language_texts.h"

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
    {"Informacja", "Info", "Інформація"},
    {"Nie można wczytać menu", "Unable to Load menu", "Не вдалося завантажити меню"},
    {"Nie można ustawić ikony w zasobniku", "Unable to Set Tray Icon", "Не вдалося встановити піктограму в треї"},
    {"...czekaj...", "...wait...", "...зачекайте..."},
    {"Plik zapisany.", "File saved.", "Файл збережено."},
    {"Błąd wczytywania obrazów.", "Error loading bitmaps.", "Помилка завантаження зображень."},
    {"Anulowane przez użytkownika", "Cancelled by user", "Скасовано користувачем"},
    {"Anulowano", "Cancelled", "Скасовано"},
    {"Wątpliwy", "Doubtful", "Сумнівний"},
    {"Błąd zapisu", "Error writing", "Помилка запису"},
    {"Brak pamięci.", "Out of memory.", "Бракує пам'яті."},
    {"Brak pamięci...", "Out of memory...", "Бракує пам'яті..."},
    {"Ostatni ruch - szczegóły niedostępne", "Last move - details unavailable", "Останній хід - подробиці недоступні"},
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
    {"Analiza zatrzymana przez limit czasu", "Analysis stopped by the time limit", "Аналіз зупинено через ліміт часу"},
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
    {"\t* był tylko jeden przebieg z heurystykami (rozluźnianie heurystyk wyłączono na życzenie użytkownika)\n",
        "\t* there was only one pass with heuristcs (relaxation of heuristics was switched off by user's request)\n",
        "\t* був лише один прохід з евристиками (послаблення евристик вимкнено на прохання користувача)\n"},
    {"\t* przebieg bez heurystyk został pominięty (na życzenie użytkownika)\n",
        "\t* pass without heuristics has been skipped (on user's request)\n",
        "\t* прохід без евристик пропущено (на прохання користувача)\n"},
    {"\t* w trybie szybkim (zob. menu Zaawansowane->Opcje) istnieje małe prawdopodobieństwo (~0.3%) fałszywie "
     "negatywnych wyników\n",
        "\t* in Quick Mode (see menu Advanced->Options) there exists a small probability (~0.3%) of false negatives\n",
        "\t* у швидкому режимі (див. меню Додатково->Параметри) існує мала ймовірність (~0.3%) хибно негативних "
        "результатів\n"},
    {" UWAGA: Przebieg bez heurystyk jest obecnie wyłączony (zob. okno wyboru heurystyk)",
        " NOTE: Pass without heuristics is currently switched off (see heuristics selection dialog box)",
        " УВАГА: прохід без евристик зараз вимкнено (див. вікно вибору евристик)"},
    {"Uwaga: Na szachownicy jest więcej niż 16 bierek jednego koloru. Program poprawnie obsługuje pozycje, w których "
     "jedno pole jest atakowane przez co najwyżej 16 bierek jednego koloru; w przeciwnym razie jego zachowanie może "
     "być nieprzewidywalne.",
        "Note: There are more than 16 pieces with the same color on chessboard. Program is able to properly handle "
        "positions, in which single field is attacked by max.16 pieces of a color; otherwise its behaviour may be "
        "unpredictable.",
        "Примітка: на шахівниці більше ніж 16 фігур одного кольору. Програма правильно обробляє позиції, у яких одне "
        "поле атакують щонайбільше 16 фігур одного кольору; інакше її поведінка може бути непередбачуваною."},
    {"Uwaga: Jest więcej niż 9 hetmanów i pionów jednego koloru. Program poprawnie obsługuje tylko pozycje legalne "
     "(w których możliwych jest nie więcej niż 228 ruchów); w przeciwnym razie jego zachowanie może być "
     "nieprzewidywalne.",
        "Note: There are more than 9 queens and pawns of the same color. Program is able to properly handle only legal "
        "positions (in which no more than 228 moves are possible); otherwise its behaviour may be unpredictable.",
        "Примітка: ферзів і пішаків одного кольору більше ніж 9. Програма правильно обробляє лише легальні позиції (у "
        "яких можливо не більше ніж 228 ходів); інакше її поведінка може бути непередбачуваною."},
    {"\nCzy mimo to chcesz kontynuować?", "\nDo you want to continue anyway?", "\nВсе одно продовжити?"},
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
    // The progress panel and the board's notes.
    {"Przebieg ", "Pass ", "Прохід "},
    {"Tryb bezpieczny WŁ. ", "Safe mode ON ", "Безпечний режим УВІМК. "},
    {"Inicjalizacja... ", "Initialization... ", "Ініціалізація... "},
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
    // The readers of positions, moves and problem files.
    {"Pusty tekst", "Empty string", "Порожній рядок"},
    {"Niepoprawny pełny opis ruchu", "Improper full description of move", "Неправильний повний опис ходу"},
    {"Niepoprawna długość tekstu", "Improper string length", "Неправильна довжина рядка"},
    {"Notacja skrócona nie jest obsługiwana.", "Short notation not supported.", "Скорочена нотація не підтримується."},
    {"Niepoprawny opis ruchu", "Improper move description", "Неправильний опис ходу"},
    {"Wyjątek w TChessboardId", "Exception in TChessboardId", "Виняток у TChessboardId"},
    {"Nieznany kod bierki", "Unknown figure code", "Невідомий код фігури"},
    {"Niepoprawny identyfikator szachownicy", "Wrong chessboard id", "Неправильний ідентифікатор шахівниці"},
    {"Nieznany krótki kod bierki", "Unknown figure short code", "Невідомий короткий код фігури"},
    {"Obecnie obsługiwane są tylko problemy z matem (type=1).", "Only mate problems (type=1) supported currently.",
        "Наразі підтримуються лише задачі на мат (type=1)."},
    {"Błąd odczytu pliku: ", "Error reading file: ", "Помилка читання файлу: "},
    {"Błąd otwarcia pliku: ", "Error opening file: ", "Помилка відкриття файлу: "},
    {"Błąd zapisu pliku: ", "Error writing file: ", "Помилка запису файлу: "},
    {"Nierozpoznana opcja: ", "Unrecognizable option: ", "Нерозпізнаний параметр: "},
    {"Oczekiwano nawiasu otwierającego { lub napotkano nierozpoznaną opcję: ",
        "Opening bracket expected { or unrecognized option encountered: ",
        "Очікувалася відкривна дужка { або трапився нерозпізнаний параметр: "},
    {"Nieoczekiwany leksem po ", "Unexpected lexem after ", "Неочікувана лексема після "},
    {" (oczekiwano nawiasu otwierającego lub OFF)", " (expected opening bracket or OFF)",
        " (очікувалася відкривна дужка або OFF)"},
    {"Oczekiwano dwukropka ':' po identyfikatorze opisu.", "Colon ':' expected after description identifier.",
        "Очікувалася двокрапка ':' після ідентифікатора опису."},
    {"Oczekiwano dwukropka ':' po identyfikatorze białych bierek.",
        "Colon ':' expected after white figures identifier.",
        "Очікувалася двокрапка ':' після ідентифікатора білих фігур."},
    {"Oczekiwano identyfikatora czarnych bierek (B, BL lub BLACK).",
        "Black figures identifier expected (B, BL or BLACK).",
        "Очікувався ідентифікатор чорних фігур (B, BL або BLACK)."},
    {"Oczekiwano dwukropka po identyfikatorze czarnych bierek.", "Colon expected after black figures identifier.",
        "Очікувалася двокрапка після ідентифікатора чорних фігур."},
    {"Oczekiwano dwukropka ':' po identyfikatorze FEN.", "Colon ':' expected after FEN identifier.",
        "Очікувалася двокрапка ':' після ідентифікатора FEN."},
    {"Oczekiwano identyfikatora białych bierek (W, WH lub WHITE).",
        "White figures identifier expected (W, WH or WHITE).",
        "Очікувався ідентифікатор білих фігур (W, WH або WHITE)."},
    {"Oczekiwano dwukropka po początku sekcji Moves.", "Colon expected after Moves section start.",
        "Очікувалася двокрапка після початку розділу Moves."},
    {"Oczekiwano dwukropka po identyfikatorze poprawnej odpowiedzi.", "Colon expected after correct answer identifier.",
        "Очікувалася двокрапка після ідентифікатора правильної відповіді."},
    {"Niepoprawny opis białej bierki: ", "White figure specification is invalid: ", "Неправильний опис білої фігури: "},
    {"Niepoprawny opis czarnej bierki: ", "Black figure specification is invalid: ",
        "Неправильний опис чорної фігури: "},
    {"Niepoprawne pole białej bierki: ", "White figure position is invalid: ", "Неправильне поле білої фігури: "},
    {"Niepoprawne pole czarnej bierki: ", "Black figure position is invalid: ", "Неправильне поле чорної фігури: "},
    {"Pole ", "Field ", "Поле "},
    {" jest już zajęte.", " already occupied.", " вже зайняте."},
    {"Niepoprawny kod FEN", "Improper FEN code", "Неправильний код FEN"},
    {"Różne rozwiązania problemu powinny być oddzielone przecinkiem, a napotkano: ",
        "Comma should separate various solutions of the problem, but encountered: ",
        "Різні розв'язки задачі мають бути розділені комою, а трапилося: "},
    {"Niepoprawny zapis rozwiązania (element 'from'): ", "Invalid correct answer ('from' element): ",
        "Неправильний запис розв'язку (елемент 'from'): "},
    {"Niepoprawny zapis rozwiązania (element 'to'): ", "Invalid correct answer ('to' element): ",
        "Неправильний запис розв'язку (елемент 'to'): "},
    {"Oczekiwano łącznika oddzielającego elementy rozwiązania", "Hyphen expected to separate correct answer elements",
        "Очікувався дефіс між елементами розв'язку"},
    {"Niepoprawny zapis rozwiązania: ", "Invalid correct answer: ", "Неправильний запис розв'язку: "},
    {"Oczekiwano łącznika.", "Hyphen expected.", "Очікувався дефіс."},
    {"Niepoprawny symbol roszady: ", "Incorrect castling symbol: ", "Неправильний символ рокіровки: "},
    {"Niepoprawne pole 'from': ", "Invalid 'from' position: ", "Неправильне поле 'from': "},
    {"Niepoprawne pole 'to': ", "Invalid 'to' position: ", "Неправильне поле 'to': "},
    {"Napotkano niepoprawny leksem: ", "Invalid lexem encountered: ", "Трапилася неправильна лексема: "},
    {"Niepoprawna klauzula 'default'.", "Incorrect 'default' clause.", "Неправильна умова 'default'."},
    {"Błąd w klauzuli 'default'.", "Error in 'default' clause.", "Помилка в умові 'default'."},
    {"Błąd odczytu problemu %d: ", "Error parsing problem %d: ", "Помилка розбору задачі %d: "},
    {"Błąd w ParseSetOfFields: ", "Error in ParseSetOfFields: ", "Помилка в ParseSetOfFields: "},
    {"Nie można przydzielić pamięci\npodczas wczytywania pliku ", "Cannot allocate memory\nwhen loading file ",
        "Не вдалося виділити пам'ять\nпід час завантаження файлу "},
    {"\npodczas wczytywania pliku ", "\nwhen loading file ", "\nпід час завантаження файлу "},
    {"Nieoczekiwany koniec pliku przed zamknięciem komentarza.", "Unexpected end of file before comment closed.",
        "Неочікуваний кінець файлу до закриття коментаря."},
    {"Nieoczekiwany koniec pliku.", "Unexpected end of file.", "Неочікуваний кінець файлу."},
    {"Oczekiwano identyfikatora alfanumerycznego. Znaleziono: ", "Alphanumeric identifier expected. Found: ",
        "Очікувався буквено-цифровий ідентифікатор. Знайдено: "},
    {"Nieoczekiwany leksem (ukośnik).", "Unexpected lexem (slash).", "Неочікувана лексема (скісна риска)."},
    {"Problemu %d nie można zapisać: ", "Problem %d cannot be written: ", "Задачу %d не можна записати: "},
    {"Niepoprawny wariant: ", "Invalid variant: ", "Неправильний варіант: "},
    {"Plik nie może być pusty.", "File cannot be empty.", "Файл не може бути порожнім."},
    {"Nie można zamienić kolumny na bierkę.", "Cannot convert column to piece.",
        "Не вдалося перетворити стовпець на фігуру."},
    {"Do PieceToColumn przekazano nieznany kod bierki.", "Unknown figure code passed to PieceToColumn.",
        "До PieceToColumn передано невідомий код фігури."},
    {"Zadanie jest zbyt długie: najwyżej %d półruchów.", "The task is too long: at most %d half-moves.",
        "Завдання задовге: щонайбільше %d півходів."},
    {"przepełnienie listy ruchów", "move list overflow", "переповнення списку ходів"},
    // Shown in English in Ukrainian.
    {"Niepoprawny opis wskazówki sortowania", "Invalid description of SortIndication",
        "Invalid description of SortIndication"},
    {"tekst jest zbyt długi", "string too long", "рядок задовгий"},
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
    {"Czy na pewno chcesz usunąć wariant \"", "Do you really want to delete variant \"",
        "Ви справді хочете вилучити варіант \""},
    {"Wariant \"", "Variant \"", "Варіант \""},
    {"\" już istnieje. Czy chcesz go zastąpić?\n", "\" already exists. Do you want to overwrite it?\n",
        "\" вже існує. Замінити його?\n"},
    {"Czy na pewno chcesz usunąć z tego problemu następujący tag?\n",
        "Are you sure you want to delete the following tag from this problem?\n",
        "Ви справді хочете вилучити з цієї задачі такий тег?\n"},
    {"Czy na pewno chcesz utworzyć nowy tag:\n", "Are you sure you want to create a new tag:\n",
        "Ви справді хочете створити новий тег:\n"},
    {"Ruch ", "Move ", "Хід "},
    {" w zapisanym wariancie jest niepoprawny", " in the stored variant is invalid",
        " у збереженому варіанті недопустимий"},
    {"Zapisany wariant jest zbyt długi: ", "The stored variant is too long: ", "Збережений варіант задовгий: "},
    {" ruchów", " moves", " ходів"},
    // Moves on the board and their reports.
    {"Silnik odmawia wykonania tego ruchu.\nUniemożliwia on zamatowanie czarnego króla...",
        "Engine refuses to make this move.\nIt makes mating black king impossible...",
        "Рушій відмовляється зробити цей хід.\nВін унеможливлює мат чорному королю..."},
    {"Narzędzie zmiany warunku (długości analizy) jest obecnie niedostępne.\n\nPrzełącz się w tryb ustawiania "
     "pozycji (narzędzie 'ręka' w prawym dolnym rogu szachownicy - jest dostępne, gdy analiza pozycji nie trwa)",
        "Tool to change stipulation (length of analysis) is currently unavailable.\n\nSwitch to position setting mode "
        "(tool 'hand' in right bottom of chessboard - it is available when position analysis is not pending)",
        "Інструмент зміни умови (тривалості аналізу) зараз недоступний.\n\nПерейдіть у режим розстановки позиції "
        "(інструмент 'рука' праворуч унизу шахівниці - він доступний, коли аналіз позиції не триває)"},
    {"Czy na pewno chcesz rozpocząć edycję bieżącej pozycji?\n(wszystkie dotychczas wykonane ruchy zostaną wtedy "
     "utracone)",
        "Do you really want to start editting current position?\n(all the moves made so far will be lost in such case)",
        "Ви справді хочете почати редагування поточної позиції?\n(усі зроблені досі ходи буде втрачено)"},
    {"Brak mata w tej pozycji", "No mate in this position", "У цій позиції мату немає"},
    {" w bieżącej pozycji", " in current position", " у поточній позиції"},
    {"Rej.tymcz.: ", "Temp.reg.: ", "Тимч.реєстр: "},
    {" (lub mniej)", " (or less)", " (або менше)"},
    {" (z rejestru)", " (from register)", " (з реєстру)"},
    {"  mat idealny", "  ideal mate", "  ідеальний мат"},
    {" mat idealny", " ideal mate", " ідеальний мат"},
    {" mat wzorcowy", " model mate", " правильний мат"},
    {"\nRuchy równoważne: ", "\nEquivalent moves: ", "\nРівноцінні ходи: "},
    {" sek.", " sec.", " с"},
    {", wersja: ", ", version: ", ", версія: "},
    {":\n\noczekiwano ", ":\n\nexpected ", ":\n\nочікувалося "},
    {"\nznaleziono ", "\nfound ", "\nзнайдено "},
    {"\n Kod FEN: ", "\n FEN code: ", "\n Код FEN: "},
    {"Zbyt wiele problemów jest rozwiązywanych jednocześnie.", "Too many problems being solved at the same time.",
        "Забагато задач розв'язується одночасно."},
    {"Brak danych w rejestrze tymczasowym.\n\nObrona czarnych, która zostanie wskazana, może być niepoprawna.",
        "No data in temporary register.\n\nDefence by black that will be presented may be incorrect.",
        "Немає даних у тимчасовому реєстрі.\n\nЗахист чорних, який буде показано, може бути неправильним."},
    {"Szukanie rozwiązania trwa dla ", "Search for solution is pending for ", "Пошук розв'язку триває для "},
    {" problemu(ów).\nCzy na pewno chcesz zakończyć?", " problem(s).\nAre you sure you want to quit?",
        " задач(і).\nВи справді хочете вийти?"},
    {"Testy regresyjne zwykle trwają długo (a ponadto zwykle wymagają sporo danych prekalkulowanych/Nalimova na "
     "dysku)\n\nWyniki testu zostaną zapisane do pliku RegressionTest.log\n\nCzy chcesz rozwiązać także wszystkie "
     "pozycje lustrzane (poza pozycjami z możliwością roszady)?",
        "Regression tests are usually a time-consuming operation (moreover it usually requires quite many "
        "precalculated/Nalimov data on disk)\n\nTest results will be written to file RegressionTest.log\n\nDo you "
        "want also to solve all mirror positions (except for positions with castling possibilities) ?",
        "Регресійні тести зазвичай тривають довго (крім того, зазвичай потребують чимало попередньо обчислених "
        "даних/даних Налимова на диску)\n\nРезультати тесту буде записано у файл RegressionTest.log\n\nРозв'язати "
        "також усі дзеркальні позиції (крім позицій з можливістю рокіровки)?"},
    {"Test regresyjny zakończony. Jego wyniki są w pliku:\n",
        "Regression test completed. Its results are in the file:\n",
        "Регресійний тест завершено. Його результати у файлі:\n"},
    {"Test regresyjny zatrzymany. Dotychczasowe wyniki są w pliku:\n",
        "Regression test stopped. Its results so far are in the file:\n",
        "Регресійний тест зупинено. Отримані досі результати у файлі:\n"},
    // The clipboard, the files and the program's settings.
    {"Uwaga: w pozycji lustrzanej zmieniły się możliwości roszady",
        "Note: in the mirror position possibilities of castling are changed",
        "Примітка: у дзеркальній позиції змінилися можливості рокіровки"},
    {"Uwaga: w pozycji lustrzanej zmieniły się możliwości roszady",
        "Note: in mirror position possiblities of castling are changed",
        "Примітка: у дзеркальній позиції змінилися можливості рокіровки"},
    {"Niektóre warianty tej pozycji nie zostały poprawnie obrócone (roszada)",
        "Some variants that position contains were not rotated properly (castling)",
        "Деякі варіанти цієї позиції не вдалося правильно повернути (рокіровка)"},
    {"Uwaga: Program nie uwzględnia dodatkowych informacji o roszadzie ani o biciu w przelocie (problemy są "
     "rozwiązywane w standardowy sposób: wszystkie dostępne roszady są traktowane jako możliwe; bicie w przelocie nie "
     "jest możliwe w pierwszym ruchu)",
        "Note: Program does not consider additional information about castling or en passant (problems are solved in "
        "a standard way: all available castlings are treated as possible; en passant is not possible in the first "
        "move)",
        "Примітка: програма не враховує додаткову інформацію про рокіровку чи взяття на проході (задачі "
        "розв'язуються стандартно: усі доступні рокіровки вважаються можливими; взяття на проході в першому ході "
        "неможливе)"},
    {"Bieżąca pozycja traktowana niezależnie może zostać odczytana inaczej niż pozycja oryginalna/początkowa "
     "(kwestie roszady i/lub bicia w przelocie)\nCzy chcesz kontynuować?",
        "Current position treated independently can be interpreted in another way than the original/starting "
        "position (castling and/or en-passant issues)\nDo you want to continue?",
        "Поточну позицію, розглянуту окремо, можна прочитати інакше, ніж оригінальну/початкову позицію (питання "
        "рокіровки та/або взяття на проході)\nПродовжити?"},
    {"\n\nCzy mimo to chcesz zapisać zmiany?", "\n\nDo you want to save changes anyway?",
        "\n\nВсе одно зберегти зміни?"},
    {"Plik ", "File ", "Файл "},
    {" już istnieje.\nCzy chcesz go zastąpić nowym plikiem?",
        " already exists.\nDo you want to replace it with a new file?", " вже існує.\nЗамінити його новим файлом?"},
    {"Otwarty plik został zmieniony przez inną aplikację.\n\nZdecydowanie zaleca się ponowne otwarcie go "
     "(zamknięcie i ponowne otwarcie)\n\nWszystkie niezapisane zmiany zostaną utracone.\nJeśli chcesz je zachować, "
     "zaleca się zapisanie ich do innego pliku (Plik... Zapisz jako).",
        "The opened file has been changed by an external application.\n\nIt is strongly recommended to reopen it "
        "(close and open it again)\n\nAny unsaved changes will be lost.\nIf you want to save them, it is recommended "
        "to save to another file (File... Save As).",
        "Відкритий файл змінено іншою програмою.\n\nНаполегливо рекомендується відкрити його знову (закрити й "
        "відкрити ще раз)\n\nУсі незбережені зміни буде втрачено.\nЯкщо хочете їх зберегти, рекомендується зберегти "
        "в інший файл (Файл... Зберегти як)."},
    {"Otwarty plik został zmieniony przez inną aplikację.\n\nZdecydowanie zaleca się ponowne otwarcie go "
     "(zamknięcie i ponowne otwarcie)\n\nCzy chcesz ponownie wczytać plik?",
        "The opened file has been changed by an external application.\n\nIt is strongly recommended to reopen it "
        "(close and open it again)\n\nDo you want to reload the file?",
        "Відкритий файл змінено іншою програмою.\n\nНаполегливо рекомендується відкрити його знову (закрити й "
        "відкрити ще раз)\n\nПерезавантажити файл?"},
    {"Uwaga:\nProgram zostanie otwarty w trybie tylko do odczytu dla plików .lichess.\n\nNależy też zachować "
     "szczególną ostrożność przy zapisie plików z problemami (.cp) - choć kopie programu ostrzegają i proponują "
     "synchronizację/ponowne wczytanie",
        "Note:\nProgram will be opened in read-only mode for .lichess files.\n\nAlso particular care should be taken "
        "while saving problem files (.cp) - although program instances warn and suggest sychronization/reload",
        "Примітка:\nПрограму буде відкрито в режимі лише для читання для файлів .lichess.\n\nТакож слід бути особливо "
        "обережним під час збереження файлів задач (.cp) - хоча примірники програми попереджають і пропонують "
        "синхронізацію/перезавантаження"},
    {"Wygląda na to, że włączone jest niestandardowe skalowanie ekranu (niestandardowe powiększenie wyświetlanych "
     "elementów na stosunkowo małych monitorach o wysokiej rozdzielczości, aby były lepiej widoczne).\n\n"
     "Niestandardowe skalowanie może czasem powodować problemy z wyświetlaniem w tym programie. Jeśli wystąpią takie "
     "problemy, zaleca się przełączenie na standardowe skalowanie lub wyłączenie skalowania (zmniejszenie do 100%) w "
     "ustawieniach ekranu.\n\nWybierz 'Nie', aby ten komunikat nie był więcej wyświetlany.",
        "It looks like non-standard display scaling is on (it is a non-standard enlargement of displayed elements on "
        "relatively small monitors with high resolution to make them more visible).\n\nNon-standard scaling can "
        "occassionally cause display problems in this program. If you experience such problems, it is recommended to "
        "switch to standard scaling or set scaling off (reduce to 100%) in display settings.\n\nSelect 'No' to "
        "prevent displaying this message again.",
        "Схоже, увімкнено нестандартне масштабування екрана (нестандартне збільшення елементів на порівняно малих "
        "моніторах з високою роздільністю, щоб їх було краще видно).\n\nНестандартне масштабування іноді може "
        "спричиняти проблеми з відображенням у цій програмі. Якщо вони виникають, рекомендується перейти на "
        "стандартне масштабування або вимкнути його (зменшити до 100%) у налаштуваннях екрана.\n\nВиберіть 'Ні', "
        "щоб це повідомлення більше не показувалося."},
    {"Kliknij przycisk z ikoną wątków u jego dołu, aby zmniejszyć liczbę wątków silnika, lub u góry, aby ją "
     "zwiększyć.\n\nOtwórz okno Opcje, aby móc zmienić także liczbę poziomów wielowątkowości (domyślnie równolegle "
     "analizowane są tylko różne możliwości pierwszego ruchu, chyba że procesor ma co najmniej 6 rdzeni - wtedy "
     "domyślnie wybrane są dwa poziomy wielowątkowości)",
        "Click the button with the thread icon at its bottom to decrease number of engine threads or at its top in "
        "order to increase number of engine threads.\n\nOpen Options dialog box to be able to change also number of "
        "levels of multithreading (by default only various possibilities of the first move are analyzed in parallel, "
        "unless your processor has at least 6 cores - in such case two levels of multithreading are selected by "
        "default)",
        "Клацніть кнопку з піктограмою потоків унизу, щоб зменшити кількість потоків рушія, або вгорі, щоб її "
        "збільшити.\n\nВідкрийте вікно Параметри, щоб змінити також кількість рівнів багатопотоковості (типово "
        "паралельно аналізуються лише різні можливості першого ходу, якщо процесор не має щонайменше 6 ядер - тоді "
        "типово вибрано два рівні багатопотоковості)"},
    {"Ustawienia zostały zmienione poza programem.\nSpróbuj ponownie zmienić ustawienia.",
        "Settings were changed outside the program.\nRetry the attempt to change settings.",
        "Налаштування змінено поза програмою.\nСпробуйте змінити налаштування ще раз."},
    {"Nie można odczytać pliku options.ini (", "The file options.ini cannot be read (",
        "Не вдалося прочитати файл options.ini ("},
    {").\nUżyto ustawień domyślnych.", ").\nThe default settings are used.", ").\nВикористано типові налаштування."},
    {"Niektóre wartości w options.ini są niepoprawne i zostały zastąpione:",
        "Some values in options.ini are invalid and were replaced:",
        "Деякі значення в options.ini неправильні, їх замінено:"},
    {"Wartość parametru AskForGlobalRegisterRecompression nie powinna być większa niż UseDataPackedForRandomAccess.",
        "Value of parameter AskForGlobalRegisterRecompression should not be greater than UseDataPackedForRandomAccess.",
        "Значення параметра AskForGlobalRegisterRecompression не повинно перевищувати UseDataPackedForRandomAccess."},
    {"Program został otwarty z opcją zapisu dziennika pełnej analizy - ta opcja nie jest zalecana (znacznie "
     "wydłuża rozwiązywanie i tworzy duże pliki dziennika)",
        "Program has been opened with the option to write log of full analysis - this option is not recommended (it "
        "makes solving last much longer and produces large log files)",
        "Програму відкрито з параметром запису журналу повного аналізу - цей параметр не рекомендовано (він значно "
        "подовжує розв'язування і створює великі файли журналу)"},
    // Appending and removing the problems of another file.
    {"Dołączone problemy: ", "Appended problems: ", "Додані задачі: "},
    {"Usunięte problemy: ", "Removed problems: ", "Вилучені задачі: "},
    {"\nUwaga: bieżącego problemu nie można usunąć.", "\nWarning: the current problem cannot be removed.",
        "\nУвага: поточну задачу не можна вилучити."},
    {"\nPonadto niektóre problemy różnią się tylko warunkiem (#n): \n",
        "\nMoreover some problems differ only by stipulation (#n): \n",
        "\nКрім того, деякі задачі відрізняються лише умовою (#n): \n"},
    {" wobec #", " vs. #", " проти #"},
    {"\n\nCzy chcesz zapisać zmiany? (wybierz 'Nie', aby je odrzucić)",
        "\n\nDo you want to save changes? (select 'No' to reject them)",
        "\n\nЗберегти зміни? (виберіть 'Ні', щоб їх відхилити)"},
    {"Nie znaleziono lub nie wczytano rejestru dla pozycji ", "Register not found or loaded for position ",
        "Реєстр для позиції не знайдено або не завантажено: "},
    // The temporary register's files.
    {"Analiza w toku. Zatrzymaj ją lub wstrzymaj przed zapisem danych tymczasowych",
        "Analysis pending. Stop it or pause it before trying to save temporary data",
        "Аналіз триває. Зупиніть або призупиніть його перед збереженням тимчасових даних"},
    {"Utworzono plik: ", "File created: ", "Створено файл: "},
    {"\n\nPozycje, które zmieściły się w wymaganym rozmiarze, zaczynają się od #",
        "\n\nPositions that fitted in the required size start from #",
        "\n\nПозиції, що вмістилися в потрібний розмір, починаються з #"},
    {"Plik został wczytany z błędami: ", "File has been read with errors: ", "Файл прочитано з помилками: "},
    {"Plik został wczytany: ", "File has been read: ", "Файл прочитано: "},
    {"\n\nUWAGA: wykryto niepoprawne pozycje - niepoprawne dane?",
        "\n\nNOTE: invalid positions were detected - invalid data?",
        "\n\nУВАГА: виявлено неправильні позиції - неправильні дані?"},
    {"\n\nUwaga: Opcja czyszczenia danych tymczasowych przy rozpoczęciu analizy (pierwszy ruch) jest włączona",
        "\n\nNote: Option to clear temporary data on start of analysis (first move) is on",
        "\n\nПримітка: увімкнено параметр очищення тимчасових даних на початку аналізу (перший хід)"},
    // The precalculated data.
    {"Nie można wczytać podrejestru: przekroczono przydział pamięci na generowanie danych",
        "Cannot load subregister: memory quota for data generation exceeded",
        "Не вдалося завантажити підреєстр: перевищено квоту пам'яті для генерування даних"},
    {"Plik danych wygląda na uszkodzony:\n\n", "Data file seems damaged:\n\n", "Файл даних, схоже, пошкоджено:\n\n"},
    {"Rozmiar pliku danych lub jego nagłówek wygląda na niepoprawny:\n\n",
        "Data file size and/or its header seems improper:\n\n",
        "Розмір файлу даних і/або його заголовок, схоже, неправильні:\n\n"},
    {"\n\nRozmiar pliku=", "\n\nFile size=", "\n\nРозмір файлу="},
    {"\nOczekiwany rozmiar pliku=", "\nExpected file size=", "\nОчікуваний розмір файлу="},
    {"Za mało pamięci, aby wczytać wszystkie dane rozpakowane.\n\nCzy program ma używać części danych z dysku i "
     "rozpakowywać je?",
        "Not enough memory to load all the data unpacked.\n\nLet program use some data from disk and decompress?",
        "Недостатньо пам'яті, щоб завантажити всі дані розпакованими.\n\nДозволити програмі використовувати частину "
        "даних з диска й розпаковувати їх?"},
    {"Zapisać pełny rozpakowany plik danych ", "Save full decompressed data file ",
        "Зберегти повний розпакований файл даних "},
    {"Błąd zapisu pliku ", "Error saving file ", "Помилка збереження файлу "},
    {"Uszkodzone dane prekalkulowane w ", "Damaged precalculated data in ", "Пошкоджені попередньо обчислені дані в "},
    {"): pozycje typu ", "): the positions of type ", "): позиції типу "},
    {" są traktowane jako nieznane.", " count as unknown.", " вважаються невідомими."},
    {" s temu", " sec(s). ago", " с тому"},
    {"Napotkano błąd. Spróbować naprawić?", "Error encountered. Try fix?", "Виявлено помилку. Спробувати виправити?"},
    {"Czy program ma próbować naprawiać dane w razie wykrycia błędu?\n\nUwaga: wybierz ANULUJ, aby zapytać później",
        "Should program try to fix data, in case an error is encountered?\n\nNote: select CANCEL to ask later",
        "Чи має програма намагатися виправляти дані, якщо виявить помилку?\n\nПримітка: виберіть СКАСУВАТИ, щоб "
        "запитати пізніше"},
    {"Niepusty plik dziennika ", "Unempty log file ", "Непорожній файл журналу "},
    {" już istnieje\nZastosować do danych poprawki drugiego przebiegu?",
        " already exists\nApply second-pass fixes to data?",
        " вже існує\nЗастосувати до даних виправлення другого проходу?"},
    {"Za mało pamięci na szybki drugi przebieg - zostanie wykonany pełny przebieg.",
        "Not enough memory to run fast second pass - full pass will be run.",
        "Недостатньо пам'яті для швидкого другого проходу - буде виконано повний прохід."},
    {"Nie można otworzyć pliku ", "Cannot open file ", "Не вдалося відкрити файл "},
    {"Zakończono (", "Complete (", "Завершено ("},
    {" znalezionych błędów, ", " fault(s) found, ", " виявлених помилок, "},
    {" do naprawy, ", " fixable, ", " можна виправити, "},
    {" naprawionych)", " fixed)", " виправлено)"},
    {"Sprawdzenie nie powiodło się z następującego powodu:\n", "Check failed because of the following reason:\n",
        "Перевірка не вдалася з такої причини:\n"},
};

// The phrases longest first, so that a phrase inside a longer one never cuts it.
const std::vector<const TLanguageText*>& PhrasesLongestFirst()
{
    // Built by the lambda on the first call and kept until the program ends. The language
    // guarantees that a static local is initialised once even when several threads make the first
    // call together; after that the list is only read. The order depends on the English wordings
    // alone, so it stays right when the language changes.
    static const std::vector<const TLanguageText*> sorted = [] {
        std::vector<const TLanguageText*> phrases;
        // The loop variable must be a reference: the address stored is that of the table entry
        // itself, which lives as long as the program. With a copy as the loop variable every
        // pointer would dangle once the loop had moved on.
        for (const TLanguageText& phrase : kPhrases)
            phrases.push_back(&phrase);
        // The order matters because the first phrase that matches is taken. "File " is the
        // beginning of "File cannot be empty."; if the 5-byte entry came before the 21-byte one,
        // only the first word would be translated and the rest would stay in English. The same
        // holds for "Note:\n" and the long notice that begins with it. A stable sort keeps table
        // order among equal lengths, so of two entries with the same English wording the earlier
        // one wins.
        std::stable_sort(phrases.begin(), phrases.end(), [](const TLanguageText* a, const TLanguageText* b) {
            // Lengths are those of the English key in bytes, since that is what is matched; the
            // translations play no part. A number mark counts as its two characters however many
            // digits it later takes. The comparison has to stay strict: with >= two entries of
            // equal length would each come before the other, which the sort does not allow.
            return std::char_traits<char>::length(a->english) > std::char_traits<char>::length(b->english);
        });
        // The vector is complete and sorted before it becomes the static, so no caller can see it
        // half built.
        return phrases;
    }();
    // Callers get a reference to the one shared list, so they may hold it as long as they like and
    // pay for the sort once.
    return sorted;
}

// Messages are composed in English, so only the values 0 and 2 call for the tables; for any other
// value LocalMessageText hands the text back as it came. A further language needs its value added
// here as well as a wording in each entry, or its messages would stay in English. The value is
// read at each call, so a change of language affects the next message, not a string already
// returned.
bool IsTranslated() { return LanguageId == 0 || LanguageId == 2; }

// A phrase may hold one number, written "%d" in each of its wordings: a sentence that names a
// problem or a count in its middle.
constexpr std::string_view kNumberMark = "%d";

// Whether `phrase` stands in `text` at `at`; `length` is the length it takes there and `digits`
// the number it holds.
bool MatchPhrase(const std::string& text, size_t at, std::string_view phrase, size_t& length, std::string& digits)
{
    // Only the first mark is looked up, so a phrase can carry one number; a second "%d" would be
    // compared as plain characters. A percent sign followed by something else, as in "(~0.3%)", is
    // no mark and is matched literally.
    const size_t mark = phrase.find(kNumberMark);
    // A phrase without a mark must stand in the text exactly as written, with its case,
    // punctuation and outer spaces. `digits` is left alone on this path, so it keeps whatever the
    // caller put there.
    if (mark == std::string_view::npos) {
        // Set before the comparison, so `length` changes even when the phrase does not match. It
        // means something only after a return of true.
        length = phrase.size();
        // The comparison takes at most the characters left in the text, so a phrase longer than
        // the remainder is simply unequal and nothing past the end is read. `at` may be at most
        // the size of the text; a larger value makes compare throw. The caller's loop keeps it
        // below the size.
        return text.compare(at, phrase.size(), phrase) == 0;
    }
    // The part before the mark comes first. For "Problem %d cannot be written: " the mark is at 8,
    // so the eight characters "Problem " must stand at `at` before any digit is looked at. A
    // phrase that began with its mark would compare two empty strings here and pass.
    if (text.compare(at, mark, phrase.substr(0, mark)) != 0)
        return false;
    // `end` starts where the number should begin and stops just behind its last digit. It is an
    // index into the whole text, not an offset from `at`.
    size_t end = at + mark;
    // The cast is needed because the text may hold UTF-8 letters: their bytes are negative where
    // char is signed, and isdigit is undefined for negative values other than EOF. The run takes
    // as many digits as there are, so the wording behind a mark must not itself begin with a
    // digit, as that digit would already be used up. A minus sign is not a digit, so a negative
    // number does not match.
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    // At least one digit is required. Without this test "Problem  cannot be written: ", with
    // nothing where the number belongs, would count as a match with an empty number. The literal
    // text "%d" fails here as well.
    if (end == at + mark)
        return false;
    // The wording behind the mark, as a view into the phrase, so nothing is copied. It is empty
    // when the phrase ends with its mark, and the next comparison then succeeds at once.
    const std::string_view rest = phrase.substr(mark + kNumberMark.size());
    // `end` can equal the size of the text when the digits are its last characters. compare
    // accepts that position and sees an empty remainder, which differs from any non-empty `rest`,
    // so a text cut off after the number is rejected without an exception.
    if (text.compare(end, rest.size(), rest) != 0)
        return false;
    // The number is written only now that the whole phrase has matched, so a failed attempt leaves
    // no digits behind for a later phrase. It stays text: leading zeros survive and a long run of
    // digits cannot overflow.
    digits = text.substr(at + mark, end - at - mark);
    // The length is measured in the text, not in the phrase, because the number may be wider or
    // narrower than its mark. With "Error parsing problem 12: " at 0 the mark is at 22, `end` is
    // 24 and `rest` has 2 characters, so the length is 26, while the phrase is also 26 only
    // because "12" is as wide as "%d"; with problem 7 it is 25.
    length = end + rest.size() - at;
    return true;
}

}  // namespace

// Takes the finished message, names and numbers included, and returns it in the current language.
// "The opened file contains 5 chess problem(s)" becomes, in Polish, "Otwarty plik zawiera 5
// problem(y) szachowe": two phrases are replaced and the 5 between them is copied. Text that no
// entry knows comes back in English, so a missing entry shows as a mixed message and not as an
// error. The result should not be passed in again, since the keys are English.
std::string LocalMessageText(const std::string& english)
{
    // Leaves before the tables are touched, so when nothing is to be translated the phrase list
    // need not even be built.
    if (!IsTranslated() || english.empty())
        return english;
    // Whole texts are tried before the phrases and compared by content from first to last
    // character. This is what keeps a word such as "Warning" from being replaced inside a
    // sentence: it has an entry here and none of its own among the phrases. It also settles near
    // twins: "Error writing to file" alone is found here, while the phrase with a trailing space
    // serves when a file name follows. Numbers are not handled on this path, so an entry of this
    // table cannot use the mark.
    for (const TLanguageText& whole : kWholeTexts)
        if (english == whole.english)
            return TextForLanguage(whole);
    // Each phrase is replaced once in the text as it was built: a translation is not searched
    // again for a shorter phrase.
    std::string out;
    // A byte position in the English text. Everything before it is already in `out`, translated or
    // copied, and is not looked at again.
    size_t at = 0;
    // Fetched once for the whole scan; the reference stays valid because the list is never changed
    // or freed while the program runs.
    const std::vector<const TLanguageText*>& phrases = PhrasesLongestFirst();
    // Each round moves `at` forward, either by the length of a matched phrase or by one byte, and
    // that is what ends the loop. It relies on no phrase having an empty English wording: an empty
    // one would match everywhere with length 0 and the loop would never finish. Matching starts at
    // every byte without regard to word boundaries, so the spaces at the ends of an entry such as
    // " moves" are what ties it to its place.
    while (at < english.size()) {
        // Written by each attempt, failed ones too. It is used only when a phrase was found, and
        // the search stops at that phrase, so it then holds the length of the right one.
        size_t length = 0;
        // Declared inside the loop so that each position starts without a number; otherwise one
        // taken from an earlier phrase would still be there when a plain phrase matches next.
        std::string digits;
        const TLanguageText* found = nullptr;
        // The first match is the longest possible one here, thanks to the order of the list, so
        // there is no need to compare candidates. The rule holds for one position only: a phrase
        // that starts earlier in the text wins over a longer one that starts inside it.
        for (const TLanguageText* phrase : phrases) {
            // For "Error parsing problem 12: Unexpected end of file." the numbered phrase matches
            // at 0 with length 26, and the next round finds "Unexpected end of file." at 26. The
            // longer entry that goes on with "before comment closed." is tried earlier there and
            // fails, because the text ends first.
            if (MatchPhrase(english, at, phrase->english, length, digits)) {
                // The entry is remembered rather than its text, because the wording to show is
                // chosen from it afterwards.
                found = phrase;
                break;
            }
        }
        if (found) {
            // A copy of the wording, because the number is put into it and the table entry has to
            // keep its mark for the next message.
            std::string shown = TextForLanguage(*found);
            // The digits go where this language's wording has its mark, which need not be the same
            // place as in English: "Problem 7 cannot be written: " becomes "Problemu 7 nie można
            // zapisać: " in Polish. A numbered entry therefore needs the mark in each of its
            // wordings, or the number would be lost. The plain phrases have no mark, so the search
            // fails and the text is used as it is.
            if (const size_t number = shown.find(kNumberMark); number != std::string::npos)
                shown.replace(number, kNumberMark.size(), digits);
            // The translation goes straight to the output and is not scanned, so its own length
            // and words have no influence on what is matched next.
            out += shown;
            // Moves on by the length taken in the English text, number included. The length of the
            // translation would be wrong here, as `at` indexes the source.
            at += length;
        } else {
            // One byte is copied, not one character. A UTF-8 letter in a file name or a tag still
            // arrives whole: its bytes are copied in successive rounds, and no phrase can start in
            // the middle of it, because the English wordings are ASCII and ASCII bytes do not
            // occur inside a multi-byte sequence.
            out += english[at++];
        }
    }
    // When no phrase was found anywhere, this equals the English text byte for byte.
    return out;
}

// Reports what the tables do not know of an English text. An empty result means that the text is a
// whole entry or a piece of a phrase; otherwise the phrases are cut out and the remainder is
// returned. The remainder of a covered message may still hold its names, its numbers and blanks,
// so the caller has to judge what is left. Neither the language nor the translations are
// consulted, so the answer is the same in every language.
std::string UncoveredMessageText(const std::string& english)
{
    // An exact entry needs no further search. A longer text that merely contains such a word gets
    // no credit for it, just as LocalMessageText would not replace the word there.
    for (const TLanguageText& whole : kWholeTexts)
        if (english == whole.english)
            return {};
    // A piece of a sentence that the program builds around a name or a number is covered by the
    // sentence.
    for (const TLanguageText* phrase : PhrasesLongestFirst()) {
        // A view of the key, so the searches below need no copy. A number mark is taken literally
        // here, unlike in MatchPhrase: "Error parsing problem %d: " counts as covered, while the
        // same sentence with 12 in place of the mark stays in the remainder.
        const std::string_view text = phrase->english;
        // The direction of the search is the reverse of a translation: the given text is looked
        // for inside the phrase. Even a very short piece counts as covered once some phrase
        // contains it. An empty text is found in the first phrase, so it gives an empty result.
        if (text.find(english) != std::string_view::npos)
            return {};
    }
    // Work on a copy, from which each known phrase is cut in turn. Reaching this point means that
    // the text as a whole is neither an entry nor part of one.
    std::string rest = english;
    // Longest first matters here as well: if "File " were cut out before "File created: ", the
    // word "created: " would be left and reported although the full phrase is known. Unlike a
    // translation, this goes phrase by phrase through the entire text, not position by position.
    for (const TLanguageText* phrase : PhrasesLongestFirst()) {
        const std::string_view text = phrase->english;
        // A phrase is replaced by one blank instead of being removed, so that the pieces on its
        // two sides do not run together and form a phrase that was never in the text. "The opened
        // file contains 5 chess problem(s)" leaves " 5 ". The search resumes at the blank, and the
        // loop ends because each replacement makes the text shorter; a phrase that was empty or a
        // single space would keep it running for ever.
        for (size_t at = rest.find(text); at != std::string::npos; at = rest.find(text, at))
            rest.replace(at, text.size(), 1, ' ');
    }
    // Text made up of known phrases alone gives blanks, not an empty string: "No mate in this
    // position (from register)" loses two phrases and leaves two spaces. A test for full coverage
    // must therefore ignore white space.
    return rest;
}

// The tables and the scan work on UTF-8 bytes, and the conversion to QString reads them as UTF-8.
// Any name built into the message has to be in that encoding too, or its letters come out wrong
// although the translated part is right.
QString LocalMessageQText(const std::string& english) { return QString::fromStdString(LocalMessageText(english)); }

// The one button text that is the same in all three languages, so it needs neither the tables nor
// the current language.
QString OkButtonText() { return QStringLiteral("OK"); }

// The button texts name their wordings in the order of the table entries, Polish, English,
// Ukrainian, and are chosen at the moment of the call. A button already on the screen keeps its
// old text after a change of language until it is given a new one.
QString CancelButtonText() { return QString::fromUtf8(TextForLanguage("Anuluj", "Cancel", "Скасувати")); }

// fromUtf8 is needed because the wordings are plain char literals with letters outside ASCII in
// the Ukrainian one; read as Latin-1 they would show as garbage.
QString YesButtonText() { return QString::fromUtf8(TextForLanguage("Tak", "Yes", "Так")); }

// Short words like this one are kept out of the phrase table, which is searched inside sentences
// without regard to word boundaries. An entry "No" would also match the beginning of a word such
// as "Nothing" wherever no longer phrase matched first.
QString NoButtonText() { return QString::fromUtf8(TextForLanguage("Nie", "No", "Ні")); }
