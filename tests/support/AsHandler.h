#pragma once
// Runs a command the way an event handler runs in the program: an error
// that escapes it goes to the application's default error handler, which
// shows it.  For tests that call a handler directly, not through an event.

#include <exception>

#include "Application.h"

template <class F>
void AsHandler(F&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        platform::HandleException(e);
    }
}
