#pragma once
// Test helper: collects what the solves write to the console while it lives, or, installed with
// SetNoteWriter, the notes on a problem's input.

#include <string>

#include "threads/console_output.h"

class ConsoleCapture {
public:
    explicit ConsoleCapture(TConsoleWriter (*install)(TConsoleWriter) = &SetConsoleWriter) : m_install(install)
    {
        Text().clear();
        m_previous = m_install(&ConsoleCapture::Write);
    }
    ~ConsoleCapture() { m_install(m_previous); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }

private:
    static void Write(const char* text) { Text() += text; }
    TConsoleWriter (*m_install)(TConsoleWriter);
    TConsoleWriter m_previous;
};
