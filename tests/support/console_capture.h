#pragma once
// Test helper: collects what the solves write to the console while it lives.

#include <string>

#include "threads/console_output.h"

class ConsoleCapture {
public:
    ConsoleCapture()
    {
        Text().clear();
        m_previous = SetConsoleWriter(&ConsoleCapture::Write);
    }
    ~ConsoleCapture() { SetConsoleWriter(m_previous); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }

private:
    static void Write(const char* text) { Text() += text; }
    TConsoleWriter m_previous;
};
