#pragma once
// Mapwright's application object: no state of its own; its menu bar is Menu.

#include "gui/application.h"

namespace mapwright {

class App : public fw::Application {};

}  // namespace mapwright
