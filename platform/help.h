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
bool WinHelp(HWND main, const char* help_file, uint16_t command, uint32_t data);

// Tests put their own engine in place of the viewer; an empty function puts
// the real one back.
using HelpEngine = std::function<bool(HWND main, const char* help_file, uint16_t command, uint32_t data)>;
void SetHelpEngineForTests(HelpEngine engine);

// Where a help file of that name is, or empty when it is nowhere: a bare
// name in ../share/velko/ from the program's folder, then in that folder.
std::string FindHelpFile(const char* help_file);

// The folder of the running program's file.
std::string ProgramFolder();

// --- shared with vkhelp ---------------------------------------------------

struct THelpRequest {
  uint16_t Command = 0;
  uint32_t Data = 0;
};

constexpr std::size_t kHelpRequestSize = 16;
constexpr char kHelpAck = 'K';

std::array<uint8_t, kHelpRequestSize> EncodeHelpRequest(const THelpRequest& request);
// Nothing unless the bytes are exactly one well-formed request for one of
// the four commands.
std::optional<THelpRequest> DecodeHelpRequest(const uint8_t* bytes, std::size_t size);

// Where the viewer of this user and runtime folder listens: a socket in
// $XDG_RUNTIME_DIR when that is the user's private folder, else in the
// shared folder ($TMPDIR or /tmp)/velko-help-UID, made 0700. `socket` is
// that path, or an abstract name (starting with a NUL byte) where the path
// is too long for a socket address or the shared folder is not ours; the
// name is made from a secret of the user's (velko-help.key, 0600, in the
// private runtime folder or else the config folder), so that no one else
// can take it first. `lock` is the file whose lock elects the one viewer;
// an abstract name elects by its bind and has none.
struct THelpEndpoint {
  std::string Socket;
  std::string Lock;
  bool Abstract() const { return !Socket.empty() && Socket[0] == '\0'; }
};
THelpEndpoint HelpSocketEndpoint();

// Hands one request to a running viewer; false when none answers. A viewer
// that lost the election forwards its program's request with that program's
// pidfd (`onBehalfOf`), so that the program, not the forwarder, counts as
// the one using help.
bool SendHelpRequest(const THelpRequest& request, int on_behalf_of = -1);

// The viewer's listening socket, once elected: exactly one viewer per user
// and runtime folder. The winner holds the lock for its whole life, so a
// viewer that dies (even killed) frees it, and a socket file found by the
// winner is stale and replaced.
struct THelpListener {
  enum class TOutcome { Elected, OtherViewer, Failed };
  TOutcome Outcome = TOutcome::Failed;
  int Socket = -1;  // listening, nonblocking; the caller owns it
  int Lock = -1;    // held while the viewer runs; the caller owns it
};
THelpListener ElectHelpViewer(const THelpEndpoint& endpoint);

// Whether the process at the other end of a connected local socket runs as
// the current user.
bool PeerIsCurrentUser(int socket_fd);

// Whether another user listens on the endpoint's name: an abstract name
// taken before the viewer could take it. The viewer then works without
// remote control rather than wait for a viewer that will never answer.
bool HelpEndpointTakenByAnotherUser(const THelpEndpoint& endpoint);
