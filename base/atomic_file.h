// Every file the program writes is replaced atomically: the bytes go to a
// new file in the target's folder, which then takes the target's name, so a
// failure or a kill at any point leaves the old file whole.
//
// Links are followed only as the kernel follows them for this user: the
// requested path is opened as given (so fs.protected_symlinks applies) and
// the file written is the one that open found. A link anywhere on the path
// (a folder's as well as the file's) that lies in a sticky world-writable
// folder and belongs neither to the user nor to the folder's owner is
// refused whatever that setting says; a dangling link creates its target; a
// loop is refused.
//
// The new file keeps the old one's mode (without set-id bits) and its owner
// and group; when they cannot be kept the save fails. It is written unnamed
// (O_TMPFILE) where the file system allows, so a kill leaves nothing behind;
// elsewhere it is a hidden named file, and such files left by a killed save
// of the same target are removed by the next one.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

struct TWriteResult {
  bool Ok = false;
  std::string Error;  // why it failed, when not ok: a system error text or one of ours
};

// `new_file_mode` (less the umask) is the mode of a file that did not exist.
TWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t new_file_mode = 0666);
// The same for a file whose bytes are `pieces` one after another, so that a
// big file changed in a few places needs no second copy of itself.
TWriteResult WritePiecesAtomically(const std::string& path, std::span<const std::string_view> pieces,
                                   mode_t new_file_mode = 0666);
