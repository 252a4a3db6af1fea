/*
 * Holds the one shared module object, built on first call.
 */
#include "netmodule.h"

namespace fw::net {

RuntimeModule& module() {
    static RuntimeModule m("fw-net.so", kBackendEntry);
    return m;
}

}  // namespace fw::net
