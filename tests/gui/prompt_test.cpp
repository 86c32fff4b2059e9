/*
 * Checks that questions and notes from the program reach the user as Qt message boxes with the
 * right icon, buttons and language, whichever thread raises them. A question blocks its caller
 * until it is answered, so each test starts a timer first, which finds the box from within the
 * event loop, records what it shows and clicks a button. Notes return at once, and their box is
 * looked for afterwards. The translation of message texts is also tested on its own, without a
 * box.
 */
#include "gui/prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

#include "gui/message_texts.h"
#include "platform/thread.h"
#include "problems/program_options.h"
#include "problems/value_scope.h"

namespace {

// What the timer saw of a box just before answering it. The counter lets a test prove that exactly
// one box was answered.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onGuiThread = false;
    int boxes = 0;
};

// Finds a box by its object name, which tells questions from notes. Hidden boxes are skipped, so
// one that is already closed but not yet deleted is not found. Gives nullptr when there is none.
QMessageBox* FindBox(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->objectName() == name && box->isVisible())
            return box;
    }
    return nullptr;
}

// Waits on the GUI thread for the prompt's box, notes what it shows and clicks `button`.
void AnswerBox(SeenBox& seen, QMessageBox::StandardButton button)
{
    // The timer has no parent and removes itself after one click, so it outlives this function. It
    // holds seen by reference, and the caller must keep that alive until the box is answered.
    QTimer* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, button] {
        QMessageBox* box = FindBox("promptBox");
        if (!box)
            return;
        // Everything is read before the click, since the click closes the box.
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // Two things are checked: that the box belongs to the GUI thread and that this code runs
        // there.
        seen.onGuiThread = box->thread() == QApplication::instance()->thread() &&
            QThread::currentThread() == QApplication::instance()->thread();
        ++seen.boxes;
        QTest::mouseClick(box->button(button), Qt::LeftButton);
        // The timer is still sending its signal here, so it is deleted later and not on the spot.
        poll->deleteLater();
    });
    poll->start(5);
}

}  // namespace

TEST(GuiPrompt, OnTheGuiThreadTheBoxRunsAtOnce)
{
    ValueScope<int32_t> english(LanguageId, 1);
    GuiPrompt prompt;
    struct Case {
        const char* name;
        platform::PromptIcon icon;
        platform::PromptButtons buttons;
        QMessageBox::StandardButton click;
        QMessageBox::Icon shownIcon;
        platform::PromptAnswer answer;
    };
    // Every row has its own icon, button set and answer, so a mix-up in either mapping shows. The
    // prompt's Error icon is Qt's Critical.
    const Case cases[] = {
        {"Yes", platform::PromptIcon::Question, platform::PromptButtons::YesNo, QMessageBox::Yes, QMessageBox::Question,
            platform::PromptAnswer::Yes},
        {"No", platform::PromptIcon::Warning, platform::PromptButtons::YesNoCancel, QMessageBox::No,
            QMessageBox::Warning, platform::PromptAnswer::No},
        {"Cancel", platform::PromptIcon::Information, platform::PromptButtons::OkCancel, QMessageBox::Cancel,
            QMessageBox::Information, platform::PromptAnswer::Cancel},
        {"Ok", platform::PromptIcon::Error, platform::PromptButtons::Ok, QMessageBox::Ok, QMessageBox::Critical,
            platform::PromptAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeenBox seen;
        // Must come before Ask, which does not return until the box is answered; the timer fires
        // in the event loop that the box runs.
        AnswerBox(seen, c.click);
        EXPECT_EQ(prompt.Ask("Question", "Do you want to reload the file?", c.icon, c.buttons), c.answer);
        EXPECT_EQ(seen.boxes, 1);
        EXPECT_EQ(seen.caption, "Question");
        EXPECT_EQ(seen.text, "Do you want to reload the file?");
        EXPECT_EQ(seen.icon, c.shownIcon);
        EXPECT_TRUE(seen.onGuiThread);
    }
}

// The texts are built in English; the box shows them, and its buttons, in the chosen language.
TEST(GuiPrompt, TheBoxSpeaksTheChosenLanguage)
{
    struct Case {
        const char* name;
        int32_t language;
        const char* caption;
        const char* text;
        const char* yes;
        const char* no;
        const char* readerError;  // a reader's message as the box shows it
    };
    // The prompt gets the same English texts in each round; only LanguageId changes.
    const Case cases[] = {
        {"Polish", 0, "Pytanie", "W bieżącym problemie są zmiany.\nCzy chcesz je zapisać?", "Tak", "Nie",
            "Błąd odczytu problemu 3: Niepoprawny kod FEN\npodczas wczytywania pliku mine.cp"},
        {"English", 1, "Question", "There are changes in the current problem.\nDo you want to save them?", "Yes", "No",
            "Error parsing problem 3: Improper FEN code\nwhen loading file mine.cp"},
        {"Ukrainian", 2, "Питання", "У поточній задачі є зміни.\nЗберегти їх?", "Так", "Ні",
            "Помилка розбору задачі 3: Неправильний код FEN\nпід час завантаження файлу mine.cp"},
    };
    GuiPrompt prompt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueScope<int32_t> language(LanguageId, c.language);
        QString yes, no;
        SeenBox seen;
        // A second timer for the button labels, which SeenBox does not hold. It fires every
        // millisecond and the answering one every five, so the labels are read while the box is
        // still open.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The labels are read once. The test for empty also matters for the error box below,
            // while this timer is still running: that box has only an Ok button, and button()
            // gives a null pointer for Yes and No.
            if (QMessageBox* box = FindBox("promptBox"); box && yes.isEmpty()) {
                yes = box->button(QMessageBox::Yes)->text();
                no = box->button(QMessageBox::No)->text();
            }
        });
        poll.start(1);
        AnswerBox(seen, QMessageBox::Yes);
        EXPECT_EQ(prompt.Ask("Question", "There are changes in the current problem.\nDo you want to save them?",
                      platform::PromptIcon::Question, platform::PromptButtons::YesNo),
            platform::PromptAnswer::Yes);
        EXPECT_EQ(seen.caption.toStdString(), c.caption);
        EXPECT_EQ(seen.text.toStdString(), c.text);
        EXPECT_EQ(yes.toStdString(), c.yes);
        EXPECT_EQ(no.toStdString(), c.no);
        // A message of the core's file reader, with the context the reader adds.
        SeenBox error;
        AnswerBox(error, QMessageBox::Ok);
        prompt.Ask("An error occurred", "Error parsing problem 3: Improper FEN code\nwhen loading file mine.cp",
            platform::PromptIcon::Warning, platform::PromptButtons::Ok);
        EXPECT_EQ(error.text.toStdString(), c.readerError);
    }
}

// Tests the translation directly. Numbers, moves and field names are kept while the words around
// them change: "(1.50 sec.)" becomes "(1.50 sek.)" in Polish and the move Qd1-d6 stays. English
// and the unknown language 3 give the text back as it was.
TEST(LocalMessageText, PutsKnownSentencesAndPhrasesInTheLanguage)
{
    struct Case {
        int32_t language;
        const char* english;
        const char* shown;
    };
    const Case cases[] = {
        {0, "Number of chess problems in this file: 12", "Liczba problemów szachowych w tym pliku: 12"},
        {2, "Number of chess problems in this file: 12", "Кількість шахових задач у цьому файлі: 12"},
        {1, "Number of chess problems in this file: 12", "Number of chess problems in this file: 12"},
        {3, "Number of chess problems in this file: 12", "Number of chess problems in this file: 12"},
        {0, "Operation failed:\nIllegal number of kings.", "Operacja nie powiodła się:\nNiepoprawna liczba królów."},
        {0, "Not found any solutions for #8", "Nie znaleziono rozwiązań dla #8"},
        {0, "Analysis stopped by user: Qd1-d6 (1.50 sec.)", "Analiza zatrzymana przez użytkownika: Qd1-d6 (1.50 sek.)"},
        {2, "Analysis stopped by the time limit: Qd1-d6 (1.50 sec.)",
            "Аналіз зупинено через ліміт часу: Qd1-d6 (1.50 с)"},
        // A sentence around a number keeps the number.
        {0, "Error parsing problem 12: Hyphen expected.", "Błąd odczytu problemu 12: Oczekiwano łącznika."},
        {2, "Error parsing problem 4: Error in ParseSetOfFields: z9",
            "Помилка розбору задачі 4: Помилка в ParseSetOfFields: z9"},
        {2, "Problem 7 cannot be written: Invalid UTF-8 text.",
            "Задачу 7 не можна записати: Неправильний текст UTF-8."},
        {0, "Search for solution is pending for 2 problem(s).\nAre you sure you want to quit?",
            "Szukanie rozwiązania trwa dla 2 problemu(ów).\nCzy na pewno chcesz zakończyć?"},
        {2, "Field e4 already occupied.", "Поле e4 вже зайняте."},
        // A caption is translated only as a whole text.
        {0, "Information", "Informacja"},
        // A text without an entry is shown as it was built.
        {0, "Weird text 42.", "Weird text 42."},
        {2, "Error loading bitmaps.", "Помилка завантаження зображень."},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Puts the former language back at the end of each round, so no row depends on the one
        // before.
        ValueScope<int32_t> language(LanguageId, c.language);
        EXPECT_EQ(LocalMessageText(c.english), c.shown);
    }
}

// A question asked on a worker thread must be shown by the GUI thread, with the worker waiting for
// the answer.
TEST(GuiPrompt, AnotherThreadWaitsForTheBoxOnTheGuiThread)
{
    ValueScope<int32_t> english(LanguageId, 1);
    GuiPrompt prompt;
    SeenBox seen;
    AnswerBox(seen, QMessageBox::No);
    std::atomic<bool> done{false};
    // Starts with Ok, which a box with Yes and No cannot give, so the No checked below must come
    // from the click.
    platform::PromptAnswer answer = platform::PromptAnswer::Ok;
    auto worker = platform::StartOwnThread([&] {
        answer =
            prompt.Ask("Information", "Out of memory.", platform::PromptIcon::Warning, platform::PromptButtons::YesNo);
        // Set after the answer is stored, so once the loop sees it the worker has its answer.
        done = true;
    });
    // The worker's question needs the GUI thread's event loop.
    for (int i = 0; i < 1000 && !done; ++i)
        QTest::qWait(5);
    worker->Join();
    EXPECT_EQ(answer, platform::PromptAnswer::No);
    EXPECT_EQ(seen.boxes, 1);
    EXPECT_EQ(seen.text, "Out of memory.");
    EXPECT_TRUE(seen.onGuiThread);
}

TEST(GuiPrompt, ANoteReturnsAtOnceAndShowsItsBoxLater)
{
    GuiPrompt prompt;
    // The worker is joined before the GUI thread handles any events. If Notify waited for its box,
    // this line would never finish.
    platform::StartOwnThread([&] {
        prompt.Notify("Information", "Saved.", platform::PromptIcon::Information);
    })->Join();
    // No events have run since the note was sent, so its box cannot be there yet.
    EXPECT_EQ(FindBox("noteBox"), nullptr);
    QMessageBox* box = nullptr;
    // Handles events until the box appears, for about half a second at most.
    for (int i = 0; i < 100 && !box; ++i) {
        QTest::qWait(5);
        box = FindBox("noteBox");
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Saved.");
    // A note must not block the rest of the window while it is open.
    EXPECT_FALSE(box->isModal());
    box->close();
    // Lets the events that follow the closing run before the test ends.
    QTest::qWait(5);
}
