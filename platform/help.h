// The help engine. Help is shown by the viewer vkhelp, a process of its own,
// so that help opened with F1 stays open after the program ends; HELP_QUIT
// closes it. The program and the viewer talk over a local socket that only
// the current user can reach, in fixed 16-byte requests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;
using HWND = QWidget*;

constexpr uint16_t HELP_CONTEXT = 1;
constexpr uint16_t HELP_QUIT = 2;
constexpr uint16_t HELP_CONTENTS = 3;
constexpr uint16_t HELP_HELPONHELP = 4;

// Shows help from `helpFile` (a bare name is looked for in the installed
// data folder beside the program's bin/, then next to the program). A help file that cannot be
// found is reported in a message box owned by `main`, and the call fails.
// Returns true when the viewer took the request (or, for HELP_QUIT, when no
// viewer is left running).
bool WinHelp(HWND main, const char* helpFile, uint16_t command, uint32_t data);

// Tests put their own engine in place of the viewer; an empty function puts
// the real one back.
using HelpEngine = std::function<bool(HWND main, const char* helpFile, uint16_t command,
                                      uint32_t data)>;
void SetHelpEngineForTests(HelpEngine engine);

// Where a help file of that name is, or empty when it is nowhere: a bare
// name in ../share/velko/ from the program's folder, then in that folder.
std::string FindHelpFile(const char* helpFile);

// The folder of the running program's file.
std::string ProgramFolder();

// --- shared with vkhelp ---------------------------------------------------

struct HelpRequest {
  uint16_t command = 0;
  uint32_t data = 0;
};

constexpr std::size_t kHelpRequestSize = 16;
constexpr char kHelpAck = 'K';

std::array<uint8_t, kHelpRequestSize> EncodeHelpRequest(const HelpRequest& request);
// Nothing unless the bytes are exactly one well-formed request for one of
// the four commands.
std::optional<HelpRequest> DecodeHelpRequest(const uint8_t* bytes, std::size_t size);

// Hands one request to a running viewer; false when none answers.
bool SendHelpRequest(const HelpRequest& request);

// The viewer's socket: in $XDG_RUNTIME_DIR when that is the user's own
// private folder, else in /tmp/velko-help-UID, made 0700. Empty when no safe
// place exists (a folder of that name owned by someone else, open to others,
// or a link).
std::string HelpSocketPath();

// Whether the process at the other end of a connected local socket runs as
// the current user.
bool PeerIsCurrentUser(int socketFd);
