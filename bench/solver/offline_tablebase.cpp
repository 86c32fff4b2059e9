// The benchmarks never reach the network: the tablebase transport answers as an unreachable
// server does, so that timings and node counts do not depend on a connection.

#include "tablebase/tablebase_client.h"

namespace {

const bool g_offline = [] {
    InstallTablebaseTransport(&OfflineTablebaseTransport);
    return true;
}();

}  // namespace
