#pragma once
// Test helper: the message of the exception a call throws.

#include <exception>
#include <string>

#include "board/chessboard.h"

// The message of the exception `call` throws; empty when it throws none.
template <typename F>
std::string ErrorOf(F&& call)
{
    try {
        call();
    } catch (const ChessException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}
