#pragma once
// The lobby command set: the command names, letter for letter,
// and the single-byte separators inside their data.
//
//   server -> client                         client -> server
//   welcome   id                             Hello      nickname
//   UserList  line *(CR line), line = nick TAB id
//   gamelist  header *(CR row)               newgame    row
//   Newgame   row                            deletegame row
//   deletegame row                           chat       text
//   chat      line to show                   private    id NUL text
//   userin    nick TAB id
//   userleft  id
//   private   sender-id NUL text
//
// Ids are positive decimals without leading zeros.

#include <string_view>

namespace pelgrove::protocol {

namespace cmd {
inline constexpr std::string_view welcome = "welcome";
inline constexpr std::string_view hello = "Hello";
inline constexpr std::string_view userList = "UserList";
inline constexpr std::string_view gameList = "gamelist";
inline constexpr std::string_view chat = "chat";
inline constexpr std::string_view userLeft = "userleft";
inline constexpr std::string_view userIn = "userin";
inline constexpr std::string_view privateMessage = "private";
inline constexpr std::string_view newGame = "newgame";          // client -> server
inline constexpr std::string_view newGameListed = "Newgame";    // server -> client
inline constexpr std::string_view deleteGame = "deletegame";    // both directions
}  // namespace cmd

// Between the lines of a list ("UserList", "gamelist").
inline constexpr char kLineSeparator = '\r';
// Between a nickname and an id.
inline constexpr char kFieldSeparator = '\t';
// Between an id and a private message's text.
inline constexpr char kPrivateSeparator = '\0';

}  // namespace pelgrove::protocol
