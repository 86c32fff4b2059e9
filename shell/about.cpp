/*
 * Builds the About box text as one string, with a blank line between its blocks. The overload
 * without arguments passes its own build stamp to the other, which does all the joining. The
 * product and build lines are fixed English, while the paragraphs below go through TextForLanguage
 * when the text is built, so a string made earlier does not follow a later change of language.
 */
#include "shell/about.h"

#include "shell/language_texts.h"
#include "shell/version.h"

namespace {

// The initialisers are positional: Polish, English, Ukrainian, here and in the constants below.
constexpr TLanguageText
    kContact{"Uwagi i pytania: brennack@brennack.org. Każda wiadomość zostanie przeczytana, ale nie na każdą uda się "
             "odpowiedzieć.",
        "Remarks and questions: brennack@brennack.org. Every message is read, but not every one can be answered.",
        "Зауваження та запитання: brennack@brennack.org. Кожен лист буде прочитано, але не на кожен вдасться "
        "відповісти."};
constexpr TLanguageText kUkrainianNote{"Od wersji 3.0 dodano obsługę języka ukraińskiego - to symboliczny gest "
                                       "solidarności w niezwykle trudnych "
                                       "czasach dla narodu ukraińskiego.",
    "From version 3.0, support for the Ukrainian language has been added - it is a symbolic gesture of solidarity "
    "in extremely difficult times for the Ukrainian people.",
    "Починаючи з версії 3.0 додано підтримку української мови - це символічний жест солідарності в надзвичайно "
    "важкі часи для українського народу."};
constexpr TLanguageText kValidatedWith{"Niezawodność silnika sprawdzona przy pomocy",
    "Engine robustness validated with", "Надійність рушія перевірено за допомогою"};

}  // namespace

// Both macros expand when this source file is compiled, so a build that leaves it uncompiled keeps
// the earlier stamp.
std::string BuildAboutText() { return BuildAboutText(__DATE__, __TIME__); }

std::string BuildAboutText(const char* buildDate, const char* buildTime)
{
    // The numeric revision and bitness need std::to_string, as append takes no lone number.
    std::string text = std::string(app::kProductName)
                           .append("\nVer. ")
                           .append(app::kVersion)
                           .append(" rev. ")
                           .append(std::to_string(app::kRevision))
                           .append(" ")
                           .append(std::to_string(app::kBitness))
                           .append("bit for (at least) ")
                           .append(app::kMinimumSystem)
                           .append(" (")
                           .append(buildDate)
                           .append(" ")
                           .append(buildTime)
                           .append(")\n\n");
    text += TextForLanguage(kContact);
    text += "\n\n";
    text += TextForLanguage(kUkrainianNote);
    text += "\n\n";
    text += TextForLanguage(kValidatedWith);
    // The leading space is needed because the credit texts end without one.
    text += " Korvel";
    return text;
}
