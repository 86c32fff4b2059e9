/*
 * Holds the shell's wording in Polish, English and Ukrainian and picks one of the three by the
 * program option LanguageId. Menu texts sit in one table per menu, keyed by command id:
 * MenuCaptions hands out a whole table and MenuCaption searches it for one id. What these two
 * return is still a set of three languages, and the caller passes it through TextForLanguage to
 * get the string to show. Tooltips are looked up by index instead, and a few messages and captions
 * are assembled or chosen on the spot. The tables are constant and live as long as the program, so
 * pointers, references and spans into them stay valid and nobody frees them.
 */
#include "shell/language_texts.h"

#include "problems/program_options.h"

namespace {

// The main menu's items, in menu order.
constexpr TMenuCaption kMainCaptions[] = {
    // File
    {125, {"&Nowy plik", "&New file", "&Новий файл"}},
    {120,
        {"&Otwórz domyślny plik (myChessProblems.cp)", "&Open defaulf file (myChessProblems.cp)",
            "&Відкрити типовий файл (myChessProblems.cp)"}},
    {121,
        {"&Otwórz przykładowe kompozycje (&sample_problems.cp)", "&Open sample compositions (&sample_problems.cp)",
            "&Відкрити приклади композицій (&sample_problems.cp)"}},
    {122,
        {"Otwórz plik z problemami szachowymi (.cp) ...\tCtrl+O", "Open file with chess problems (.cp) ...\tCtrl+O",
            "Відкрити файл із шаховими задачами (.cp) ...\tCtrl+O"}},
    {123, {"&Zapisz zmiany\tCtrl + S", "&Save changes\tCtrl + S", "&Зберегти зміни\tCtrl + S"}},
    {124, {"Zapisz &jako...", "Save &as...", "Зберегти &як..."}},
    {126,
        {"&Dołącz problemy z innego pliku .cp...", "&Append problems from another .cp file...",
            "&Додати задачі з іншого файлу .cp..."}},
    {128,
        {"&Usuń problemy, które są w innym pliku .cp...", "&Remove problems that are present in another .cp file...",
            "&Вилучити задачі, які є в іншому файлі .cp..."}},
    {129, {"&Zakończ", "E&xit", "В&ихід"}},
    // Position
    {132, {"Kopiuj\tCtrl+C", "Copy\tCtrl+C", "Копіювати\tCtrl+C"}},
    {298, {"Kopiuj bez wariantów", "Copy without variants", "Копіювати без варіантів"}},
    {299, {"Kopiuj bez wariantów i tagów", "Copy without variants or tags", "Копіювати без варіантів і тегів"}},
    {612,
        {"Kopiuj kod FEN pozycji\tCtrl+Shift+C", "Copy FEN code of position\tCtrl+Shift+C",
            "Копіювати код FEN позиції\tCtrl+Shift+C"}},
    {131, {"Kopiuj pełny kod FEN pozycji", "Copy full FEN code of position", "Копіювати повний код FEN позиції"}},
    {133,
        {"Wklej (pozycję/FEN/ruchy)\tCtrl+V", "Paste (position/FEN/moves)\tCtrl+V",
            "Вставити (позицію/FEN/ходи)\tCtrl+V"}},
    {134, {"Wklej jako lustrzane odbicie", "Paste as mirror", "Вставити дзеркально"}},
    {139, {"Obróć pozycję o 90°", "Rotate position 90°", "Повернути позицію на 90°"}},
    {138, {"Zamień białe i czarne", "Swap black and white", "Поміняти білі й чорні"}},
    {295, {"Przesuń pozycję w lewo\tCtrl+L", "Shift position left\tCtrl+L", "Зсунути позицію вліво\tCtrl+L"}},
    {296, {"Przesuń pozycję w prawo\tCtrl+R", "Shift position right\tCtrl+R", "Зсунути позицію вправо\tCtrl+R"}},
    {136, {"Kopiuj ruchy - notacja skrócona", "Copy moves - short notation", "Копіювати ходи - скорочена нотація"}},
    {135, {"Kopiuj ruchy - notacja pełna", "Copy moves - full notation", "Копіювати ходи - повна нотація"}},
    {137,
        {"Włącz/wyłącz tryb ustawiania pozycji", "Switch on/off position setting mode",
            "Увімкнути/вимкнути режим розстановки позиції"}},
    // Problem
    {195, {"Dwu-,Trzy-/Wielochodówka", "Two-,Three-/Moremover", "Дво-,Три-/Багатоходівка"}},
    {196, {"Samomat", "Selfmate", "Самомат"}},
    {197, {"Mat pomocniczy", "Helpmate", "Кооперативний мат"}},
    {140, {"&Rozwiąż problem\tF5", "&Solve problem\tF5", "&Розв'язати задачу\tF5"}},
    {141,
        {"Znajdź &wszystkie rozwiązania (prawy klawisz na przycisku Start)\tShift+F5",
            "Find &all solutions(right click on Start button)\tShift+F5",
            "Знайти &всі розв'язки (правий клік на кнопці Старт)\tShift+F5"}},
    {152,
        {"Znajdź najlepszą obronę &czarnych\tF5", "Find best defence for &black\tF5",
            "Знайти найкращий захист &чорних\tF5"}},
    {153,
        {"Znajdź najlepszą obronę czarnych - &dokładniejsze szukanie\tprawy klawisz myszy",
            "Find best defence for black - more &thorough search\tright mouseclick",
            "Знайти найкращий захист чорних - &ретельніший пошук\tправий клік миші"}},
    {142, {"&Zatrzymaj rozwiązywanie", "&Stop solving", "&Зупинити розв'язування"}},
    {164,
        {"Rozwiąż i pokaż cały &wariant główny\tAlt+F5 lub środkowy klawisz",
            "Solve and show whole main &variant\tAlt+F5 or middle-click",
            "Розв'язати й показати весь головний &варіант\tAlt+F5 або середній клік"}},
    {143, {"&Pauza (prawy klawisz)", "&Pause (right click)", "&Пауза (правий клік)"}},
    {169,
        {"Pa&uza jednego wątku (prawy klawisz + ctrl)", "&Pause one thread (right click + ctrl)",
            "Пау&за одного потоку (правий клік + ctrl)"}},
    {144, {"&Wznów rozwiązywanie", "&Resume solving", "&Продовжити розв'язування"}},
    {150, {"&Cofnij ruch", "&Move back", "&Хід назад"}},
    {151, {"&Ponów ruch", "Re&do move", "По&вторити хід"}},
    {176,
        {"Dodaj/edytuj &komentarz do ostatniego ruchu\tprawy klawisz myszy",
            "Add/edit &comment to last move\tright mouseclick",
            "Додати/змінити &коментар до останнього ходу\tправий клік миші"}},
    {145,
        {"&Następny problem\tCtrl+Shift+Strzałka w prawo", "&Next problem\tCtrl+Shift+Right arrow",
            "&Наступна задача\tCtrl+Shift+Стрілка вправо"}},
    {146, {"&Poprzedni problem\tStrzałka w lewo", "&Previous problem\tLeft arrow", "&Попередня задача\tСтрілка вліво"}},
    {147, {"N&owy problem\tCtrl+N", "&New problem\tCtrl+N", "Н&ова задача\tCtrl+N"}},
    {159,
        {"Przejdź do pi&erwszego problemu\tCtrl+Home", "Go to &first problem\tCtrl+Home",
            "Перейти до &першої задачі\tCtrl+Home"}},
    {160,
        {"Przejdź do &ostatniego problemu\tCtrl+End", "Go to &last problem\tCtrl+End",
            "Перейти до &останньої задачі\tCtrl+End"}},
    {167,
        {"Przejdź do poprzednio oglądanego problemu\tCtrl Minus", "Go to previously viewed problem\tCtrl Minus",
            "Перейти до раніше переглянутої задачі\tCtrl Minus"}},
    {168,
        {"Powrót z Ctrl-Minus\tCtrl Plus", "Return from Ctrl-Minus\tCtrl Plus", "Повернутися з Ctrl-Minus\tCtrl Plus"}},
    {161, {"Dodaj tag do problemu...\tCtrl+T", "Add tag to the problem...\tCtrl+T", "Додати тег до задачі...\tCtrl+T"}},
    {162,
        {"Usuń tag z bieżącego problemu...\tCtrl+Shift+T", "Remove tag from current problem...\tCtrl+Shift+T",
            "Вилучити тег з поточної задачі...\tCtrl+Shift+T"}},
    {163,
        {"Dołącz zestaw tagów z innego pliku .cp...", "Append set of tags from other .cp file...",
            "Додати набір тегів з іншого файлу .cp..."}},
    {156, {"Znajdź problem...\tCtrl+F", "Find problem...\tCtrl+F", "Знайди проблему...\tCtrl+F"}},
    {158, {"Znajdź następny\tF3", "Find next\tF3", "Знайдіть наступну\tF3"}},
    {157, {"Znajdź poprzedni\tShift+F3", "Find previous\tShift+F3", "Знайти попередній\tShift+F3"}},
    {154, {"Wybierz numer problemu...\tCtrl+G", "Select problem number...\tCtrl+G", "Вибрати номер задачі...\tCtrl+G"}},
    {155,
        {"Wybierz problem z listy...\tCtrl+Shift+G", "Select problem from list...\tCtrl+Shift+G",
            "Вибрати задачу зі списку...\tCtrl+Shift+G"}},
    // View
    {190, {"&Obróć widok szachownicy", "&Rotate chessboard view", "&Перевернути шахівницю"}},
    {192,
        {"&Powiększ/zmniejsz obszar informacji o postępie", "&Enlarge/minimize progress information area",
            "&Збільшити/зменшити область інформації про перебіг"}},
    // Variant
    {270, {"Zapisz ruchy jako wariant główny", "Save moves as main variant", "Зберегти ходи як головний варіант"}},
    {271, {"Zapisz ruchy jako wariant...", "Save moves as variant...", "Зберегти ходи як варіант..."}},
    {274, {"Pokaż wariant główny", "Show main variant", "Показати головний варіант"}},
    {276, {"Pokaż wariant...", "Show variant...", "Показати варіант..."}},
    {275, {"Animuj wariant główny", "Animate main variant", "Анімувати головний варіант"}},
    {277, {"Animuj wariant...", "Animate variant...", "Анімувати варіант..."}},
    {278, {"Zatrzymaj animację wariantu", "Stop variant animation", "Зупинити анімацію варіанта"}},
    {280, {"Usuń wariant...", "Remove variant...", "Вилучити варіант..."}},
    // Advanced
    {677,
        {"Wybierz &heurystyki i znajdź rozwiązanie\tCtrl+F5", "Select &heuristics and find solution\tCtrl+F5",
            "Вибрати &евристики й знайти розв'язок\tCtrl+F5"}},
    {679,
        {"Wybierz &heurystyki i znajdź wszystkie rozwiązania\tShift+Ctrl+F5",
            "Select &heuristics and find all solutions\tShift+Ctrl+F5",
            "Вибрати &евристики й знайти всі розв'язки\tShift+Ctrl+F5"}},
    {171, {"Sortuj &wskazówki...\tCtrl+W", "Sort &indications...\tCtrl+W", "Сортувати &вказівки...\tCtrl+W"}},
    {170, {"&Opcje", "&Options", "&Параметри"}},
    {178,
        {"Zapisz rejestr tymczasowy bieżącego problemu", "Save temporary register of current problem",
            "Зберегти тимчасовий реєстр поточної задачі"}},
    {193,
        {"Zapisz rejestr tymczasowy bieżącego problemu jako...", "Save temporary register of current problem as...",
            "Зберегти тимчасовий реєстр поточної задачі як..."}},
    {179,
        {"Wczytaj rejestr tymczasowy bieżącego problemu z domyślnego pliku",
            "Read temporary register of current problem from default file",
            "Прочитати тимчасовий реєстр поточної задачі з типового файлу"}},
    {194,
        {"Wczytaj rejestr tymczasowy z pliku...", "Read temporary register from file...",
            "Прочитати тимчасовий реєстр з файлу..."}},
    {177,
        {"Wyczyść rejestr tymczasowy bieżącego problemu", "Clear temporary register of current problem",
            "Очистити тимчасовий реєстр поточної задачі"}},
    {149,
        {"Pomiń analizę bieżącego ruchu i przejdź do &następnego",
            "Skip analysis of current move and go to the &next one",
            "Пропустити аналіз поточного ходу й перейти до &наступного"}},
    {183,
        {"Pokaż &id bieżącej pozycji i skopiuj go do schowka",
            "Display &id of current position and copy it to clipboard",
            "Показати &id поточної позиції й скопіювати його до буфера"}},
    {184,
        {"Uruchom test regresyjny (rozwiąż wszystkie problemy bieżącego pliku)",
            "Run regression test (solve all problems in the current file)",
            "Запустити регресійний тест (розв'язати всі задачі поточного файлу)"}},
    {215,
        {"Uruchom szybki test regresyjny (jeden problem nie dłużej niż 64 s)",
            "Run quick regression test (solve single problem for no longer than 64 sec.)",
            "Запустити швидкий регресійний тест (одна задача не довше ніж 64 с)"}},
    {180,
        {"Pokaż bieżący stan rejestru globalnego (dane przeliczone w pamięci)",
            "Display current status of global register (precalculated data in memory)",
            "Показати поточний стан глобального реєстру (попередньо обчислені дані в пам'яті)"}},
    {189,
        {"Sprawdź pliki danych przeliczonych (rejestr globalny) na dysku",
            "Verify files of precalulcated data (global register) on disk",
            "Перевірити файли попередньо обчислених даних (глобальний реєстр) на диску"}},
    {199,
        {"Sprawdź pliki danych przeliczonych na dysku - od typu bieżącej pozycji",
            "Verify files of precalulcated data on disk - resume from cur.pos.type",
            "Перевірити файли попередньо обчислених даних на диску - від типу поточної позиції"}},
    {173,
        {"Pokaż &maks. #n dla pozycji tego typu + następna pozycja\tCtrl+M",
            "Show &max #n for positions of this type + next position\tCtrl+M",
            "Показати &макс. #n для позицій цього типу + наступна позиція\tCtrl+M"}},
    {174,
        {"Pokaż maks. #n dla pozycji tego typu - poprzednia pozycja\tCtrl+Shift+M",
            "Show max #n for positions of this type - previous position\tCtrl+Shift+M",
            "Показати макс. #n для позицій цього типу - попередня позиція\tCtrl+Shift+M"}},
    {175, {"&Informacje o pozycji\tCtrl+I", "&Information about position\tCtrl+I", "&Інформація про позицію\tCtrl+I"}},
    {205,
        {"Wklej pozycję tego typu według indeksu", "Paste position of this type by index",
            "Вставити позицію цього типу за індексом"}},
    {182,
        {"Poprzednia pozycja tego typu\tShift+Ctrl+P", "Previous position of this type\tShift+Ctrl+P",
            "Попередня позиція цього типу\tShift+Ctrl+P"}},
    {181,
        {"Następna pozycja tego typu\tShift+Ctrl+N", "Next position of this type\tShift+Ctrl+N",
            "Наступна позиція цього типу\tShift+Ctrl+N"}},
    {188,
        {"Sprawdź poprawność wygenerowanych danych przeliczonych (Nalimov) dla tego typu pozycji",
            "Verify correctness of generated precalculated data (Nalimov) for this position type",
            "Перевірити правильність згенерованих попередньо обчислених даних (Nalimov) для цього типу позиції"}},
    {206,
        {"Sprawdź poprawność częściowo wygenerowanych danych przeliczonych dla tego typu pozycji",
            "Verify correctness of partially generated precalculated data for this position type",
            "Перевірити правильність частково згенерованих попередньо обчислених даних для цього типу позиції"}},
    // Priority
    {200, {"&Wysoki", "&High", "&Високий"}},
    {201, {"&Powyżej normalnego", "&Above normal", "В&ище звичайного"}},
    {202, {"&Normalny", "&Normal", "&Звичайний"}},
    {203, {"Poniże&j normalnego (zalecany)", "&Below normal (recommended)", "&Нижче звичайного (рекомендовано)"}},
    {204, {"&Niski", "&Low", "Н&изький"}},
    // Help
    {198, {"Otwórz &instrukcję (szybki start)", "Open &manual (quick start)", "Відкрити &посібник (швидкий старт)"}},
    {187, {"&Otwórz readme.txt", "&Open readme.txt", "&Відкрити readme.txt"}},
    {185, {"&O programie", "&About", "&Про програму"}},
    {165, {"&Wątki...", "&Threads...", "&Потоки..."}},
    {166,
        {"Graj z silnikiem od pozycji wyjściowej", "Play against the engine from the initial position",
            "Грати з рушієм з початкової позиції"}},
};

// These titles carry no id, so position is the only link between a title and its menu. The order
// follows the groups marked in kMainCaptions: index 0 is File, 1 Position, and so on to 7, Help.
// Moving or inserting a title here shifts the ones after it, so whatever pairs titles with menus
// by index has to change with it. The ampersand stands before the mnemonic letter and has to be
// placed separately in each language.
constexpr TLanguageText kMainTitles[] = {
    {"&Plik", "&File", "&Файл"},
    {"&Pozycja", "&Position", "П&озиція"},
    {"P&roblem", "P&roblem", "&Задача"},
    {"&Widok", "&View", "В&игляд"},
    {"Wa&rianty", "Var&iant", "Ва&ріанти"},
    {"&Zaawansowane", "&Advanced", "&Додатково"},
    {"Prio&rytet", "Priori&ty", "Пріори&тет"},
    {"Pomo&c", "&Help", "&Довідка"},
};

// The row count is nowhere written down: the array takes it from its initialiser and the span made
// in MenuCaptions takes it from the array. A new row therefore needs no other change in this file
// to be found by its id.
constexpr TMenuCaption kTrayCaptions[] = {
    {300, {"Pokaż program", "Show program", "Показати програму"}},
    {310, {"Zamknij program", "Close program", "Закрити програму"}},
};

// The ids run 250, 251, 252, 257, 256, 255. A lookup by id compares for equality row by row, so
// the rows need not be sorted and gaps such as 253 do no harm; the row order is seen only by code
// that walks the whole span.
constexpr TMenuCaption kProgressAreaCaptions[] = {
    {250, {"Kopiuj pozycję do schowka", "Copy position to clipboard", "Копіювати позицію до буфера"}},
    {251,
        {"Kopiuj FEN pozycji do schowka", "Copy FEN of the position to clipboard", "Копіювати FEN позиції до буфера"}},
    {252,
        {"Pokaż pozycję w nowym oknie programu", "Display position in new instance of program",
            "Показати позицію в новому вікні програми"}},
    {257,
        {"Przesuń bieżący ruch na koniec analizy", "Shift current move to be analyzed as the last one",
            "Перенести поточний хід в кінець аналізу"}},
    {256,
        {"Zamień kolejność analizy z następnym ruchem", "Swap order of analysis with the next move",
            "Поміняти порядок аналізу з наступним ходом"}},
    {255,
        {"Przejdź do analizy następnego ruchu", "Skip to analysis of next move", "Перейти до аналізу наступного ходу"}},
};

// The eight ids are the same, and in the same order, as in the Variant group of kMainCaptions, but
// some wordings differ. Id 270, for example, reads "Save as main variant" here and "Save moves as
// main variant" in the main menu. An id therefore names a text only together with its menu, and a
// change of wording may have to be made in both tables.
constexpr TMenuCaption kVariantsCaptions[] = {
    {270, {"Zapisz jako wariant główny", "Save as main variant", "Зберегти як головний варіант"}},
    {271, {"Zapisz wariant jako...", "Save variant as...", "Зберегти варіант як..."}},
    {274, {"Pokaż wariant główny", "Show main variant", "Показати головний варіант"}},
    {276, {"Pokaż wariant...", "Show variant...", "Показати варіант..."}},
    {275,
        {"Animuj wariant główny (ruch po ruchu)", "Animate main variant (move by move)",
            "Анімувати головний варіант (хід за ходом)"}},
    {277, {"Animuj wariant...", "Animate variant...", "Анімувати варіант..."}},
    {278, {"Zatrzymaj animację wariantu", "Stop animating variant", "Зупинити анімацію варіанта"}},
    {280, {"Usuń wariant...", "Remove variant...", "Вилучити варіант..."}},
};

// A single row is still kept as an array, so that MenuCaptions can return it as a span like the
// other menus and MenuCaption needs no special case.
constexpr TMenuCaption kMoveCommentCaptions[] = {
    {290,
        {"Dodaj/edytuj komentarz do tego ruchu", "Add/edit comment to to this move",
            "Додати/змінити коментар до цього ходу"}},
};

// Id 325 concerns the description of the problem and not the link itself, yet it must stay in this
// table: MenuCaption searches just the table of the menu it is given and would answer null for it
// otherwise.
constexpr TMenuCaption kProblemLinkCaptions[] = {
    {320,
        {"Otwórz stronę w domyślnej przeglądarce", "Open page in default browser",
            "Відкрити сторінку в типовому браузері"}},
    {321, {"Kopiuj adres do schowka", "Copy address to clipboard", "Копіювати адресу до буфера"}},
    {325, {"Edytuj opis problemu...", "Edit problem description...", "Змінити опис задачі..."}},
};

// One tooltip's two parts, which callers fetch separately through ToolTipBody and ToolTipTitle.
// The type is local to this file, so its layout can change as long as those two functions keep
// their results.
struct TToolTipTexts {
    // A single string with no choice of language: the rows hold the Polish wording here, and
    // ToolTipBody returns it whatever LanguageId is.
    const char* body;
    // A set of three languages, which carries the English and Ukrainian wording of the tooltip. It
    // still has to go through TextForLanguage before it can be shown.
    TLanguageText title;
};

// The row number is the key, so rows must stand in the order of the TT_ constants named above
// them; those comments are not checked by the compiler, and a swapped pair would silently show the
// wrong help. The declared size catches only one kind of mistake: too many rows do not compile,
// while too few do, leaving the last entries with a null body. Where a long text is split over
// several literals the compiler joins them with nothing between, so the space at the end of a
// piece has to stay.
constexpr TToolTipTexts kToolTipTexts[kToolTipTextCount] = {
    // TT_POSITIONMOVECOUNT
    {"Kliknij u dołu/u góry, by zmniejszyć/zwiększyć ilość ruchów (w trybie ustawiania pozycji)",
        {"", "Click at the top/bottom to increase/decrease number of moves (stipulation) in pos.setting mode",
            "Клацніть угорі/внизу, щоб збільшити/зменшити кількість ходів (умову) в режимі розстановки"}},
    // TT_MOVEBACK
    {"Cofnij ostatni ruch (prawy klawisz: kilka ruchów)",
        {"", "Move back (right click: move back a few moves)", "Хід назад (правий клік: кілька ходів назад)"}},
    // TT_REDO
    {"Ponów wykonanie ruchu (prawy klawisz: kilka ruchów)",
        {"", "Redo move (right click: redo a few moves)", "Повторити хід (правий клік: повторити кілька ходів)"}},
    // TT_SAVE
    {"Zapisz zmiany do pliku", {"", "Save changes to file", "Зберегти зміни у файл"}},
    // TT_POSITIONSETTING
    {"Zacznij/zakończ ustawianie pozycji", {"", "Start/stop position setting", "Почати/завершити розстановку позиції"}},
    // TT_THREADCOUNT
    {"Kliknij u dołu/u góry, by zmniejszyć/zwiększyć ilość wątków (dotyczy tylko analizy pierwszego ruchu)",
        {"", "Click at the bottom/top of icon to decrease/increase number of engine threads (applies to 1st move)",
            "Клацніть унизу/угорі значка, щоб зменшити/збільшити кількість потоків рушія (стосується 1-го ходу)"}},
    // TT_OPTIONS
    {"Opcje programu", {"", "Program options", "Параметри програми"}},
    // TT_DESCRIPTION
    {"Kliknij, aby zmienić opis problemu. Można w nim podać odnośniki do zewnętrznych baz problemów i serwisów z "
     "zadaniami jako kod literowy z numerem, np. Y123",
        {"",
            "Click to change the problem description. Links to outside problem databases and puzzle sites can be "
            "written into it as a letter code and a number, e.g. Y123",
            "Клацніть, щоб змінити опис задачі. У ньому можна вказати посилання на зовнішні бази задач і сайти з "
            "задачами як літерний код із номером, напр. Y123"}},
    // TT_ADDTAG
    {"Kliknij, aby dodać taga (etykietę)",
        {"", "Click to add a tag to the problem", "Клацніть, щоб додати тег до задачі"}},
    // TT_PANELSIZE
    {"Kliknij, aby zmienić rozmiar panelu postępu",
        {"", "Click to change size of progress information area",
            "Клацніть, щоб змінити розмір області інформації про перебіг"}},
    // TT_PROBLEMSELECTOR
    {"Kliknij, aby wybrać inny problem (prawy klawisz: lista z opisem problemu)",
        {"", "Click to select another problem (right click: list with problem descriptions)",
            "Клацніть, щоб вибрати іншу задачу (правий клік: список з описами задач)"}},
    // TT_TEMPREGCOUNT
    {"Ilość pozycji w rejestrze tymczasowym (mat/brak mata/mat wątpliwy/mat nie jest wątpliwy)",
        {"", "Number of positions in temporary register (either checkmate or not, mate doubtful or not doubtful)",
            "Кількість позицій у тимчасовому реєстрі (мат чи ні, мат сумнівний чи не сумнівний)"}},
    // TT_STARTSTOP
    {"Start/stop (prawy klawisz: wszystkie rozwiązania/pauza; +Ctrl: okno wyboru heurystyk)",
        {"", "Start/stop (right click: find all solutions/pause; +Ctrl: display heuristics selection dialog)",
            "Старт/стоп (правий клік: знайти всі розв'язки/пауза; +Ctrl: вікно вибору евристик)"}},
    // TT_PREVIOUSPROBLEM
    {"Poprzedni problem", {"", "Previous problem", "Попередня задача"}},
    // TT_NEXTPROBLEM
    {"Następny problem", {"", "Next problem", "Наступна задача"}},
    // TT_REMAININGMOVESBOX
    {"Zaznacz, aby wyświetlać pozostałą ilość ruchów",
        {"", "Check this box to display remaining number of moves (instead of ordinal numbering)",
            "Позначте, щоб показувати кількість ходів, що залишилися (замість порядкової нумерації)"}},
    // TT_MAINVARIANT
    {"Oznacz jako wariant główny (prawy klawisz: menu kontekstowe)",
        {"", "Mark as main variant (right click: display context menu)",
            "Позначити як головний варіант (правий клік: контекстне меню)"}},
    // TT_PEEKEDTHREAD
    {"Kliknij u dołu/u góry, aby zmienić podglądany wątek (A = losowo informacja z różnych wątków)",
        {"", "Click at the botton/top of the icon to change thread to peek (A = info from all threads)",
            "Клацніть унизу/угорі значка, щоб змінити потік для перегляду (A = інформація з усіх потоків)"}},
};

}  // namespace

// This title and the texts after it have no command id and so stand outside the menu tables; code
// refers to them by name. A const object at namespace scope is visible only in its own file unless
// it was declared extern before, so a new one meant for other files also needs such a declaration
// in the header. Their initialisers are constant expressions, which means they are ready before
// any run-time initialisation, in whatever order the files are initialised.
const TLanguageText kProblemTypeMenuTitle{"Typ problemu", "Problem type", "Тип задачі"};
// The ampersand marks the mnemonic as in the menu tables, so this text suits a menu and would show
// a stray character where mnemonics are not processed.
const TLanguageText kAffinityMenuTitle{"Przypisanie do &procesorów", "Processor &affinity", "Прив'язка до &процесорів"};
const TLanguageText kTagsText{"Tagi", "Tags", "Теги"};
// In a FEN code the second field names the side to move, "w" or "b"; this message is worded for
// the "b" case alone and does not fit a code that is malformed in some other way.
const TLanguageText kBlackToMoveFenText{"Kod FEN podaje ruch czarnych, a zadanie zaczyna się ruchem białych.",
    "The FEN code gives Black to move, but a problem starts with White to move.",
    "Код FEN задає хід чорних, а задача починається ходом білих."};
// The wording blames a missing program to show the file, not a missing or unreadable file, and it
// names no path. A caller that wants the user to know which file was meant has to add that itself.
const TLanguageText kFileNotShownText{"Nie udało się otworzyć pliku: nie znaleziono programu, który go pokaże.",
    "The file could not be opened: no program to show it was found.",
    "Не вдалося відкрити файл: не знайдено програми, яка його покаже."};
// The counterpart of kFileNotShownText for web pages: it speaks of a browser that did not start,
// so it does not fit a page that opened but failed to load.
const TLanguageText kPageNotShownText{"Nie udało się otworzyć strony: nie udało się uruchomić przeglądarki.",
    "The page could not be opened: no browser could be started.",
    "Не вдалося відкрити сторінку: не вдалося запустити браузер."};
// The same words as menu item 185, but without its ampersand, so that the text can serve as a
// caption where a mnemonic mark would be displayed literally.
const TLanguageText kAboutCaption{"O programie", "About", "Про програму"};
// Speaks only of raising the priority, so it does not suit a refused change to a lower one. It
// also tells the user what is needed, which makes it wrong for failures that have nothing to do
// with rights.
const TLanguageText
    kPriorityRefusedText{"System nie pozwolił podnieść priorytetu programu (potrzebne są uprawnienia administratora).",
        "The system refused to raise the program's priority (it needs administrator rights).",
        "Система не дозволила підвищити пріоритет програми (потрібні права адміністратора)."};
// The first half of the message built by FileNotWrittenText. The space at its end is needed in
// each language, because the path is appended directly after it.
const TLanguageText kFileNotWrittenText{"Błąd zapisu do pliku ", "Error writing to file ", "Помилка запису у файл "};
// A full sentence of its own, because FileNotWrittenText sets it apart as a separate paragraph
// after the path.
const TLanguageText kOldFileKeptText{"Poprzednia wersja pliku pozostała bez zmian.",
    "The previous version of the file is kept.", "Попередня версія файлу залишилася без змін."};

// Returns one of its three arguments unchanged and copies nothing, so the result lives exactly as
// long as the string passed in. With literals, as in the calls in this file, that is the whole run
// of the program. The arguments must come in the order Polish, English, Ukrainian; they share one
// type, so the compiler cannot notice a swap.
const char* TextForLanguage(const char* polish, const char* english, const char* ukrainian)
{
    // LanguageId is read anew on each call. A change of language therefore affects the next
    // lookup, while a string fetched earlier stays in the old language until its owner asks again.
    switch (LanguageId) {
    case 0: return polish;
    case 2: return ukrainian;
    // English answers for 1 and also for a value that has no case, such as 3 or -1, so an
    // unexpected setting still gives readable text and not a null pointer. A further language
    // needs its own case here as well as its own string in TLanguageText; until it has one, its
    // number shows English.
    default: return english;
    }
}

// Unpacks a stored set for the overload above, so that the rule for choosing a language exists in
// one place only.
const char* TextForLanguage(const TLanguageText& text)
{
    return TextForLanguage(text.polish, text.english, text.ukrainian);
}

// Gives the rows in table order and in all three languages; nothing is copied, the span merely
// points at the table.
std::span<const TMenuCaption> MenuCaptions(TCaptionedMenu menu)
{
    // There is deliberately little to keep in step: one case per table, each converting the array
    // to a span that carries its own length. With no default label, a compiler that checks
    // switches over enumerations can report a TCaptionedMenu value that was added without a case.
    switch (menu) {
    case TCaptionedMenu::Main: return kMainCaptions;
    case TCaptionedMenu::Tray: return kTrayCaptions;
    case TCaptionedMenu::ProgressArea: return kProgressAreaCaptions;
    case TCaptionedMenu::Variants: return kVariantsCaptions;
    case TCaptionedMenu::MoveComment: return kMoveCommentCaptions;
    case TCaptionedMenu::ProblemLink: return kProblemLinkCaptions;
    }
    // Reached when the value matches none of the cases. The empty span makes a loop over it run
    // zero times, so MenuCaption then ends in its null result without a test of its own.
    return {};
}

// Finds the text of one item within one menu. The result points into the table, not at a copy, and
// is null when the menu has no such id, so it must be tested before it is dereferenced for
// TextForLanguage. For example, id 278 in the Variants menu is met at the seventh row and gives
// "Stop animating variant" in English, while the same id in the Main menu gives "Stop variant
// animation".
const TLanguageText* MenuCaption(TCaptionedMenu menu, uint16_t id)
{
    // The span is a temporary, but the loop keeps it alive while it runs, and `caption` refers to
    // the table row itself. That is why the address taken below remains valid after the function
    // returns; with `caption` declared by value it would point at a local copy.
    for (const TMenuCaption& caption : MenuCaptions(menu)) {
        // The first matching row wins, so if an id were entered twice in one table the later row
        // would never be found.
        if (caption.id == id)
            return &caption.text;
    }
    // Lets a caller tell an id without a text here from one with a text, for instance 300 asked of
    // the Main menu, where it exists only in the Tray table.
    return nullptr;
}

// Gives the titles in all languages, to be matched with the menus by index and then passed through
// TextForLanguage one by one.
std::span<const TLanguageText> MainMenuTitles() { return kMainTitles; }

// `toolTip` indexes the table directly, so it must lie between 0 and kToolTipTextCount - 1; the
// caller has to ensure that. Index 3, for instance, is the TT_SAVE row.
const char* ToolTipBody(int toolTip) { return kToolTipTexts[toolTip].body; }

// The same precondition on the index as in ToolTipBody, and the same row must be asked of both for
// the two parts to belong together. Returning the whole set and not a string leaves the choice of
// language to the moment the title is shown.
const TLanguageText& ToolTipTitle(int toolTip) { return kToolTipTexts[toolTip].title; }

// Tells the user that the old file is unchanged, whatever really happened, since it checks nothing
// on disk. Use it only where the write failed before the existing file was touched or replaced.
std::string FileNotWrittenText(const std::string& path)
{
    // The first + joins a plain C string with `path`, which works because `path` is a std::string;
    // the pieces after it are appended to that result. In English, "a.cp" gives "Error writing to
    // file a.cp", an empty line, then "The previous version of the file is kept." The path is
    // inserted byte for byte, so it must be in the same encoding as the texts to be readable.
    return TextForLanguage(kFileNotWrittenText) + path + "\n\n" + TextForLanguage(kOldFileKeptText);
}

// A function and not a constant, so that the language is chosen at the time a box is opened and
// not once at program start. The result is a literal and may be kept, but a kept pointer does not
// follow a later change of language.
const char* InformationCaption() { return TextForLanguage("Informacja", "Information", "Інформація"); }
const char* WarningCaption() { return TextForLanguage("Ostrzeżenie", "Warning", "Увага"); }
