/*
 * Picks prompt captions by the program's language, read anew on each call, so a changed setting
 * shows in the next caption.
 */
#include "globreg/register_file_support.h"

#include "problems/program_options.h"

namespace globreg {

const char* ByLanguage(const char* polish, const char* english, const char* ukrainian)
{
    // Returns one of the caller's pointers uncopied; ids other than 0 and 2 give English.
    return LanguageId == 0 ? polish : LanguageId == 2 ? ukrainian : english;
}

const char* QuestionCaption() { return ByLanguage("Pytanie", "Question", "Питання"); }
const char* ErrorCaption() { return ByLanguage("Błąd", "Error", "Помилка"); }
const char* WarningCaption() { return ByLanguage("Ostrzeżenie", "Warning", "Увага"); }

const char* InformationCaption() { return ByLanguage("Informacja", "Information", "Інформація"); }

}  // namespace globreg
