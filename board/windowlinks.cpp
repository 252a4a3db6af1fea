/*
 * Makes the shared links on first use, whatever the start-up order.
 */
#include "windowlinks.h"

namespace pelgrove {

WindowLinks& windowLinks() {
    static WindowLinks links;
    return links;
}

}  // namespace pelgrove
