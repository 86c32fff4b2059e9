#pragma once
// The texts of message boxes and of the status line in the language of LanguageId. The program
// and its core build these texts in English; the window puts them in the user's language where
// it shows them (the boxes of the window prompt, the status line). A text without a Polish or
// Ukrainian wording is shown as it was built. GUI thread only.

#include <QString>

#include <string>

// The text in the current language: a whole text of the table by its own wording, any other
// text with each of the table's sentences and phrases put in that language.
std::string LocalMessageText(const std::string& english);
QString LocalMessageQText(const std::string& english);
// What of `english` the table does not cover: empty for a whole text of the table, else the text
// with each of its sentences and phrases replaced by a blank.
std::string UncoveredMessageText(const std::string& english);

// The captions of the message boxes' buttons in the current language.
QString OkButtonText();
QString CancelButtonText();
QString YesButtonText();
QString NoButtonText();
