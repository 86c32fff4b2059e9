/*
 * Appends each address it is handed to opened, in call order, repeats included.
 */
#include "url_recorder.h"

void UrlRecorder::Open(const QUrl& url) { opened.push_back(url); }
