#pragma once
// What the board window asks of the windows above it (the multiplayer dialog
// and the lobby window), which it may not include: each of those registers
// its part here when the program starts. A hook that is not set does nothing
// (and a lobby that is not set is not visible).

#include <functional>

namespace pelgrove {

struct WindowLinks {
    // The Multiplayer button: the dialog, brought to the front.
    std::function<void()> showMultiplayerDialog;
    // A direct link was made: the dialog closes (a closed one is made by its
    // accessor and closed again).
    std::function<void()> closeMultiplayerDialog;
    // Whether a lobby window is open and visible; never makes one.
    std::function<bool()> lobbyVisible;
    // A direct link was made while the lobby is visible: the lobby withdraws
    // the game this machine announced and closes itself one second later.
    std::function<void()> handOffLobby;
};

// The program's one set of links.
WindowLinks& windowLinks();

}  // namespace pelgrove
