#pragma once
// The relabelling of the menus and the tooltip titles when the language changes, with the texts
// of shell/language_texts.h. GUI thread only.

// The menu-relabelling state of newly built menus: their captions are Polish and the next
// ApplyLanguageTexts relabels them all.
void ResetLanguageTexts();
// Checks the item of the current language, and after a change of LanguageId (or on the first
// call for new menus) stores the language, renames the main variants, and relabels every menu
// and tooltip title.
void ApplyLanguageTexts();
// Relabels the engine-steering items 255 to 257 and 149 and enables them as the option
// EnableManualEngineControl says.
void ApplyEngineControlMenuTexts();
