// What the windows of the additions share: their frame made and placed, and
// showing one without taking the keyboard from where it was.
#pragma once

#include <functional>

class TVkChild;
class TVkClient;

// Creates `frame` (a child of the client) with the catalog's icon, placed
// from [Extras] (`rect_key`, and `flags_key` for an icon) or, until the user
// places it, in the right half of the client area, row `row` of two, beside
// the catalog's windows.
void CreateAdditionFrame(TVkClient& client, TVkChild& frame, const char* rect_key, const char* flags_key, int row);

// Runs `show`, then gives the keyboard back to where it was, so the list can
// be walked on (and Insert pressed again) at once.
void KeepingTheKeyboard(TVkClient& client, const std::function<void()>& show);
